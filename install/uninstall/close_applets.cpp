// Closing the product's running applets (the manager among them) and removing their
// entries from the programs started with the system.
#include <optional>

#include "install/uninstall/uninstall.h"
#include "platform/clock.h"
#include "platform/message_target.h"
#include "platform/messages/program_windows.h"
#include "platform/registry.h"

int ZIRACloseApplets(const ZIRADescription& description) {
  platform::HKEY run = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, ZIRA_RUN_KEY, platform::KEY_READ | platform::KEY_WRITE,
                             &run) != platform::ERROR_SUCCESS)
    return 2;
  const int count = description.NumApplets < 0                     ? 0
                    : description.NumApplets > ZIRA_MAX_NUM_APPLETS ? ZIRA_MAX_NUM_APPLETS
                                                                    : description.NumApplets;
  for (int i = 0; i < count; ++i) {
    const ZIRAApplet& applet = description.Applets[i];
    if (applet.Class[0] == '\0' || applet.Name[0] == '\0') continue;
    // An applet may take a while to see the close: it is sent again and again; a window
    // that is not (or no longer) there makes the send do nothing.
    for (int send = 0; send < ZIRA_CLOSE_SENDS; ++send) {
      if (std::optional<platform::ProgramWindow> window = platform::FindProgramWindow(applet.Class, std::nullopt))
        platform::PostProgramMessage(*window, platform::kWmClose, ZIRA_CLOSE_WPARAM, 0);
      platform::GetClock().SleepFor(platform::Milliseconds(ZIRA_CLOSE_PAUSE_MS));
    }
    if (applet.AutoRunValue[0] != '\0') {
      platform::DWORD type = 0;
      platform::DWORD size = 0;
      if (platform::RegQueryValueEx(run, applet.AutoRunValue, &type, nullptr, &size) == platform::ERROR_SUCCESS &&
          platform::RegDeleteValue(run, applet.AutoRunValue) != platform::ERROR_SUCCESS) {
        platform::RegCloseKey(run);
        return 2;
      }
    }
  }
  return platform::RegCloseKey(run) == platform::ERROR_SUCCESS ? 0 : 2;
}
