// StatusView: the manager's home page, a panel made from form 115 (or 275 with the WLAN
// panel). It shows the card's signal picture with its coverage overlay, the message,
// voice-mail and connected icons, the network and provider lines (or the operator's
// logo), the connection status line, and the connection panel: the stored connections,
// one button that connects, cancels or disconnects, and the running connection's
// duration and byte counts. It only reads the document and asks it to connect or
// disconnect; everything but the child controls is painted by the view itself, off-screen.
#pragma once

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/gui_doc_ui.h"
#include "ui/status_view_logic.h"

class CGuiDoc;
class CWirelessDoc;
class wxButton;
class wxListCtrl;
class wxComboBox;
class wxStaticBitmap;

namespace ui {

// What the view asks of the main frame that hosts it. The defaults suit a frame that has
// none of these parts.
class StatusViewHost {
 public:
  virtual ~StatusViewHost() = default;
  // The frame shows this view now.
  virtual bool IsActiveView(const wxWindow* view) {
    (void)view;
    return true;
  }
  // CMainFrame::SetFixedSize: the frame cannot be resized while the view shows.
  virtual void SetFixedSize(bool fixed) { (void)fixed; }
  // No connection is stored while the dial-up layer is up: offer the connection wizard.
  virtual void OfferConnectionWizard() {}
  // The status bar's icon pane follows the message icon (0: none).
  virtual void SetPaneIcon(uint32_t iconId) { (void)iconId; }
};

// Control ids of the forms.
enum : int {
  IDC_STATUS_CONNECT = 1110,
  IDC_STATUS_CONNECTIONS = 1164,
  IDC_STATUS_SENT = 1165,
  IDC_STATUS_RECEIVED = 1166,
  IDC_STATUS_DURATION = 1167,
  IDC_STATUS_MESSAGE_ICON = 1187,
  IDC_STATUS_CONNECTED_ICON = 1194,
  IDC_STATUS_VOICEMAIL_ICON = 1196,
  IDC_STATUS_NETWORK = 1197,
  IDC_STATUS_PROVIDER = 1198,
  IDC_STATUS_CONNECTION = 1209,
  IDC_STATUS_SIGNAL = 1271,
  IDC_STATUS_WLAN_SIGNAL = 1272,
  IDC_STATUS_FRAME = 1273,
  IDC_STATUS_LINE = 1274,
  IDC_STATUS_WLAN_FRAME = 1275,
  IDC_STATUS_WLAN_LINE = 1276,
};

// Control ids of the WLAN panel (form 275).
enum : int {
  IDC_WLAN_DISABLE = 1111,
  IDC_WLAN_REFRESH = 1113,
  IDC_WLAN_DURATION = 1168,
  IDC_WLAN_SENT = 1169,
  IDC_WLAN_RECEIVED = 1170,
  IDC_WLAN_CONNECTED_ICON = 1195,
  IDC_WLAN_NETWORK = 1199,
  IDC_WLAN_STATUS = 1202,
  IDC_WLAN_CONNECTION = 1210,
  IDC_WLAN_WEP_ICON = 1278,
  IDC_WLAN_NETWORKS = 1323,
  IDC_WLAN_NETWORKS_LABEL = 1324,
  IDC_WLAN_CONFIGURE = 1325,
};
// The main frame's one-shot timer after which a scan's results are shown, and its time.
inline constexpr uint32_t kWlanStateTimerId = 11;
inline constexpr uint32_t kWlanStateDelayMs = 4000;

// Icons of the resource library.
inline constexpr uint32_t IDI_NEW_MESSAGE = 225;
inline constexpr uint32_t IDI_MESSAGES_FULL = 226;
inline constexpr uint32_t IDI_CONNECTED = 234;
inline constexpr uint32_t IDI_VOICEMAIL = 266;
inline constexpr uint32_t IDI_WEP = 299;

class StatusView : public wxPanel, public CStatusViewUi {
 public:
  // The layout of the views made from now on: form 275 with the WLAN panel, else 115.
  static void SelectLayout(bool wlanPresent);
  static bool IsWlanLayout();
  static uint32_t DialogId();

  // Makes the panel from the selected form; IsCreated() tells whether the form loaded.
  StatusView(wxWindow* parent, CGuiDoc& doc, StatusViewHost* host = nullptr);
  ~StatusView() override;
  bool IsCreated() const { return created_; }

  // Reads the formats, makes the logo static and the picture lists, fills the tool areas
  // and the connection list, places the frame when no place is stored, shows the view.
  void OnInitialUpdate();
  // Repaints and hands the tray its icon.
  void OnUpdate();

  // CStatusViewUi
  void RefreshAll() override;
  void UpdateCardStatus() override;
  void UpdateConnectionStats() override;
  void SetStatisticsText(const std::string& text) override;
  void ShowWirelessState() override;
  void ReevaluateWirelessState() override;

  // ---- the WLAN panel (status_view_wlan.cpp)
  // The radio button's text and the radio-off flag from the radio control.
  void UpdateWirelessButton();
  // The buttons: the radio off or on (1111), the adapter's configuration (1325), a new
  // scan (1113).
  void OnWirelessDisable();
  void OnWirelessConfigure();
  void OnWirelessRefresh();
  // Rebuilds the access-point rows from the adapter, keeping the list's scroll position;
  // false (the rows stay) when the adapter gives no list.
  bool FillAccessPointList();
  int WlanMode() const { return wlanMode_; }
  int WlanLevel() const { return wlanLevel_; }
  bool IsWlanNotAssociated() const { return wlanNotAssociated_; }
  bool IsWlanRadioOff() const { return wlanRadioOff_; }
  bool IsWlanScanPending() const { return wlanScanPending_; }
  bool IsWlanLogoShown() const;
  wxListCtrl* AccessPointList() const { return apList_; }
  // The rows of the access-point list: SSID and icon index.
  std::vector<std::pair<std::string, int>> AccessPointRows() const;

  // The stored connections into the combo; their count.
  int FillConnectionList();
  // Selects the document's current connection (the combo refilled first when empty).
  void SelectCurrentConnection();
  // Timer 9: the storage-full icon blinks.
  void ToggleBlink();
  void UpdateConnectButton();
  // The connect button (command 1110).
  void OnConnect();
  // The tool tip at a point in client coordinates: the area's index with its tip, or -1.
  int OnToolHitTest(const wxPoint& point, std::string* tip) const;

  // ---- what the view shows (read by the frame and by tests)
  // The text of a form control (the painted lines too).
  std::string ControlText(int id) const;
  // The icon shown on 1187, 1196 or 1194 (0: none).
  uint32_t IconOf(int id) const;
  int RegistrationLevel() const { return registrationLevel_; }
  int SignalIndex() const { return signalIndex_; }
  int CoverageIndex() const { return coverageIndex_; }
  int16_t ConnectionStateCopy() const { return connectionState_; }
  bool IsBlinking() const { return blink_; }
  bool IsLogoShown() const;
  const ToolAreas& ToolAreaList() const { return areas_; }
  const StatsFormats& Formats() const { return formats_; }
  // The WLAN panel's packet formats (read from the form, checked).
  const std::string& PacketsSentFormat() const { return packetsSentFormat_; }
  const std::string& PacketsReceivedFormat() const { return packetsReceivedFormat_; }

 private:
  void UpdateSignalLevel();
  void UpdateRegistration();
  void UpdateCoverageImage();
  void SetOperatorLogo(const std::string& name);
  // Loads the logo for `name` into `bitmap` unless it is the one loaded for `*loadedFor`,
  // and shows the static when there is one; true when it shows.
  static bool ShowNetworkLogo(wxStaticBitmap* logo, wxBitmap* bitmap, std::string* loadedFor, const std::string& name);
  void SetBlinkIcon(uint32_t iconId);
  void SetIcon(int id, uint32_t iconId);
  void SetText(int id, const std::string& text);
  void SetTip(size_t area, const std::string& tip);
  void FillToolAreas();
  void PlaceFrameFirstTime();
  void AlignComboWithButton();
  wxRect ControlRect(int id) const;
  wxWindow* Control(int id) const { return FindWindow(id); }

  // ---- painting (status_view_draw.cpp)
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void DrawControlText(int id, wxDC& dc, int weight, int size);
  void DrawGroupFrame(wxDC& dc, int id);
  void LoadImageLists();
  void DrawWirelessPanel(wxDC& dc);

  // ---- the WLAN panel
  void InitWirelessPanel();
  void FillWirelessToolAreas();
  void SetWlanLogo(const std::string& ssid);
  CWirelessDoc* Radio() const;

  CGuiDoc& doc_;
  StatusViewHost* host_;
  StatusViewHost noHost_;
  bool created_ = false;
  wxComboBox* combo_ = nullptr;
  wxButton* button_ = nullptr;
  wxStaticBitmap* logo_ = nullptr;
  wxBitmap logoBitmap_;
  std::string logoName_;
  int firstRefresh_ = 0;
  StatsFormats formats_;
  std::string packetsSentFormat_;      // of the WLAN panel
  std::string packetsReceivedFormat_;
  int16_t connectionState_ = 0;
  int16_t registrationLevel_ = 0;
  int16_t signalIndex_ = 0;
  int16_t coverageIndex_ = 0;
  wxImageList signalImages_;
  wxImageList coverageImages_;
  bool blink_ = false;
  ToolAreas areas_;
  int shownTip_ = -1;
  std::map<int, uint32_t> icons_;  // control id -> icon shown

  // The WLAN panel.
  wxListCtrl* apList_ = nullptr;
  wxStaticBitmap* wlanLogo_ = nullptr;
  wxBitmap wlanLogoBitmap_;
  std::string wlanLogoSsid_;
  int16_t wlanLevel_ = 0;
  wxImageList wlanLevelImages_;
  wxImageList apImages_;
  bool wlanRadioOff_ = false;
  bool wlanNotAssociated_ = true;
  bool wlanScanPending_ = false;
  long apListTop_ = 0;  // the list's top row when a scan emptied it
  int wlanMode_ = -1;
};

}  // namespace ui
