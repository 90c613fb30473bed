/*
 * Runs a whole removal in a fixed order, with or without a progress window. The product's
 * registered uninstaller gets the first chance; if the local steps are still needed, the user is
 * asked and the steps follow one another, their return values ignored so that one failure does not
 * stop the rest. A null dialog means a silent run: no question, no texts and no pauses.
 */
#include "install/uninstall/uninstall.h"

#include <optional>
#include <string>

#include "install/uninstall/run_state.h"
#include "install/uninstall/strings.h"
#include "platform/clock.h"
#include "platform/trace.h"

namespace {

using platform::toolui::Progress;

// Pauses only with a progress window, so the user can read each step.
void Pause(Progress* dialog, int ms) {
  if (dialog) platform::GetClock().SleepFor(platform::Milliseconds(ms));
}

// One progress step: the text, then the position.
void Step(Progress* dialog, int textId, int percent) {
  if (!dialog) return;
  dialog->SetText(ZIRAGetString(textId).value_or(std::string()));
  dialog->SetPosition(percent);
}

}  // namespace

int ZIRAUninstall(Progress* dialog, const ZIRADescription& description) {
  ZIRARunState& state = ZIRAState();
  if (!state.upgrade) {
    int rc = ZIRARunRegisteredUninstaller(dialog, description);
    // Any other result, such as 1 for no registered uninstaller, leads to the local steps;
    // ForceLocalUninstall runs them even after a success.
    if (rc == 0 && !description.ForceLocalUninstall) return 0;
  }

  if (dialog) {
    std::optional<std::string> text = ZIRAGetString(ZIRA_STR_CONFIRM_TEXT);
    std::optional<std::string> caption = ZIRAGetString(ZIRA_STR_CONFIRM_CAPTION);
    // The question is not asked with half its text, whereas a missing progress text is merely
    // shown empty.
    if (!text || !caption) return 6;
    if (platform::toolui::MessageBox(*text, *caption, platform::toolui::Icon::kQuestion,
                                     platform::toolui::Buttons::kOkCancel) != platform::toolui::Answer::kOk)
      return 5;
    dialog->SetTitle(ZIRAGetString(ZIRA_STR_PROGRESS_TITLE).value_or(std::string()));
    dialog->Show(true);
    Step(dialog, ZIRA_STR_STOPPING_APPLETS, 30);
  }

  ZIRACloseApplets(description);
  Pause(dialog, 500);

  if (description.RemoveDevice) {
    Step(dialog, ZIRA_STR_REMOVING_DEVICES, 50);
    ZIRARemoveDevices(description);
    if (dialog) dialog->Show(true);
    Pause(dialog, 500);
  }

  Step(dialog, ZIRA_STR_REMOVING_CONFIGURATION, 60);
  ZIRAUnregisterServices(description);
  Pause(dialog, 500);
  Step(dialog, ZIRA_STR_REMOVING_FILES, 70);

  ZIRADeleteFiles(description);
  Pause(dialog, 500);
  Step(dialog, ZIRA_STR_REMOVING_UNINSTALL_INFO, 80);

  ZIRADeleteUninstallEntry(description);
  Pause(dialog, 500);
  Step(dialog, ZIRA_STR_REMOVING_KEYS, 85);
  Pause(dialog, 500);
  Step(dialog, ZIRA_STR_FINISHED, 100);

  ZIRADeleteRegistryKeys(description);
  ZIRADeleteSoftwareKey(description);
  ZIRADeleteProductKeys(description);
  ZIRADeleteShortcuts(description);
  ZIRADeleteFolders(description);

  if (dialog) {
    Pause(dialog, 1000);
    dialog->Show(false);
  }
  // Asked once, after all steps, since any of them may have set the flag; a silent run gets here
  // too.
  if (state.restartNeeded) ZIRAPromptReboot();
  return 0;
}
