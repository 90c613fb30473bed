/*
 * Turns the command word into run state, then removes what the registry record describes and, when
 * there is no progress window, what each INI section describes. ZIRAWinMain must reset the shared
 * state before it sets any flag, because ZIRARun takes the side, the mode and the upgrade flag
 * from there. One static description serves every load in turn, so each removal has to finish
 * before the next load overwrites it. The exit code is that of the last removal that ran, or of
 * the failed registry load if none did.
 */
#include "install/uninstall/entry.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "install/uninstall/description.h"
#include "install/uninstall/load_ini_section.h"
#include "install/uninstall/load_uninstall_info.h"
#include "install/uninstall/os_kind.h"
#include "install/uninstall/run_state.h"
#include "install/uninstall/strings.h"
#include "install/uninstall/uninstall.h"
#include "platform/case_fold.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/system/administrator.h"

namespace {

namespace toolui = platform::toolui;

// One description at a time, reused; it is large.
ZIRADescription& Description() {
  static ZIRADescription description;
  return description;
}

// A decimal number with an optional sign, and nothing after it but blanks; 0 otherwise.
long DecimalOrZero(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  // So "3 " gives 3, while "3x" gives 0 and no INI section is run.
  return *end ? 0 : value;
}

// The tool's INI file: its own name with the extension INI, beside it.
std::optional<std::filesystem::path> IniFile() {
  return platform::JoinName(platform::ProgramFolder(), ZIRAState().programName + ".INI");
}

int RunVerbose() {
  ZIRAState().uiMode = ZIRA_UI_VERBOSE;
  // Without a display there is no window to show the progress in.
  std::unique_ptr<toolui::Progress> dialog;
  if (!dynamic_cast<toolui::NoDisplayBackend*>(&toolui::CurrentBackend())) dialog = toolui::CreateProgress();
  // Null means either no display or a window that could not be created; both end the run before
  // anything is loaded.
  if (!dialog) {
    ZIRAFail(ZIRA_ERR_NO_PROGRESS_DIALOG);
    return ZIRA_EXIT_NO_DIALOG;
  }
  int rc = ZIRARun(dialog.get());
  dialog.reset();
  return rc;
}

}  // namespace

int ZIRARun(toolui::Progress* dialog) {
  ZIRARunState& state = ZIRAState();
  const ZIRAOsKind os = ZIRAGetOsKind();
  if ((os == ZIRA_OS_NT5 || os == ZIRA_OS_NT4) && !platform::IsAdministrator()) {
    if (state.uiMode == ZIRA_UI_SILENT) return ZIRA_EXIT_BAD_USE;
    std::optional<std::string> text = ZIRAGetString(ZIRA_STR_NOT_ADMIN);
    std::optional<std::string> caption = ZIRAGetString(ZIRA_STR_ERROR_CAPTION);
    if (!text || !caption) return ZIRA_EXIT_NO_TEXT;
    toolui::MessageBox(*text, *caption, toolui::Icon::kWarning);
    return ZIRA_EXIT_BAD_USE;
  }

  int result;
  ZIRAErrorLocation error;
  ZIRADescription& description = Description();
  int rc = ZIRALoadUninstallInfo(*state.side, state.upgrade, &description, &error);
  if (rc == 0) {
    result = ZIRAUninstall(dialog, description);
  } else {
    result = rc;
    // A load can fail with number 0, as when the record does not open; then no error is reported.
    if (error.number != 0) {
      state.lastError = error;
      ZIRAReportError();
    }
  }
  if (dialog) return result;

  std::optional<std::filesystem::path> ini = IniFile();
  if (!ini) return result;
  const long sections = DecimalOrZero(platform::Profile(*ini).GetString("Main", "SectionsNumber", ""));
  // Counts down: a SectionsNumber of 3 runs UnistallData2, then 1, then 0; zero or less runs none.
  for (long i = sections - 1; i >= 0; --i) {
    // Without this reset, a section that fails without a number would be reported with the number
    // of an earlier failure.
    error = {};
    if (ZIRALoadIniSection(*state.side, *ini, "UnistallData" + std::to_string(i), &description, &error) != 0) {
      if (error.number != 0) {
        state.lastError = error;
        ZIRAReportError();
      }
      continue;
    }
    description.ForceLocalUninstall = true;
    result = ZIRAUninstall(nullptr, description);
  }
  return result;
}

int ZIRAWinMain(const ZIRASide& side, int argc, const char* const* argv) {
  ZIRAResetState(side);
  ZIRARunState& state = ZIRAState();
  const std::string word = platform::OwnCommandLine(argc, argv);
  if (platform::EqualsNoCase(word, "verbose")) return RunVerbose();
  if (platform::EqualsNoCase(word, "quiet")) {
    state.uiMode = ZIRA_UI_QUIET;
    return ZIRARun(nullptr);
  }
  // "install" and "upgrade" run as silently as "silent"; they differ only in the flags set here.
  if (platform::EqualsNoCase(word, "install")) {
    state.fullRemoval = false;
  } else if (platform::EqualsNoCase(word, "upgrade")) {
    state.fullRemoval = false;
    state.upgrade = true;
  } else if (!platform::EqualsNoCase(word, "silent")) {
    return ZIRA_EXIT_BAD_USE;
  }
  state.uiMode = ZIRA_UI_SILENT;
  return ZIRARun(nullptr);
}
