/*
 * Translates between preference values and what the pages show, and decides which driver and card
 * calls a confirmed change needs. Nothing is sent or saved here: the functions return values,
 * apart from ApplyRadioChoices, which writes into the options it is given.
 */
#include "ui/pref_rules.h"

#include "common/options.h"

namespace ui {

RadioPowerChoices RadioChoicesFromOptions(const COptions& options) {
  RadioPowerChoices c;
  c.start = options.RadioAskMe ? 2 : options.RadioAutoOn ? 0 : 1;
  // RadioReset outranks RadioAutoOff. Choice 2 is stored as both flags 0, which reads back as -1,
  // not 2.
  c.shutdown = options.RadioReset ? 0 : options.RadioAutoOff ? 1 : -1;
  return c;
}

void ApplyRadioChoices(const RadioPowerChoices& choices, COptions* options) {
  switch (choices.start) {
    case 0: options->RadioAskMe = 0, options->RadioAutoOn = 1; break;
    case 1: options->RadioAskMe = 0, options->RadioAutoOn = 0; break;
    case 2: options->RadioAskMe = 1, options->RadioAutoOn = 0; break;
    default: break;
  }
  switch (choices.shutdown) {
    case 0: options->RadioAutoOff = 0, options->RadioReset = 1; break;
    case 1: options->RadioAutoOff = 1, options->RadioReset = 0; break;
    case 2: options->RadioAutoOff = 0, options->RadioReset = 0; break;
    default: break;
  }
}

RadioOnInsertChange RadioOnInsertChangeFor(bool wasOn, bool ticked) {
  if (wasOn && !ticked) return RadioOnInsertChange::kSwitchOff;
  if (!wasOn && ticked) return RadioOnInsertChange::kAsk;
  return RadioOnInsertChange::kNone;
}

std::string CleanCellBroadcastClasses(std::string_view text) {
  const std::string_view allowed(kCellBroadcastClassChars);
  std::string clean;
  for (char c : text) {
    // Counts the characters kept, not those read: "1, 2;3" becomes "1,23".
    if (clean.size() == kCellBroadcastClassesMax) break;
    if (allowed.find(c) != std::string_view::npos) clean += c;
  }
  return clean;
}

CellBroadcastCalls CellBroadcastCallsFor(bool oldEnable, const std::string& oldClasses, bool newEnable,
                                         const std::string& newClasses) {
  CellBroadcastCalls calls;
  const std::string classes = CleanCellBroadcastClasses(newClasses);
  const bool newState = newEnable && !classes.empty();
  const bool oldState = oldEnable && !oldClasses.empty();
  if (newState != oldState) {
    calls.switchNotify = true;
    calls.notifyOn = newState;
  }
  // The old list is compared as stored, without cleaning, so a stored "1 2" against a new "12"
  // sends the selection again.
  if (newState != oldState || classes != oldClasses) {
    calls.select = true;
    calls.selectOn = newState;
    calls.classes = classes;
  }
  return calls;
}

int AutoStartLineFor(const std::vector<std::string>& lines, bool autoStart, const std::string& entry) {
  if (lines.empty()) return -1;
  if (autoStart)
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "  " + entry) return static_cast<int>(i);
  return 0;
}

std::string AutoStartEntryFor(bool autoStart, int selection, const std::string& selectedLine) {
  // The length test keeps substr(2) from throwing on a line shorter than two characters.
  if (!autoStart || selection <= 0 || selectedLine.size() < 2) return {};
  return selectedLine.substr(2);
}

}  // namespace ui
