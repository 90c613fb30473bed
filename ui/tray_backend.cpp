#include "ui/tray_backend.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

#include "common/debug_trace.h"
#include "ui/command_ids.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

// The notification area through wxTaskBarIcon: an icon with its tip, and the double click
// and right button release passed back as the shell's mouse messages.
class DesktopTrayBackend final : public TrayBackend {
 public:
  DesktopTrayBackend() : icon_(new wxTaskBarIcon) {
    icon_->Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { Deliver(id_, WM_LBUTTONDBLCLK); });
    icon_->Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) { Deliver(id_, WM_RBUTTONUP); });
  }
  // The toolkit's icon goes when its events are done; none reaches this object any more.
  ~DesktopTrayBackend() override {
    icon_->SetEvtHandlerEnabled(false);
    icon_->RemoveIcon();
    icon_->Destroy();
  }

  bool NotifyIcon(uint32_t operation, const TrayIconData& data) override {
    id_ = data.id;
    if (operation == NIM_DELETE) {
      shown_ = false;
      return icon_->RemoveIcon();
    }
    if (operation == NIM_ADD && shown_) return false;  // the shell refuses a second add
    if (operation == NIM_MODIFY && !shown_) return false;
    if (data.flags & NIF_ICON) picture_ = data.icon.picture.IsOk() ? data.icon.picture : BlankIcon();
    if (data.flags & NIF_TIP) tip_ = ToWx(data.tip);
    // The tip's Windows line break is a line break here.
    wxString tip = tip_;
    tip.Replace("\r\n", "\n");
    shown_ = icon_->SetIcon(wxBitmapBundle(picture_), tip);
    return shown_;
  }

  bool ShowsOnDesktop() const override { return true; }

  void TrackPopupMenu(wxMenu& menu, int, wxFrame& owner) override {
    // The owner's update events set the texts and states while the menu opens; its
    // commands go to the owner.
    owner.PopupMenu(&menu);
  }

 private:
  static wxIcon BlankIcon() {
    wxBitmap blank(16, 16, 32);
    wxIcon icon;
    icon.CopyFromBitmap(blank);
    return icon;
  }

  wxTaskBarIcon* icon_;
  wxIcon picture_;
  wxString tip_;
  uint32_t id_ = 0;
  bool shown_ = false;
};

}  // namespace

bool RecordingTrayBackend::NotifyIcon(uint32_t operation, const TrayIconData& data) {
  calls.push_back({operation, data});
  if (answers.empty()) return true;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void RecordingTrayBackend::TrackPopupMenu(wxMenu& menu, int defaultId, wxFrame& owner) {
  menu.UpdateUI(owner.GetEventHandler());  // the owner's update rules, as an open menu runs them
  Popup popup;
  popup.defaultCommand = FromWxCommandId(defaultId);
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    MenuItem shown;
    if (!item->IsSeparator()) {
      shown.command = FromWxCommandId(item->GetId());
      shown.text = FromWx(item->GetItemLabelText());
      shown.checked = item->IsCheckable() && item->IsChecked();
    }
    popup.items.push_back(shown);
  }
  popups.push_back(popup);
}

bool IsTrayAvailable() { return wxTaskBarIcon::IsAvailable(); }

std::unique_ptr<TrayBackend> MakeDesktopTrayBackend() { return std::make_unique<DesktopTrayBackend>(); }

std::unique_ptr<TrayBackend> MakeTrayBackend() {
  if (IsTrayAvailable()) return MakeDesktopTrayBackend();
  DebugTrace("Tray icon: the desktop has no notification area; the calls are recorded");
  return std::make_unique<RecordingTrayBackend>();
}

}  // namespace ui
