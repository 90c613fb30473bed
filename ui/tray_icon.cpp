/*
 * Keeps one icon in the notification area in step with what callers ask for and turns mouse
 * messages on it into menu commands. The setters funnel into SetIconHandle, which picks the shell
 * operation from data_.icon, the shared record of what is shown, and updates that record by the
 * result. Clicks come back from the backend through the registered callback to OnTrayNotification,
 * which needs a notification window and a non-negative menu mode before it runs or shows a menu.
 */
#include "ui/tray_icon.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <utility>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "platform/os_version.h"
#include "ui/command_ids.h"
#include "ui/menu_builder.h"
#include "ui/res_icon.h"

namespace ui {

namespace {

constexpr int kTrayIconSize = 16;
constexpr uint32_t kNewShellRecordSize = 488;
constexpr uint32_t kOldShellRecordSize = 88;
constexpr int ID_FILE_RADIO = 32844;  // the main menu's radio item
constexpr int ID_TRAY_RADIO = 32886;  // the same command on the tray menu

// The check mark of the main menu's radio item onto the tray's radio item. A wx item takes
// a check only when it is made checkable, so the tray item becomes one where needed.
void CopyRadioCheck(wxMenu& tray, wxFrame& frame) {
  bool checked = false;
  if (wxMenuBar* bar = frame.GetMenuBar()) {
    wxMenuItem* main = bar->FindItem(ToWxCommandId(ID_FILE_RADIO));
    checked = main != nullptr && main->IsCheckable() && main->IsChecked();
  }
  const int id = ToWxCommandId(ID_TRAY_RADIO);
  wxMenuItem* item = tray.FindChildItem(id);
  if (item == nullptr) return;
  if (!item->IsCheckable()) {
    // An item that cannot be checked already looks unchecked, so it is replaced only when there is
    // a mark to show.
    if (!checked) return;
    size_t position = 0;
    // Position, label and enabled state are read before Destroy deletes the item, so that its
    // replacement looks the same and sits in the same place.
    tray.FindChildItem(id, &position);
    const wxString text = item->GetItemLabel();
    const bool enabled = item->IsEnabled();
    tray.Destroy(item);
    item = tray.InsertCheckItem(position, id, text);
    item->Enable(enabled);
  }
  item->Check(checked);
}

}  // namespace

bool TrayHasNewShell() {
  const std::optional<platform::OsVersion> v = platform::GetOsVersion();
  if (!v) return false;
  if (v->platform == platform::OsPlatform::kNt) return v->major >= 5;
  if (v->platform == platform::OsPlatform::kWindows9x) return v->major > 4 || v->minor >= 90;
  return false;
}

// Counts lead bytes and cuts at the one that would exceed the limit: "aé" with a limit of 1 stops
// at the first byte of "é" and gives "a".
std::string CutToCharacters(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    // A character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && chars++ == maxChars) return text.substr(0, at);
  }
  return text;
}

CTrayIcon::CTrayIcon(uint32_t id, std::unique_ptr<TrayBackend> backend)
    : CTrayIcon(id, std::move(backend), TrayHasNewShell()) {}

CTrayIcon::CTrayIcon(uint32_t id, std::unique_ptr<TrayBackend> backend, bool newShell)
    : backend_(std::move(backend)), tipLength_(newShell ? 128 : 64) {
  data_.size = newShell ? kNewShellRecordSize : kOldShellRecordSize;
  data_.id = id;
  data_.callbackMessage = WM_TRAY_NOTIFY;
  // One character is kept back for the terminator, which leaves 127 or 63 for the text.
  data_.tip = CutToCharacters(LoadResString(id), static_cast<size_t>(tipLength_ - 1));
  backend_->SetCallback(&CTrayIcon::OnBackendCallback, this);
}

CTrayIcon::~CTrayIcon() {
  // The icon is removed while the backend still exists, and the callback is then cleared because
  // it holds a raw pointer to this object.
  SetIcon(0);
  backend_->SetCallback(nullptr, nullptr);
}

void CTrayIcon::OnBackendCallback(void* self, uint32_t id, uint32_t message) {
  static_cast<CTrayIcon*>(self)->OnTrayCallback(id, message);
}

bool CTrayIcon::SetIcon(uint32_t resourceId) {
  TrayIconHandle icon;
  if (resourceId != 0) icon = {resourceId, LoadResIcon(resourceId, kTrayIconSize)};
  return SetIconHandle(icon, nullptr);
}

bool CTrayIcon::SetIconTip(uint32_t resourceId, const std::string& tip) {
  TrayIconHandle icon;
  if (resourceId != 0) icon = {resourceId, LoadResIcon(resourceId, kTrayIconSize)};
  return SetIconHandle(icon, &tip);
}

bool CTrayIcon::SetIconHandle(const TrayIconHandle& icon, const std::string* tip) {
  uint32_t operation = NIM_DELETE;
  data_.flags = 0;
  if (!icon.Empty()) {
    // Chosen before data_.icon is overwritten, since IconShown() reads that field.
    operation = IconShown() ? NIM_MODIFY : NIM_ADD;
    data_.icon = icon;
    data_.flags = NIF_ICON;
  } else if (!IconShown()) {
    // Nothing is shown, so there is nothing to delete: the backend is not called and a given tip
    // is dropped.
    return true;
  }
  if (tip) {
    data_.tip = CutToCharacters(*tip, static_cast<size_t>(tipLength_ - 1));
    data_.flags |= NIF_TIP;
  }
  if (notifyWindow_) data_.flags |= NIF_MESSAGE;

  bool ok = backend_->NotifyIcon(operation, data_);
  if (!ok && operation == NIM_ADD) {
    DebugTrace("Tray icon: the add was refused, trying a modify");
    operation = NIM_MODIFY;
    ok = backend_->NotifyIcon(operation, data_);
  }
  // A delete clears the record even when it is refused, though the refusal is still returned.
  if (operation == NIM_DELETE || !ok) data_.icon = TrayIconHandle();
  return ok;
}

int CTrayIcon::OnTrayNotification(uint32_t id, uint32_t message) {
  if (id != data_.id || (message != WM_LBUTTONDBLCLK && message != WM_RBUTTONUP) || notifyWindow_ == nullptr)
    return 0;
  wxFrame& frame = *notifyWindow_;
  if (!frame.IsShown() && frame.IsIconized()) {
    // Shown normal and hidden again, so that it leaves the minimised state.
    frame.Iconize(false);
    frame.Show();
    frame.Hide();
  }
  if (menuMode_ < 0) return 0;
  // The menu is loaded anew for each click, so the radio check has to be copied onto it every
  // time.
  std::unique_ptr<wxMenu> menu(LoadPopupMenu(data_.id, static_cast<size_t>(menuMode_)));
  if (!menu || menu->GetMenuItemCount() == 0) return 0;  // the closing mode has no items
  wxMenuItem* first = menu->FindItemByPosition(0);
  if (message == WM_LBUTTONDBLCLK) {
    if (!first->IsSeparator() && !first->IsSubMenu()) {
      wxCommandEvent command(wxEVT_MENU, first->GetId());
      command.SetEventObject(&frame);
      // The handler runs before ProcessEvent returns, while the menu is still alive.
      frame.GetEventHandler()->ProcessEvent(command);
    }
  } else {
    CopyRadioCheck(*menu, frame);
    backend_->TrackPopupMenu(*menu, first->GetId(), frame);
  }
  return 1;
}

}  // namespace ui
