// The settings view's category list without windows: which categories the configuration
// shows, what kind of row each is, the row of each category, the skipping of header and
// separator rows, and the network-state text of a Retrieve button that needs service.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CModemConfig;

namespace ui {

// String lists of the settings view.
inline constexpr uint32_t kIdSettingsCategories = 32862;
inline constexpr uint32_t kIdNetworkStateTexts = 32880;

// The categories by index (the item's place in string list 32862).
enum SettingsCategory : int {
  SETTINGS_PHONE_NUMBERS = 0,
  SETTINGS_MY_NUMBERS = 1,
  SETTINGS_SMS_CENTRE = 2,
  SETTINGS_LOCKS = 4,
  SETTINGS_PHONE_LOCK = 5,
  SETTINGS_SIM_LOCK = 6,
  SETTINGS_NETWORKS = 8,
  SETTINGS_CURRENT_NETWORK = 9,
  SETTINGS_PREFERRED_NETWORKS = 10,
  SETTINGS_FREQUENCY_BAND = 11,
  SETTINGS_DIVERT = 13,
  SETTINGS_DIVERT_VOICE = 14,
  SETTINGS_DIVERT_FAX = 15,
  SETTINGS_DIVERT_DATA = 16,
  SETTINGS_RESTRICT = 18,
  SETTINGS_RESTRICT_VOICE = 19,
  SETTINGS_RESTRICT_FAX = 20,
  SETTINGS_RESTRICT_DATA = 21,
  SETTINGS_WIRELESS = 23,
  SETTINGS_WLAN = 24,
};
inline constexpr int kSettingsCategoryCount = 25;

enum class CategoryKind { kHeader, kSeparator, kPane };

CategoryKind KindOfCategory(int index);
bool IsSeparatorCategory(int index);
bool IsHeaderCategory(int index);
bool IsPaneCategory(int index);

// The rows the configuration shows, in index order: 0 to 9 always, 10 with
// SupportSettingsPreferredNetworks, 11 with SupportFreqBandSelect, 12 to 21 with
// SupportCallMgr, 22 to 24 with SupportWireless.
std::vector<int> VisibleCategories(const CModemConfig& config);

// The rows of a category list: each row's category index, and the row of each category
// (0 for a category that is not shown).
class CategoryRows {
 public:
  CategoryRows() { rowOf_.fill(0); }
  void Clear();
  // Appends a row for category `index`; returns its row.
  int Add(int index);
  int Count() const { return static_cast<int>(categories_.size()); }
  // The category of `row` (-1 outside the list).
  int CategoryOf(int row) const;
  // The row that shows category `index` (0 when none does).
  int RowOf(int index) const;
  bool IsSeparatorRow(int row) const;
  bool IsHeaderRow(int row) const;
  bool IsPaneRow(int row) const;

 private:
  std::vector<int> categories_;
  std::array<int, kSettingsCategoryCount> rowOf_;
};

// Where a newly selected row lands: header and separator rows are skipped upwards when the
// row lies above the current category's row, downwards when it is row 0 or at or below it;
// reaching row 0 on the way up turns downwards. A list with no pane row below gives the
// last row tried.
int SkipToPaneRow(const CategoryRows& rows, int row, int currentRow);

// The item of string list 32880 that a Retrieve button needing service shows while the card
// is not registered on GSM: 0 with the radio off, else by the coverage state (2 gives 1,
// 3 gives 2, 5 gives 4); -1 for no text. With `neverNoService` item 1 reads as item 2.
int NetworkStateTextIndex(bool radioOn, int coverage, bool neverNoService);

}  // namespace ui
