// The rules of the preference pages that need no window: the radio choices and the
// preferences they stand for, the driver's radio-on-insert change, the cell-broadcast
// class list and the card calls that a change of reception makes, and the automatic-start
// connection line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class COptions;

namespace ui {

// ---- Radio Power
// Start choice: 0 Turn Radio On, 1 Turn Radio Off, 2 Ask Me. Shutdown choice: 0 Reset card,
// 1 Turn Radio Off, 2 Leave Radio As Is, -1 none.
struct RadioPowerChoices {
  int start = -1;
  int shutdown = -1;
};

// The choices the page opens with.
RadioPowerChoices RadioChoicesFromOptions(const COptions& options);
// Writes the choices back (a start choice or a shutdown choice of -1 leaves its pair).
void ApplyRadioChoices(const RadioPowerChoices& choices, COptions* options);

// What the driver's radio-on-insert setting needs when the page is confirmed.
enum class RadioOnInsertChange {
  kNone,       // the check box was not changed
  kSwitchOff,  // unticked while the setting was on: switch it off
  kAsk,        // ticked while it was off: ask first, switch it on on Yes
};
RadioOnInsertChange RadioOnInsertChangeFor(bool wasOn, bool ticked);

// ---- Text Messages
// The characters of a cell-broadcast class list and its greatest length.
inline constexpr char kCellBroadcastClassChars[] = "0123456789,-";
inline constexpr size_t kCellBroadcastClassesMax = 50;

// The class list as it may leave for the card or the store: only the class characters,
// at most kCellBroadcastClassesMax of them.
std::string CleanCellBroadcastClasses(std::string_view text);

// The card calls that confirming the page makes.
struct CellBroadcastCalls {
  bool switchNotify = false;  // SetSmsNotifyStatus(notifyOn)
  bool notifyOn = false;
  bool select = false;        // SetCbmSelectedTypes(classes, selectOn)
  bool selectOn = false;
  std::string classes;
  bool operator==(const CellBroadcastCalls&) const = default;
};

// Reception counts as on when the box is ticked and the class list is not empty. A change
// of that state switches the notification; a change of the state or of the list sends the
// selection again. `newClasses` is cleaned first (CleanCellBroadcastClasses).
CellBroadcastCalls CellBroadcastCallsFor(bool oldEnable, const std::string& oldClasses, bool newEnable,
                                         const std::string& newClasses);

// ---- GPRS Connections
// The line of the connection combo that the page selects: the line "  " + `entry` when
// automatic start is on and the line exists, else the first line (-1 with no lines).
int AutoStartLineFor(const std::vector<std::string>& lines, bool autoStart, const std::string& entry);
// The stored connection: the selected line without its two leading blanks when automatic
// start is on and a line other than the first is selected, else empty.
std::string AutoStartEntryFor(bool autoStart, int selection, const std::string& selectedLine);

}  // namespace ui
