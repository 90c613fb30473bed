// The status view's WLAN panel (form 275): the companion adapter's level picture, its
// connected and WEP icons, the network's name or logo, the link speed, the packet
// counters, the access points in range, and the radio, Configure and Refresh buttons.
// Everything is recomputed by ShowWirelessState from the radio control's readings.
#include <wx/button.h>
#include <wx/dc.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "platform/clock.h"
#include "platform/resources.h"
#include "ui/display_text.h"
#include "ui/status_view.h"
#include "ui/status_view_pictures.h"
#include "ui/status_view_wlan_logic.h"
#include "ui/status_view_wlan_radio.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kWlanTextsId = 32951;    // "Connected at %2.1f Mbps;No Network Available;..."
constexpr uint32_t kRadioButtonId = 32952;  // "Disable;Enable;"
constexpr uint32_t kWlanSignalTipId = 32953;
constexpr uint32_t kUpdatingId = 2531;
constexpr uint32_t kLevelStripId = 283;
constexpr uint32_t kAccessPointIconsId = 1326;
constexpr int kLogoHeight = 44;
const wxColour kAccessPointMask(0, 128, 128);
const wxColour kNetworkColour(0, 0, 192);

// The mode of the panel at the previous ShowWirelessState of any view (-1: none yet).
int g_lastWlanMode = -1;

std::string ResText(uint32_t id) {
  std::string text;
  platform::FindResString(id, &text);
  return text;
}

// The local time of day for the trace: "hh:mm:ss.mmm".
std::string TimeOfDay() {
  const auto now = platform::GetClock().WallNow();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // The text takes 12 characters and the closing null, so 16 bytes hold it.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return text;
}

}  // namespace

// May be null; the WlanRadio calls accept that, so callers pass the result on without a test.
CWirelessDoc* StatusView::Radio() const {
  CGuiDocWireless* wireless = doc_.Wireless();
  return wireless ? wireless->RadioControl() : nullptr;
}

bool StatusView::IsWlanLogoShown() const { return wlanLogo_ && wlanLogo_->IsShown() && wlanLogoBitmap_.IsOk(); }

// Reads the rows back from the control itself: the name sits in column 1 and the picture in column
// 0, hence two queries for each row.
std::vector<std::pair<std::string, int>> StatusView::AccessPointRows() const {
  std::vector<std::pair<std::string, int>> rows;
  if (!apList_) return rows;
  for (long i = 0; i < apList_->GetItemCount(); ++i) {
    wxListItem item;
    item.SetId(i);
    item.SetColumn(1);
    item.SetMask(wxLIST_MASK_TEXT);
    apList_->GetItem(item);
    wxListItem icon;
    icon.SetId(i);
    icon.SetMask(wxLIST_MASK_IMAGE);
    apList_->GetItem(icon);
    rows.emplace_back(FromWx(item.GetText()), icon.GetImage());
  }
  return rows;
}

// ---- start-up

void StatusView::InitWirelessPanel() {
  apList_ = dynamic_cast<wxListCtrl*>(Control(IDC_WLAN_NETWORKS));
  const wxRect network = ControlRect(IDC_WLAN_NETWORK);
  const wxRect level = ControlRect(IDC_STATUS_WLAN_SIGNAL);
  // The logo lies directly under the level picture, with the left edge and width of the network
  // line.
  wlanLogo_ = new wxStaticBitmap(this, wxID_ANY, wxBitmapBundle(), wxPoint(network.x, level.GetBottom() + 1),
                                 wxSize(network.width, kLogoHeight), wxALIGN_CENTRE);
  wlanLogo_->Hide();
  LoadPictureStrip(wlanLevelImages_, kLevelStripId, 48, 39);
  if (apList_) {
    // A report without a column header: the icon, then the network's name.
    apList_->SetWindowStyleFlag(apList_->GetWindowStyleFlag() | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    // What is left for the name after a vertical scroll bar and the 16-pixel icon column: with a
    // client width of 200 and a bar of 16, 168. The std::max below keeps a very narrow list from
    // getting a useless or negative width.
    const int width = apList_->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, apList_) - 16;
    apList_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 16);
    apList_->InsertColumn(1, wxString(), wxLIST_FORMAT_LEFT, std::max(width, 16));
    LoadPictureStrip(apImages_, kAccessPointIconsId, 16, 16, kAccessPointMask);
    // SetImageList does not take ownership, so apImages_ must stay alive as long as the list uses
    // it.
    apList_->SetImageList(&apImages_, wxIMAGE_LIST_SMALL);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWirelessDisable(); }, IDC_WLAN_DISABLE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWirelessConfigure(); }, IDC_WLAN_CONFIGURE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWirelessRefresh(); }, IDC_WLAN_REFRESH);
  // Has to follow the set-up above, because ShowWirelessState returns at once while wlanLogo_ is
  // null.
  ShowWirelessState();
}

// Sets only the rectangles; the tips come from ShowWirelessState and SetWlanLogo. Without a logo,
// area 6 gets an empty rectangle, which contains no point.
void StatusView::FillWirelessToolAreas() {
  auto toTool = [](const wxRect& r) { return ToolRect{r.x, r.y, r.width, r.height}; };
  areas_[5].rect = toTool(ControlRect(IDC_STATUS_WLAN_SIGNAL));
  areas_[6].rect = toTool(wlanLogo_ ? wlanLogo_->GetRect() : wxRect());
  areas_[7].rect = toTool(ControlRect(IDC_WLAN_WEP_ICON));
  areas_[8].rect = toTool(ControlRect(IDC_WLAN_CONNECTED_ICON));
}

// ---- the panel

void StatusView::ShowWirelessState() {
  if (!created_ || !IsWlanLayout() || !wlanLogo_) return;
  CWirelessDoc* radio = Radio();
  const bool open = WlanRadioOpen(radio);
  std::vector<std::string> texts;
  LoadStringList(kWlanTextsId, &texts);
  // Must run before the input is filled, since it re-reads wlanRadioOff_, on which the mode
  // depends.
  UpdateWirelessButton();

  WlanPanelInput in;
  in.open = open;
  in.radioOff = wlanRadioOff_;
  in.associated = open && !wlanRadioOff_ && WlanRadioIsAssociated(radio);
  in.scanPending = wlanScanPending_;
  in.connectionState = doc_.GetConnectionState();
  in.disableBridging = doc_.Config().DisableGprsWlanBridging;
  in.texts = std::move(texts);
  in.sentFormat = packetsSentFormat_;
  in.receivedFormat = packetsReceivedFormat_;
  in.signalTip = ResText(kWlanSignalTipId);
  in.updatingText = ResText(kUpdatingId);
  // The mode is needed early to choose which readings to take. ComputeWlanPanel works it out again
  // from the same three fields, so the two agree.
  const int mode = ui::WlanMode(in.open, in.radioOff, in.associated);
  if (mode == kWlanModeJoined) {
    WlanRadioReadJoined(radio, &in);
  } else if (mode == kWlanModeSearching && !wlanScanPending_) {
    // The rows first, so that the line tells what the list shows.
    FillAccessPointList();
  }
  in.accessPointsEmpty = WlanRadioAccessPoints(radio).empty();
  const WlanPanelState state = ComputeWlanPanel(in);

  wlanNotAssociated_ = state.notAssociated;
  // The level is between 0 and 6 here, so the narrowing loses nothing.
  wlanLevel_ = static_cast<int16_t>(state.level);
  SetIcon(IDC_WLAN_CONNECTED_ICON, state.connectedIcon ? IDI_CONNECTED : 0);
  SetIcon(IDC_WLAN_WEP_ICON, state.wepIcon ? IDI_WEP : 0);
  SetTip(5, state.signalTip);
  SetTip(7, state.wepTip);
  SetTip(8, state.linkTip);
  SetText(IDC_WLAN_SENT, state.sent);
  SetText(IDC_WLAN_RECEIVED, state.received);
  SetWlanLogo(state.logoSsid);

  if (apList_) {
    // The row count is tested so that another call during the same scan, with the list already
    // empty, does not overwrite the saved top row.
    if (state.clearList && apList_->GetItemCount() > 0) {
      // The rows come back after the scan where the user left them.
      apListTop_ = apList_->GetTopItem();
      apList_->DeleteAllItems();
    }
    apList_->Enable(state.listEnabled);
  }
  if (wxWindow* refresh = Control(IDC_WLAN_REFRESH)) refresh->Enable(state.listEnabled);
  for (int id : {IDC_WLAN_NETWORKS, IDC_WLAN_NETWORKS_LABEL, IDC_WLAN_REFRESH})
    if (wxWindow* w = Control(id)) w->Show(state.listShown);

  // Both controls get the same text; DrawWirelessPanel paints one of them, depending on
  // wlanNotAssociated_.
  SetText(IDC_WLAN_NETWORK, state.firstLine);
  SetText(IDC_WLAN_STATUS, state.firstLine);
  SetText(IDC_WLAN_CONNECTION, state.secondLine);
  if (wxWindow* button = Control(IDC_WLAN_DISABLE)) button->Enable(state.radioButtonEnabled);

  // Traces changes only, as this method runs often with the mode unchanged. The first call traces
  // a change from -1.
  if (state.mode != g_lastWlanMode) {
    DebugTrace("%s #### ShowWirelessState: Changing from mode %d to %d\n", TimeOfDay().c_str(), g_lastWlanMode,
               state.mode);
    g_lastWlanMode = state.mode;
  }
  wlanMode_ = state.mode;
  // The level picture and the lines are painted by DrawWirelessPanel from the fields set above, so
  // the window has to be redrawn.
  Refresh(true);
}

// The logo replaces the painted network name, so its tip supplies the name. Without a logo the tip
// is empty and HitToolArea reports no area.
void StatusView::SetWlanLogo(const std::string& ssid) {
  const bool shown = ShowNetworkLogo(wlanLogo_, &wlanLogoBitmap_, &wlanLogoSsid_, ssid);
  SetTip(6, shown ? DisplayableText(ssid) : std::string());
}

// Re-reads the radio-off flag, then labels the button with what a press will do: item 1 (Enable)
// while the radio is off, otherwise item 0 (Disable). A null radio counts as not off.
void StatusView::UpdateWirelessButton() {
  wlanRadioOff_ = WlanRadioIsOff(Radio());
  std::vector<std::string> texts;
  LoadStringList(kRadioButtonId, &texts);
  const size_t index = wlanRadioOff_ ? 1 : 0;
  const std::string text = index < texts.size() && !texts[index].empty() ? texts[index]
                           : std::string(index ? "Enable" : "Disable");
  if (wxWindow* button = Control(IDC_WLAN_DISABLE)) {
    if (FromWx(button->GetLabel()) != text) button->SetLabel(ToWx(text));
  }
}

void StatusView::OnWirelessDisable() {
  if (!IsWlanLayout()) return;
  // Asks for the opposite of the last known state. UpdateWirelessButton then reads the flag back
  // from the radio, so the label shows the state reached and not the one requested.
  WlanRadioSwitch(Radio(), !wlanRadioOff_);
  UpdateWirelessButton();
}

void StatusView::OnWirelessConfigure() {
  WlanRadioConfigure(Radio());
}

// The pending flag has to be set before ShowWirelessState, which then empties and disables the
// list and shows the updating text. It stays set until ReevaluateWirelessState clears it. With a
// joined adapter the flag changes nothing on the panel.
void StatusView::OnWirelessRefresh() {
  WlanRadioScan(Radio());
  doc_.Ui().SetTimer(kWlanStateTimerId, kWlanStateDelayMs);
  wlanScanPending_ = true;
  ShowWirelessState();
}

// Clearing the flag first lets ShowWirelessState refill the list and enable it again.
void StatusView::ReevaluateWirelessState() {
  wlanScanPending_ = false;
  ShowWirelessState();
}

// Returns false, with the rows untouched, when there is no list control or the radio could not
// update its own list.
bool StatusView::FillAccessPointList() {
  CWirelessDoc* radio = Radio();
  if (!apList_ || !WlanRadioUpdateList(radio)) return false;
  // With rows present the current top row counts; after a scan emptied the list, the row saved by
  // ShowWirelessState does. The saved row is then reset, so it serves one refill.
  const long top = apList_->GetItemCount() > 0 ? apList_->GetTopItem() : apListTop_;
  apListTop_ = 0;
  // Freezing holds back painting until Thaw, so the user does not see the list emptied and
  // rebuilt.
  apList_->Freeze();
  apList_->DeleteAllItems();
  long row = 0;
  for (const WlanAccessPoint& ap : WlanRadioAccessPoints(radio)) {
    const long at = apList_->InsertItem(row, wxString(), ap.image);
    apList_->SetItem(at, 1, ToWx(DisplayableText(ap.ssid)));
    ++row;
  }
  apList_->Thaw();
  // Back to the row that was at the top.
  wxRect first;
  // ScrollList takes pixels in a report, so rows are multiplied by the row height. If row 7 was on
  // top and 5 rows remain at 18 pixels, the list scrolls by min(7, 4) * 18 = 72.
  if (top > 0 && row > 0 && apList_->GetItemRect(0, first) && first.height > 0)
    apList_->ScrollList(0, static_cast<int>(std::min(top, row - 1)) * first.height);
  return true;
}

// ---- painting

void StatusView::DrawWirelessPanel(wxDC& dc) {
  const wxRect level = ControlRect(IDC_STATUS_WLAN_SIGNAL);
  // The count test covers a strip that did not load or holds too few pictures: nothing is drawn
  // then.
  if (!wlanNotAssociated_ && wlanLevel_ < wlanLevelImages_.GetImageCount())
    wlanLevelImages_.Draw(wlanLevel_, dc, level.x, level.y, wxIMAGELIST_DRAW_TRANSPARENT);
  const wxColour previous = dc.GetTextForeground();
  dc.SetTextForeground(kNetworkColour);
  // Without a network the status line is painted. Otherwise the network line is, unless the logo
  // stands in for it; this branch also paints the text for a radio switched off.
  if (wlanNotAssociated_) {
    DrawControlText(IDC_WLAN_STATUS, dc, 700, 85);
  } else if (!IsWlanLogoShown()) {
    DrawControlText(IDC_WLAN_NETWORK, dc, 700, 85);
  }
  // Restored before the connection line, which is painted in the previous colour.
  dc.SetTextForeground(previous);
  if (!wlanNotAssociated_) DrawControlText(IDC_WLAN_CONNECTION, dc, 700, 70);
}

}  // namespace ui
