// The restart question at the end of a removal whose files could only be scheduled for
// deletion.
#include <optional>
#include <string>

#include "install/uninstall/strings.h"
#include "install/uninstall/uninstall.h"
#include "platform/system/restart.h"
#include "platform/trace.h"

int ZIRAPromptReboot() {
  std::optional<std::string> text = ZIRAGetString(ZIRA_STR_RESTART_TEXT);
  std::optional<std::string> caption = ZIRAGetString(ZIRA_STR_RESTART_CAPTION);
  if (!text || !caption) return 0;
  if (platform::toolui::MessageBox(*text, *caption, platform::toolui::Icon::kNone,
                                   platform::toolui::Buttons::kOkCancel) != platform::toolui::Answer::kOk)
    return 0;
  if (!platform::RestartSystem()) platform::TraceWrite("ZIRA: the restart was refused\n");
  return 0;
}
