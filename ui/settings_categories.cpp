/*
 * Ties fixed category indexes to list rows that shift when the configuration leaves groups out.
 * CategoryRows is filled by Add in display order and then answers in both directions, and
 * SkipToPaneRow uses its row kinds to move a selection off headers and separators.
 */
#include "ui/settings_categories.h"

#include "common/modem_config.h"

namespace ui {

CategoryKind KindOfCategory(int index) {
  switch (index) {
    case 3:
    case 7:
    case 12:
    case 17:
    case 22:
      return CategoryKind::kSeparator;
    case 0:
    case 4:
    case 8:
    case 13:
    case 18:
    case 23:
      return CategoryKind::kHeader;
    // Any other number lands here, even -1 or 25, so the row tests below check for -1 before
    // asking for the kind.
    default:
      return CategoryKind::kPane;
  }
}

bool IsSeparatorCategory(int index) { return KindOfCategory(index) == CategoryKind::kSeparator; }
bool IsHeaderCategory(int index) { return KindOfCategory(index) == CategoryKind::kHeader; }
bool IsPaneCategory(int index) { return KindOfCategory(index) == CategoryKind::kPane; }

std::vector<int> VisibleCategories(const CModemConfig& config) {
  std::vector<int> shown;
  for (int i = 0; i <= 9; ++i) shown.push_back(i);
  if (config.SupportSettingsPreferredNetworks) shown.push_back(10);
  if (config.SupportFreqBandSelect) shown.push_back(11);
  if (config.SupportCallMgr)
    for (int i = 12; i <= 21; ++i) shown.push_back(i);
  if (config.SupportWireless)
    for (int i = 22; i <= 24; ++i) shown.push_back(i);
  return shown;
}

void CategoryRows::Clear() {
  categories_.clear();
  rowOf_.fill(0);
}

int CategoryRows::Add(int index) {
  const int row = Count();
  categories_.push_back(index);
  // An index outside the table still gets a row, but RowOf answers 0 for it. Adding an index twice
  // leaves RowOf with the later row.
  if (index >= 0 && index < kSettingsCategoryCount) rowOf_[static_cast<size_t>(index)] = row;
  return row;
}

int CategoryRows::CategoryOf(int row) const {
  return row >= 0 && row < Count() ? categories_[static_cast<size_t>(row)] : -1;
}

int CategoryRows::RowOf(int index) const {
  return index >= 0 && index < kSettingsCategoryCount ? rowOf_[static_cast<size_t>(index)] : 0;
}

bool CategoryRows::IsSeparatorRow(int row) const {
  const int c = CategoryOf(row);
  return c >= 0 && IsSeparatorCategory(c);
}
bool CategoryRows::IsHeaderRow(int row) const {
  const int c = CategoryOf(row);
  return c >= 0 && IsHeaderCategory(c);
}
bool CategoryRows::IsPaneRow(int row) const {
  const int c = CategoryOf(row);
  return c >= 0 && IsPaneCategory(c);
}

int SkipToPaneRow(const CategoryRows& rows, int row, int currentRow) {
  if (rows.Count() == 0) return row;
  // With all 25 rows shown, row 8 chosen from row 9 goes up over separator 7 to pane 6, while row
  // 7 chosen from row 6 goes down over header 8 to pane 9.
  bool up = row != 0 && row < currentRow;
  for (int guard = 0; guard <= 2 * rows.Count(); ++guard) {
    if (rows.IsPaneRow(row)) return row;
    if (up) {
      if (--row <= 0) {
        row = 0;
        up = false;
      }
    } else {
      if (row + 1 >= rows.Count()) return row;
      ++row;
    }
  }
  return row;
}

int NetworkStateTextIndex(bool radioOn, int coverage, bool neverNoService) {
  int index = -1;
  if (!radioOn) {
    index = 0;
  } else if (coverage == 2) {
    index = 1;
  } else if (coverage == 3) {
    index = 2;
  } else if (coverage == 5) {
    index = 4;
  }
  // Applied after the mapping, so a radio that is off keeps text 0.
  if (index == 1 && neverNoService) index = 2;
  return index;
}

}  // namespace ui
