// What the main frame decides without a window: the settings pane of each category, the
// window's place on the work area, the window title, the tool bars' buttons and the tool
// bar logo's file.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/help_map.h"

namespace ui {

// Item `index` of the ";" string list `listId` (empty past its end).
std::string StringListItem(uint32_t listId, size_t index);

// The settings panes, one per pane class; kNone for a category without a pane (a heading).
enum class SettingsPane {
  kNone,
  kNumbers,
  kSms,
  kPhoneLock,
  kSimLock,
  kCurrent,
  kPrefer,
  kFrequencyBand,
  kDivert,
  kRestrict,
  kWireless,
};

// The category the settings view shows for the application's category: -1 (none chosen
// yet) is 1 (My Numbers); any other value is kept.
int EffectiveSettingsCategory(int category);
// The pane of a category (after EffectiveSettingsCategory): 1 numbers, 2 SMS centre, 5 phone
// lock, 6 SIM lock, 9 current network, 10 preferred networks, 11 frequency band, 14 to 16
// divert, 19 to 21 restrict, 24 wireless; every other category has none.
SettingsPane SettingsPaneForCategory(int category);
// Whether SelectSettingsCategory takes the category as the application's: not -1 and below 25.
bool IsSelectableSettingsCategory(int category);

// CMainFrame::ClampToWorkArea on rectangles: outside fixed-size mode the window shrinks to
// the work area's size; a window that fits is moved inside the work area (left or right,
// then up or down); one that still does not fit (a fixed size larger than the work area)
// goes to (0, 0).
wxRect ClampToWorkArea(const wxRect& window, const wxRect& workArea, bool fixedSize);

// What the title names.
struct MainTitleParts {
  std::string title;     // the configuration's Title
  MainView view = MainView::kNone;
  std::string detail;    // phone book and messages: the selected row of the view's list;
                         // SIM toolkit: the SIM's menu title
  int settingsCategory = -1;
};
// CMainFrame::UpdateTitle's text: Title + " - " and the view's name from list 32873 (with
// its detail), or for a settings pane "Telephony Settings - ", the heading of the divert
// (13) or restrict (18) categories, and the category's name from list 32862.
std::string MainFrameTitle(const MainTitleParts& parts);

// Tool bar resources: the main bar (133, 304 with WLAN; 259, 305 with the Online Services
// button) and the secondary bar (258).
enum : uint32_t {
  kMainToolBar = 133,
  kMainToolBarWlan = 304,
  kMainToolBarStk = 259,
  kMainToolBarStkWlan = 305,
  kSecondaryToolBar = 258,
};
// The commands of a tool bar in button order, 0 for a separator; empty for an unknown id.
const std::vector<int>& ToolBarCommands(uint32_t resourceId);
// The main bar's resource: with WLAN 304 (305 once the SIM's menu is known), else 133 (259).
uint32_t MainToolBarResource(bool wlan, bool simToolkitMenu);

// The tool bar logo: "Logos\ToolbarLogo.bmp", else "Logos\Toolbar.bmp", below `folder` (the
// names matched without case); not Ok when neither loads.
wxBitmap LoadToolbarLogo(const std::filesystem::path& folder);

}  // namespace ui
