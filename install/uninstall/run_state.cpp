/*
 * Holds the process-wide state and shows its last failure. ZIRAFail and ZIRAFailAt store the
 * location first and then report it, since ZIRAReportError reads only the state.
 */
#include "install/uninstall/run_state.h"

#include <filesystem>
#include <optional>
#include <string>

#include "install/uninstall/strings.h"
#include "platform/toolui/tool_ui.h"

ZIRARunState& ZIRAState() {
  static ZIRARunState state;
  return state;
}

void ZIRAResetState(const ZIRASide& side) {
  ZIRAState() = ZIRARunState{};
  // Only the address is kept, so the side must outlive the run; the two built-in sides are static.
  ZIRAState().side = &side;
  std::error_code ec;
  // When the link cannot be read, the error code prevents an exception and the name stays empty.
  ZIRAState().programName = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
}

void ZIRAReportError() {
  const ZIRARunState& state = ZIRAState();
  // An empty module means no failure was recorded, so ZIRAFailAt with an empty module shows no
  // box.
  if (state.uiMode == ZIRA_UI_SILENT || state.lastError.module.empty()) return;
  std::optional<std::string> caption = ZIRAGetString(ZIRA_STR_ERROR_CAPTION);
  std::optional<std::string> text = ZIRAGetString(ZIRA_STR_ERROR_TEXT);
  if (!caption || !text) return;
  // The texts are data (an override may come from the registry): they are joined, never
  // used as a format.
  std::string message =
      *text + " " + state.lastError.module + std::to_string(state.lastError.number) + ".";
  // Module "DevMgr remove" with number 5 ends the message with "DevMgr remove5.".
  platform::toolui::MessageBox(message, *caption, platform::toolui::Icon::kWarning);
}

void ZIRAFail(int number) {
  ZIRASetError(&ZIRAState().lastError, number);
  ZIRAReportError();
}

void ZIRAFailAt(const std::string& module, int number) {
  ZIRAState().lastError = ZIRAErrorLocation{module, number};
  ZIRAReportError();
}
