/*
 * Runs the status panel: it builds the controls from a dialog form, copies the document's state
 * into labels, icons and tips, and turns the button into connect and disconnect calls. The refresh
 * methods keep what they computed in members, and later steps work from these copies: the button's
 * state, for one, depends on the stored registration level and connection state. OnInitialUpdate
 * prepares the panel and may run again at later switches to it. Without the form's combo box or
 * button, created_ is false and the set-up, refresh and connect paths return at once.
 */
#include "ui/status_view.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "dun/dun_result.h"
#include "platform/resources.h"
#include "ui/connection_combo.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_template.h"
#include "ui/network_logo.h"
#include "ui/status_view_pictures.h"
#include "ui/status_view_wlan_logic.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kRegistrationTextsId = 32880;  // "Radio disabled;No Service;..."
constexpr uint32_t kButtonTextsId = 32875;        // "&Connect;&Cancel;&Disconnect;..."
constexpr uint32_t kSelectConnectionId = 32778;   // "You must select a valid connection first."
constexpr uint32_t kConfirmDisconnectId = 32796;  // "Are you sure you want to disconnect?"
constexpr uint32_t kTipSignalId = 32944;
constexpr uint32_t kTipMailboxFullId = 32941;
constexpr uint32_t kTipNewMessageId = 32942;
constexpr uint32_t kTipVoiceMailId = 32943;
constexpr int kLogoHeight = 44;

// The layout chosen for the views made next.
bool g_wlanPresent = false;
// The form that goes with g_wlanPresent being false; SelectLayout changes the two together.
uint32_t g_dialogId = 115;
// The storage-full icon's blink phase, shared by every view.
int g_blinkPhase = 1;

std::string ResText(uint32_t id) {
  std::string text;
  platform::FindResString(id, &text);
  return text;
}

// The document's stored connections for the combo.
class DocConnections final : public ConnectionNameSource {
 public:
  // Keeps a reference only, so it must not outlive the document; FillConnectionList makes a new
  // one on the stack for each fill.
  explicit DocConnections(CGuiDoc& doc) : doc_(doc) {}
  int GetGprsConnectionNames(std::vector<std::string>* names) override { return doc_.GetGprsConnectionNames(names); }
  int GetCsdConnectionNames(std::vector<std::string>* names) override { return doc_.GetCsdConnectionNames(names); }

 private:
  CGuiDoc& doc_;
};

}  // namespace

// Views also read this choice after their construction, in OnInitialUpdate and FillToolAreas, so
// it has to stay the same between building a view and initializing it.
void StatusView::SelectLayout(bool wlanPresent) {
  g_wlanPresent = wlanPresent;
  g_dialogId = wlanPresent ? 275 : 115;
}
bool StatusView::IsWlanLayout() { return g_wlanPresent; }
uint32_t StatusView::DialogId() { return g_dialogId; }

// A null host is replaced by the view's own noHost_, so host_ can be called without a check.
StatusView::StatusView(wxWindow* parent, CGuiDoc& doc, StatusViewHost* host)
    : doc_(doc), host_(host ? host : &noHost_) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint handler fills every pixel itself
  DlgTemplate form;
  std::string error;
  if (!LoadDialogTemplate(g_dialogId, &form, &error)) {
    DebugTrace("StatusView: form %u: %s\n", g_dialogId, error.c_str());
    // The parent still gets a real, empty child window. Returning here leaves the handlers unbound
    // and the two control pointers unassigned.
    Create(parent, wxID_ANY);
    return;
  }
  created_ = CreatePanelFromTemplate(this, parent, form);
  combo_ = dynamic_cast<wxComboBox*>(Control(IDC_STATUS_CONNECTIONS));
  button_ = dynamic_cast<wxButton*>(Control(IDC_STATUS_CONNECT));
  // Both controls are required, since later code uses combo_ and button_ without null checks and
  // relies on created_ instead. The handlers below are bound either way, so OnConnect and
  // UpdateConnectButton test the flag themselves.
  created_ = created_ && combo_ && button_;
  Bind(wxEVT_PAINT, &StatusView::OnPaint, this);
  Bind(wxEVT_MOTION, &StatusView::OnMotion, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConnect(); }, IDC_STATUS_CONNECT);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateConnectButton(); }, IDC_STATUS_CONNECTIONS);
}

StatusView::~StatusView() = default;

std::string StatusView::ControlText(int id) const {
  wxWindow* w = Control(id);
  return w ? FromWx(w->GetLabel()) : std::string();
}

uint32_t StatusView::IconOf(int id) const {
  auto it = icons_.find(id);
  return it == icons_.end() ? 0 : it->second;
}

bool StatusView::IsLogoShown() const { return logo_ && logo_->IsShown() && logoBitmap_.IsOk(); }

wxRect StatusView::ControlRect(int id) const {
  wxWindow* w = Control(id);
  return w ? w->GetRect() : wxRect();
}

void StatusView::SetText(int id, const std::string& text) {
  if (wxWindow* w = Control(id)) {
    // An equal label is not set again, which spares a needless redraw.
    if (FromWx(w->GetLabel()) != text) w->SetLabel(ToWx(text));
  }
}

void StatusView::SetIcon(int id, uint32_t iconId) {
  auto* w = dynamic_cast<wxStaticBitmap*>(Control(id));
  // The id on show is remembered, so asking for it again loads nothing.
  if (!w || IconOf(id) == iconId) return;
  const wxBitmap icon = iconId ? LoadResIcon(iconId) : wxBitmap();
  w->SetBitmap(icon.IsOk() ? wxBitmapBundle(icon) : wxBitmapBundle());
  // A picture that fails to load is recorded as 0, so the next call with its id tries again.
  icons_[id] = icon.IsOk() ? iconId : 0;
}

void StatusView::SetTip(size_t area, const std::string& tip) {
  if (area >= areas_.size()) return;
  areas_[area].tip = tip;
  // The controls that cover an area show its tip themselves.
  wxWindow* owner = nullptr;
  // The numbers are positions in areas_, as FillToolAreas fills them. Area 0, the signal, has no
  // control here, so its tip is kept in areas_ alone.
  switch (area) {
    case 1: owner = logo_; break;
    case 2: owner = Control(IDC_STATUS_MESSAGE_ICON); break;
    case 3: owner = Control(IDC_STATUS_VOICEMAIL_ICON); break;
    case 4: owner = Control(IDC_STATUS_CONNECTED_ICON); break;
    case 6: owner = wlanLogo_; break;
    case 7: owner = Control(IDC_WLAN_WEP_ICON); break;
    case 8: owner = Control(IDC_WLAN_CONNECTED_ICON); break;
    default: break;
  }
  if (!owner) return;
  if (tip.empty()) {
    owner->UnsetToolTip();
  } else if (FromWx(owner->GetToolTipText()) != tip) {
    owner->SetToolTip(ToWx(tip));
  }
}

// ---- start-up

void StatusView::OnInitialUpdate() {
  if (!created_) return;
  // The panel stays hidden while its texts and positions are set; Show() near the end brings it
  // back.
  Hide();
  // Only the active view sizes the frame, so preparing another one leaves the window as it is.
  if (host_->IsActiveView(this)) {
    host_->SetFixedSize(true);
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this))) frame->SetClientSize(GetSize());
  }
  // On the first run the labels still hold the form's format texts. They must be read before
  // UpdateConnectionStats below writes figures over them.
  formats_.sent = CheckedFormat(ControlText(IDC_STATUS_SENT), StatsFormat::kBytes, kSentFormat);
  formats_.received = CheckedFormat(ControlText(IDC_STATUS_RECEIVED), StatsFormat::kBytes, kReceivedFormat);
  formats_.duration = CheckedFormat(ControlText(IDC_STATUS_DURATION), StatsFormat::kDuration, kDurationFormat);
  if (g_wlanPresent) {
    // These two formats likewise have to be read before their labels are emptied below.
    packetsSentFormat_ = CheckedFormat(ControlText(IDC_WLAN_SENT), StatsFormat::kBytes, kPacketsSentFormat);
    packetsReceivedFormat_ =
        CheckedFormat(ControlText(IDC_WLAN_RECEIVED), StatsFormat::kBytes, kPacketsReceivedFormat);
    // No counts until the WLAN panel shows a network; its duration line is not used.
    SetText(IDC_WLAN_SENT, std::string());
    SetText(IDC_WLAN_RECEIVED, std::string());
    if (wxWindow* w = Control(IDC_WLAN_DURATION)) w->Hide();
  }
  AlignComboWithButton();

  const wxRect network = ControlRect(IDC_STATUS_NETWORK);
  const wxRect signal = ControlRect(IDC_STATUS_SIGNAL);
  // The frame runs this at every switch to the view: the logo static is made once.
  if (!logo_) {
    // The logo starts right under the signal control: with y 10 and height 39, GetBottom() is 48
    // and the logo's y is 49. It stays hidden until SetOperatorLogo has a bitmap to show.
    logo_ = new wxStaticBitmap(this, wxID_ANY, wxBitmapBundle(), wxPoint(network.x, signal.GetBottom() + 1),
                               wxSize(network.width, kLogoHeight), wxALIGN_CENTRE);
    logo_->Hide();
  }

  // The logo static has to exist by now, because RefreshAll reaches SetOperatorLogo, which does
  // nothing without it.
  RefreshAll();
  UpdateCardStatus();
  UpdateConnectionStats();
  LoadImageLists();
  if (g_wlanPresent) InitWirelessPanel();
  // Hidden rather than destroyed, so that ControlRect can still give their places.
  for (int id : {IDC_STATUS_FRAME, IDC_STATUS_WLAN_FRAME, IDC_STATUS_LINE, IDC_STATUS_WLAN_LINE})
    if (wxWindow* w = Control(id)) w->Hide();
  FillToolAreas();
  PlaceFrameFirstTime();

  Show();
  // While DUN is not initialized, a result of zero offers no wizard; RefreshAll fills the list
  // again at its first run after DUN is ready.
  if (FillConnectionList() != 0) {
    SelectCurrentConnection();
  } else if (doc_.IsDunInitialized()) {
    host_->OfferConnectionWizard();
  }
}

void StatusView::AlignComboWithButton() {
  // A combo box of the desktop may be taller than the form's row; beside the button it is
  // centred on the button's row so that it keeps clear of the lines below.
  const wxRect combo = combo_->GetRect();
  const wxRect button = button_->GetRect();
  const bool sideBySide = combo.GetRight() < button.x;
  // True when the vertical ranges of the two share at least one pixel.
  const bool sameRow = combo.y <= button.GetBottom() && button.y <= combo.GetBottom();
  // A combo box 34 high beside a button 24 high at y 50 moves to 50 + (24 - 34) / 2 = 45, so it
  // stands out by 5 above and below.
  if (sideBySide && sameRow && combo.height > button.height) combo_->Move(combo.x, button.y + (button.height - combo.height) / 2);
}

void StatusView::FillToolAreas() {
  auto toTool = [](const wxRect& r) { return ToolRect{r.x, r.y, r.width, r.height}; };
  const wxRect signal = ControlRect(IDC_STATUS_SIGNAL);
  // Only the position comes from the form; the size of this area is fixed.
  areas_[0].rect = ToolRect{signal.x, signal.y, 48, 39};
  areas_[1].rect = toTool(logo_ ? logo_->GetRect() : wxRect());
  areas_[2].rect = toTool(ControlRect(IDC_STATUS_MESSAGE_ICON));
  areas_[3].rect = toTool(ControlRect(IDC_STATUS_VOICEMAIL_ICON));
  areas_[4].rect = toTool(ControlRect(IDC_STATUS_CONNECTED_ICON));
  SetTip(0, ResText(kTipSignalId));
  if (g_wlanPresent) FillWirelessToolAreas();
}

void StatusView::PlaceFrameFirstTime() {
  const OptionsRect& stored = doc_.Options().WindowRect;
  // A stored rectangle with a positive width means that the window already has a place, so it is
  // not moved.
  if (stored.right > stored.left) return;
  wxWindow* frame = wxGetTopLevelParent(this);
  if (!frame || frame == this) return;
  const int display = wxDisplay::GetFromWindow(frame);
  // A frame that lies on no display is placed on the first one.
  const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxSize size = frame->GetSize();
  int x = 0;
  int y = 0;
  FirstFramePosition({work.x, work.y, work.width, work.height}, size.x, size.y, &x, &y);
  frame->Move(x, y);
}

// ---- refresh

void StatusView::OnUpdate() {
  // False asks for no background erase, as the paint handler covers the whole panel.
  Refresh(false);
  doc_.UpdateTrayIcon();
}

void StatusView::RefreshAll() {
  if (!created_) return;
  // firstRefresh_ lets this block run once, at the first refresh that finds DUN initialized.
  if (doc_.IsDunInitialized() && firstRefresh_ == 0) {
    firstRefresh_ = 1;
    FillConnectionList();
    SelectCurrentConnection();
    UpdateConnectButton();
  }
  // The order matters: UpdateCoverageImage needs the registrationLevel_ that UpdateRegistration
  // has just stored.
  UpdateSignalLevel();
  UpdateRegistration();
  UpdateCoverageImage();
  Refresh(false);
}

void StatusView::UpdateSignalLevel() {
  signalIndex_ = static_cast<int16_t>(SignalPictureIndex(doc_.GetCoverageState(), doc_.GetSignalBars()));
}

void StatusView::UpdateCoverageImage() {
  coverageIndex_ = static_cast<int16_t>(CoverageOverlayIndex(doc_.GetCoverageState(), registrationLevel_));
}

void StatusView::UpdateRegistration() {
  // A full mailbox outranks unread messages, and it alone sets blink_, which makes ToggleBlink
  // alternate the icon.
  if (doc_.IsSmsMailboxFull()) {
    blink_ = true;
    SetBlinkIcon(IDI_MESSAGES_FULL);
    SetTip(2, ResText(kTipMailboxFullId));
  } else {
    blink_ = false;
    const bool unread = doc_.HasUnreadMessages();
    SetBlinkIcon(unread ? IDI_NEW_MESSAGE : 0);
    SetTip(2, unread ? ResText(kTipNewMessageId) : std::string());
  }
  const bool voiceMail = doc_.GetVoiceMailIndication();
  SetIcon(IDC_STATUS_VOICEMAIL_ICON, voiceMail ? IDI_VOICEMAIL : 0);
  SetTip(3, voiceMail ? ResText(kTipVoiceMailId) : std::string());

  RegistrationInput in;
  in.coverage = doc_.GetCoverageState();
  in.radioState = doc_.GetRadioState();
  // The display name is asked for only where a row shows it (asking also stores it).
  if (in.coverage == 6 || (in.radioState == 1 && in.coverage != 2 && in.coverage != 5))
    in.displayName = doc_.OperatorNameCache().GetDisplayName();
  in.providerName = doc_.GetProviderName();
  in.providerShowsNetwork = doc_.IsProviderNamePresent();
  in.imsi = doc_.GetImsi();
  in.mccMnc = doc_.GetMccMnc();
  in.neverDisplayNoService = doc_.Config().NeverDisplayNoService;
  LoadStringList(kRegistrationTextsId, &in.texts);
  const RegistrationLines lines = ComputeRegistration(in);
  registrationLevel_ = static_cast<int16_t>(lines.level);
  // An empty name hides the logo and clears its tip.
  SetOperatorLogo(lines.logo ? lines.network : std::string());
  SetText(IDC_STATUS_NETWORK, lines.network);
  SetText(IDC_STATUS_PROVIDER, lines.provider);
  // Called last because the button depends on the level stored above.
  UpdateConnectButton();
}

// The bitmap and loadedFor are the memory of one logo control and must be passed as a set. A
// failed load is remembered as well: the same name is not looked up again until another name has
// been asked for.
bool StatusView::ShowNetworkLogo(wxStaticBitmap* logo, wxBitmap* bitmap, std::string* loadedFor,
                                 const std::string& name) {
  if (name != *loadedFor) {
    // Only a name that is safe as a file name finds a logo (LoadNetworkLogo checks it).
    *bitmap = name.empty() ? wxBitmap() : LoadNetworkLogo(name);
    *loadedFor = name;
    logo->SetBitmap(bitmap->IsOk() ? wxBitmapBundle(*bitmap) : wxBitmapBundle());
  }
  const bool show = bitmap->IsOk() && !name.empty();
  logo->Show(show);
  return show;
}

void StatusView::SetOperatorLogo(const std::string& name) {
  if (!logo_) return;
  SetTip(1, ShowNetworkLogo(logo_, &logoBitmap_, &logoName_, name) ? name : std::string());
}

void StatusView::UpdateCardStatus() {
  if (!created_) return;
  // Stored before the button update, which decides from this copy and not from the document.
  connectionState_ = static_cast<int16_t>(doc_.GetConnectionState());
  UpdateConnectButton();
  if (doc_.IsDunInitialized()) {
    SetText(IDC_STATUS_CONNECTION, doc_.GetStatusText());
    SetIcon(IDC_STATUS_CONNECTED_ICON, connectionState_ == 1 ? IDI_CONNECTED : 0);
  } else {
    SetIcon(IDC_STATUS_CONNECTED_ICON, 0);
    SetText(IDC_STATUS_CONNECTION, std::string());
  }
  // Read back from the label just set, so the tip is empty while DUN is not initialized.
  SetTip(4, ControlText(IDC_STATUS_CONNECTION));
  Refresh(false);
}

void StatusView::UpdateConnectButton() {
  if (!created_) return;
  ConnectButtonInput in;
  in.dunUp = doc_.IsDunInitialized();
  in.reconnectIntent = doc_.GetReconnectIntent();
  in.state = connectionState_;
  in.connectionSelected = IsConnectionSelected(combo_);
  in.selectedType = GetSelectedConnectionType(combo_);
  in.registrationLevel = registrationLevel_;
  in.coverage = doc_.GetCoverageState();
  in.attachGprsOnConnect = doc_.AttachGprsOnConnect();
  const ConnectButtonState state = ComputeConnectButton(in);
  // A combo box about to be disabled goes back to the document's connection, so that the locked
  // field does not show some other pick.
  if (in.dunUp && !state.comboEnabled) SelectCurrentConnection();

  std::vector<std::string> texts;
  LoadStringList(kButtonTextsId, &texts);
  const size_t index = static_cast<size_t>(state.textIndex);
  static const char* const kBuiltIn[] = {"&Connect", "&Cancel", "&Disconnect"};
  // A resource text that is absent or empty falls back to the built-in one; the remainder keeps
  // the index inside the array, so 4 would give "&Cancel".
  const std::string text = index < texts.size() && !texts[index].empty() ? texts[index] : kBuiltIn[index % 3];
  if (FromWx(button_->GetLabel()) != text) button_->SetLabel(ToWx(text));
  button_->Enable(state.buttonEnabled);
  combo_->Enable(state.comboEnabled);

  // The keyboard goes to the panel's first live control when it sits nowhere useful.
  wxWindow* focus = wxWindow::FindFocus();
  wxWindow* active = wxGetActiveWindow();
  // With no active window of this program the focus is left alone, so a refresh does not pull the
  // keyboard here.
  if (active && (focus == nullptr || focus == this)) {
    if (combo_->IsEnabled()) {
      combo_->SetFocus();
    } else if (button_->IsEnabled()) {
      button_->SetFocus();
    }
  }
}

void StatusView::OnConnect() {
  if (!created_) return;
  CEventLog* log = doc_.EventLog();
  // Rests on the same reconnect intent and state that UpdateConnectButton uses, so the action fits
  // the label on the button.
  if (ConnectButtonDisconnects(doc_.GetReconnectIntent(), connectionState_)) {
    if (doc_.Options().ConfirmDisconnect &&
        doc_.Ui().MessageBox(kConfirmDisconnectId, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      UpdateConnectButton();
      return;
    }
    // Disabled for the length of the call; UpdateConnectButton at the end sets the final state.
    button_->Enable(false);
    if (log) log->Log(LOG_USER_DISCONNECT);
    doc_.Disconnect();
  } else {
    if (!IsConnectionSelected(combo_)) {
      doc_.Ui().MessageBox(kSelectConnectionId, MB_OK);
      UpdateConnectButton();
      return;
    }
    std::string name = FromWx(combo_->GetStringSelection());
    // Drops the two-character prefix of a list entry: "  Work" becomes "Work".
    // SelectCurrentConnection puts the same prefix in front when it searches, so the two must
    // change together.
    name.erase(0, std::min<size_t>(2, name.size()));
    button_->Enable(false);
    if (log) log->LogText(LOG_USER_CONNECT, name);
    const int result = doc_.Connect(name);
    if (result == 0) {
      // Set at once so that the button update below already sees the attempt; the next
      // UpdateCardStatus replaces it with the document's own state.
      connectionState_ = 2;  // Initializing
    } else if (result != DUN_ERR_CANCELLED) {
      // A cancelled attempt stays silent; other failures bring this message and a freshly filled
      // list.
      doc_.Ui().MessageBox(kSelectConnectionId, MB_OK);
      if (FillConnectionList() != 0) SelectCurrentConnection();
    }
  }
  UpdateConnectButton();
}

// ---- statistics

void StatusView::UpdateConnectionStats() {
  if (!created_) return;
  const auto lines = StatisticsLines(doc_.GetDurationMs(), doc_.GetBytesSent(), doc_.GetBytesReceived(), formats_);
  SetText(IDC_STATUS_DURATION, lines[0]);
  SetText(IDC_STATUS_SENT, lines[1]);
  SetText(IDC_STATUS_RECEIVED, lines[2]);
}

// Borrows the duration line for a free text and empties the counts; the next UpdateConnectionStats
// writes over it.
void StatusView::SetStatisticsText(const std::string& text) {
  if (!created_) return;
  SetText(IDC_STATUS_DURATION, text);
  SetText(IDC_STATUS_SENT, std::string());
  SetText(IDC_STATUS_RECEIVED, std::string());
}

// ---- connections

int StatusView::FillConnectionList() {
  if (!created_) return 0;
  DocConnections source(doc_);
  return FillConnectionCombo(combo_, false, source, doc_.Config());
}

void StatusView::SelectCurrentConnection() {
  if (!created_) return;
  if (combo_->GetCount() == 0) FillConnectionList();
  // The whole entry is compared, blanks included; when none matches, the selection stays as it
  // was.
  const wxString wanted = ToWx("  " + doc_.GetConnectionName());
  for (unsigned i = 0; i < combo_->GetCount(); ++i) {
    if (combo_->GetString(i) == wanted) {
      // SetSelection sends no combo box event, so this does not call UpdateConnectButton again.
      if (combo_->GetSelection() != static_cast<int>(i)) combo_->SetSelection(static_cast<int>(i));
      return;
    }
  }
}

// ---- the message icon

void StatusView::SetBlinkIcon(uint32_t iconId) {
  SetIcon(IDC_STATUS_MESSAGE_ICON, iconId);
  // The host is told at every call, even when SetIcon found the icon unchanged.
  host_->SetPaneIcon(iconId);
}

void StatusView::ToggleBlink() {
  // The phase is used first and flipped afterwards: at 1 the icon shows, at the next call it is
  // cleared. The flip happens even when this view is not blinking.
  if (blink_) SetBlinkIcon(g_blinkPhase != 0 ? IDI_MESSAGES_FULL : 0);
  g_blinkPhase = g_blinkPhase != 0 ? 0 : 1;
}

}  // namespace ui
