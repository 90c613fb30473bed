// The steps that remove files, keys, shortcuts and folders are not built yet: they remove
// nothing and report success, so the steps before them can run and be tested.
#include "install/uninstall/uninstall.h"

int ZIRADeleteFiles(const ZIRADescription&) { return 0; }
int ZIRADeleteUninstallEntry(const ZIRADescription&) { return 0; }
int ZIRADeleteRegistryKeys(const ZIRADescription&) { return 0; }
int ZIRADeleteSoftwareKey(const ZIRADescription&) { return 0; }
int ZIRADeleteProductKeys(const ZIRADescription&) { return 0; }
int ZIRADeleteShortcuts(const ZIRADescription&) { return 0; }
int ZIRADeleteFolders(const ZIRADescription&) { return 0; }
