// ZIRAUninstall: removes one installation that a description names, step by step, and the
// steps themselves. A failing step reports its error (run_state.h) and the run goes on with
// the next one; the steps' own results are for their callers and tests.
#pragma once

#include <string>

#include "install/uninstall/description.h"
#include "platform/registry.h"
#include "platform/toolui/tool_ui.h"

// The word parameter of the WM_CLOSE that closes an applet window: the applet exits
// without asking.
inline constexpr unsigned ZIRA_CLOSE_WPARAM = 666;
// How many closes each applet is sent, and the pause after each.
inline constexpr int ZIRA_CLOSE_SENDS = 101;
inline constexpr int ZIRA_CLOSE_PAUSE_MS = 20;

// The list of installed programs below HKEY_LOCAL_MACHINE.
inline constexpr const char* ZIRA_UNINSTALL_LIST = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The programs started with the system, below HKEY_LOCAL_MACHINE.
inline constexpr const char* ZIRA_RUN_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The value that marks an entry whose removal is under way.
inline constexpr const char* ZIRA_REMOVAL_MARKER = "RemovalInProgress";

// Error numbers of the steps.
enum ZIRAStepError : int {
  ZIRA_ERR_NO_WINDOWS_DIR = 2278,
  ZIRA_ERR_SCRIPT_CREATE = 2291,
  ZIRA_ERR_TOOL_START = 2375,
  ZIRA_ERR_TOOL_WAIT = 2381,
  ZIRA_ERR_RESULT_FILE = 2394,
  ZIRA_ERR_RESULT_LINE = 2400,
  ZIRA_ERR_SOFTWARE_KEY_CLOSE = 2452,
  ZIRA_ERR_SOFTWARE_KEY_DELETE = 2459,
  ZIRA_ERR_UNINSTALL_ENTRY_CLOSE = 2490,
  ZIRA_ERR_KEY_ENUM = 2908,
  ZIRA_ERR_SUB_KEY_DELETE = 2915,
  ZIRA_ERR_VALUE_ENUM = 2931,
  ZIRA_ERR_VALUE_DELETE = 2938,
  ZIRA_ERR_KEY_CLOSE = 2949,
  ZIRA_ERR_KEY_DELETE = 2955,
};

// Runs the removal with the progress window (verbose) or none. Returns 0 (done, or the
// product's own uninstaller did it), 5 (the user cancelled) or 6 (a text of the
// confirmation is missing).
int ZIRAUninstall(platform::toolui::Progress* dialog, const ZIRADescription& description);

// The steps, in the order the removal runs them. Each returns 0 or an error number.
// 0: the uninstaller ran; 1: none, or a removal from that entry is under way (the local
// steps follow); 2: the list of installed programs or the Windows folder is missing;
// 4: the uninstaller did not start.
int ZIRARunRegisteredUninstaller(platform::toolui::Progress* dialog, const ZIRADescription& description);
int ZIRACloseApplets(const ZIRADescription& description);
int ZIRARemoveDevices(const ZIRADescription& description);
int ZIRAUnregisterServices(const ZIRADescription& description);
int ZIRADeleteFiles(const ZIRADescription& description);
int ZIRADeleteUninstallEntry(const ZIRADescription& description);
int ZIRADeleteRegistryKeys(const ZIRADescription& description);
int ZIRADeleteSoftwareKey(const ZIRADescription& description);
int ZIRADeleteProductKeys(const ZIRADescription& description);
int ZIRADeleteShortcuts(const ZIRADescription& description);
int ZIRADeleteFolders(const ZIRADescription& description);
int ZIRAPromptReboot();

// Deletes the key `path` below `root` with all its sub-keys and values: 0, or 2 (the key
// does not open, the path is empty, or a deletion failed, with its error reported).
int ZIRADeleteKey(platform::HKEY root, const std::string& path);
// The key opens and has neither sub-keys nor values.
bool ZIRAIsKeyEmpty(platform::HKEY root, const std::string& path);

// Schedules a delete at the next start the Windows 9x way: a "NUL=<file>" line in section
// "rename" of WININIT.INI in the Windows folder (several such lines live side by side).
void ZIRAAddWininitDelete(const std::string& file);

// How the file step deletes a file (unlink(2)); tests put in one that refuses. Null puts
// unlink back. Returns the previous one.
using ZIRAUnlinkProc = int (*)(const char* path);
ZIRAUnlinkProc ZIRASetUnlink(ZIRAUnlinkProc proc);

// The entry's "%WIN_DIR%" and "%WIN_SYS_DIR%" replaced by the Windows and system folders;
// false when the result is longer than 512 characters or a folder is missing.
bool ZIRAReplacePlaceholders(const std::string& entry, std::string* out);
