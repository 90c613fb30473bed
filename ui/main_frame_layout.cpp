/*
 * Turns category numbers, rectangles and view data into panes, positions, titles and bar ids; the
 * only data kept between calls is the table of bar commands. Titles are joined from string list
 * items picked by position, so the order of those lists matters. MainToolBarResource picks an id
 * that ToolBarCommands can then look up.
 */
#include "ui/main_frame_layout.h"

#include <algorithm>
#include <map>

#include "common/res_util.h"
#include "platform/path.h"
#include "ui/res_bitmap.h"

namespace ui {

namespace {

constexpr uint32_t kViewNamesList = 32873;     // Status;Phone Book;SMS Messages;Telephony Settings;SIM Toolkit;
constexpr uint32_t kCategoryNamesList = 32862;  // the settings categories, by number
constexpr int kDivertHeading = 13;
constexpr int kRestrictHeading = 18;

}  // namespace

// The list is loaded anew on each call, and a list that is too short gives an empty name, not an
// error.
std::string StringListItem(uint32_t listId, size_t index) {
  std::vector<std::string> items;
  LoadStringList(listId, &items);
  return index < items.size() ? items[index] : std::string();
}

// Has to run before SettingsPaneForCategory, where -1 would fall through to kNone.
int EffectiveSettingsCategory(int category) { return category == -1 ? 1 : category; }

SettingsPane SettingsPaneForCategory(int category) {
  switch (category) {
    case 1: return SettingsPane::kNumbers;
    case 2: return SettingsPane::kSms;
    case 5: return SettingsPane::kPhoneLock;
    case 6: return SettingsPane::kSimLock;
    case 9: return SettingsPane::kCurrent;
    case 10: return SettingsPane::kPrefer;
    case 11: return SettingsPane::kFrequencyBand;
    case 14: case 15: case 16: return SettingsPane::kDivert;
    case 19: case 20: case 21: return SettingsPane::kRestrict;
    case 24: return SettingsPane::kWireless;
    default: return SettingsPane::kNone;
  }
}

// Headings pass too: 13 is selectable here although SettingsPaneForCategory gives it kNone.
bool IsSelectableSettingsCategory(int category) { return category != -1 && category < 25; }

wxRect ClampToWorkArea(const wxRect& window, const wxRect& work, bool fixedSize) {
  wxRect r = window;
  if (!fixedSize) {
    r.width = std::min(r.width, work.width);
    r.height = std::min(r.height, work.height);
  }
  // Only windows that fit get past this point, so pulling one edge in below cannot push the
  // opposite edge out.
  if (r.width > work.width || r.height > work.height) return wxRect(0, 0, r.width, r.height);
  // GetRight is the last column inside, x + width - 1, hence the + 1: on a work area 1920 wide
  // from 0, a window 400 wide at x 1800 ends at 2199 and moves to 1919 - 400 + 1 = 1520.
  if (r.GetRight() > work.GetRight()) r.x = work.GetRight() - r.width + 1;
  else if (r.x < work.x) r.x = work.x;
  if (r.GetBottom() > work.GetBottom()) r.y = work.GetBottom() - r.height + 1;
  else if (r.y < work.y) r.y = work.y;
  return r;
}

std::string MainFrameTitle(const MainTitleParts& p) {
  std::string text = p.title + " - ";
  switch (p.view) {
    case MainView::kStatus:
      return text + StringListItem(kViewNamesList, 0);
    case MainView::kPhoneBook:
      return text + StringListItem(kViewNamesList, 1) + " - " + p.detail;
    case MainView::kMessages:
      return text + StringListItem(kViewNamesList, 2) + " - " + p.detail;
    case MainView::kSimToolkit:
      return text + p.detail;
    case MainView::kSettings: {
      text += StringListItem(kViewNamesList, 3) + " - ";
      const int c = p.settingsCategory;
      // Category 15 yields the title, view name 3, heading 13 and category name 15, in that order.
      if (c >= 14 && c <= 16) text += StringListItem(kCategoryNamesList, kDivertHeading) + " - ";
      if (c >= 19 && c <= 21) text += StringListItem(kCategoryNamesList, kRestrictHeading) + " - ";
      if (c >= 0) text += StringListItem(kCategoryNamesList, static_cast<size_t>(c));
      return text;
    }
    case MainView::kNone:
      break;
  }
  return text;
}

const std::vector<int>& ToolBarCommands(uint32_t resourceId) {
  // Built on the first call and kept until the program ends, so the returned references stay
  // valid. The WLAN bars differ from the plain ones in resource id, not in commands.
  static const std::map<uint32_t, std::vector<int>> bars = [] {
    const std::vector<int> main = {32774, 32771, 32773, 32772, 32775};
    std::vector<int> stk = main;
    stk.push_back(32779);
    return std::map<uint32_t, std::vector<int>>{
        {kMainToolBar, main},
        {kMainToolBarWlan, main},
        {kMainToolBarStk, stk},
        {kMainToolBarStkWlan, stk},
        {kSecondaryToolBar,
         {57635, 57634, 57637, 32846, 0, 32781, 32915, 32916, 0, 32793, 32834, 32840, 32898, 32899}},
    };
  }();
  static const std::vector<int> none;
  auto it = bars.find(resourceId);
  return it == bars.end() ? none : it->second;
}

uint32_t MainToolBarResource(bool wlan, bool simToolkitMenu) {
  if (simToolkitMenu) return wlan ? kMainToolBarStkWlan : kMainToolBarStk;
  return wlan ? kMainToolBarWlan : kMainToolBar;
}

wxBitmap LoadToolbarLogo(const std::filesystem::path& folder) {
  for (const char* name : {"Logos\\ToolbarLogo.bmp", "Logos\\Toolbar.bmp"}) {
    auto file = platform::JoinRelative(folder, name);
    if (!file || !std::filesystem::is_regular_file(*file)) continue;
    wxBitmap logo = LoadBitmapFile(*file);
    // A file that exists but does not load is passed over, so the second name still gets its turn.
    if (!logo.IsOk()) continue;
    // Light grey is the logo's transparent colour.
    logo.SetMask(new wxMask(logo, wxColour(192, 192, 192)));
    return logo;
  }
  return wxBitmap();
}

}  // namespace ui
