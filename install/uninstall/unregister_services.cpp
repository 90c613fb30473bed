// Unregistering the product's services: each service entry's program run with "-u".
#include <string>

#include "install/uninstall/run_command.h"
#include "install/uninstall/uninstall.h"

int ZIRAUnregisterServices(const ZIRADescription& description) {
  const int count = description.NumInstalledServices < 0 ? 0
                    : description.NumInstalledServices > ZIRA_MAX_NUM_INSTALLED_FILES
                        ? ZIRA_MAX_NUM_INSTALLED_FILES
                        : description.NumInstalledServices;
  for (int i = 0; i < count; ++i) {
    std::string entry;
    if (!ZIRAReplacePlaceholders(description.InstalledServices[i], &entry)) return 2;
    // The entry is the service's command; anything after its first "," is not.
    entry = entry.substr(0, entry.find(','));
    std::vector<std::string> argv = ZIRACommandArguments(entry);
    if (argv.empty()) continue;
    argv.push_back("-u");
    int exitCode = 0;
    ZIRARunAndWait(argv, &exitCode);  // a service that does not start is left
  }
  return 0;
}
