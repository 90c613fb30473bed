// CTrayIcon: the manager's icon in the notification area. Its picture and tip tell the
// network and connection state; a double click sends the first item of the current menu
// mode's submenu to the notification window (the main frame), a right click shows that
// submenu. The shell is reached through a TrayBackend (tray_backend.h): the desktop's tray
// where one is available, else a recording backend that keeps the calls.
#pragma once

#include <wx/icon.h>

#include <cstdint>
#include <memory>
#include <string>

class wxFrame;
class wxMenu;

namespace ui {

// The shell's operations and record flags (the Windows numbers).
enum : uint32_t {
  NIM_ADD = 0,
  NIM_MODIFY = 1,
  NIM_DELETE = 2,
};
enum : uint32_t {
  NIF_MESSAGE = 0x1,
  NIF_ICON = 0x2,
  NIF_TIP = 0x4,
};

// The tray's callback message and the two mouse messages that it acts on.
enum : uint32_t {
  WM_TRAY_NOTIFY = 0x0400 + 100,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONUP = 0x0205,
};

// Resource ids of the tray: its menu and initial tip, and its pictures.
enum : uint32_t {
  IDR_TRAYICON = 1161,
  IDI_TRAY_NO_SERVICE = 199,   // no service, start-up
  IDI_TRAY_RADIO_OFF = 200,
  IDI_TRAY_BACKGROUND = 278,   // background and closing
  IDI_TRAY_GPRS_0 = 176,       // GPRS coverage, 0 to 5 bars: 176 to 181
  IDI_TRAY_SEARCHING_0 = 193,  // searching: 193 to 198
  IDI_TRAY_OTHER_0 = 203,      // any other coverage: 203 to 208
};

// Menu modes: the submenu of the tray menu that clicks use.
enum : int {
  kTrayMenuNormal = 0,
  kTrayMenuNoCard = 1,
  kTrayMenuClosing = 2,
};

// An icon as the tray holds it: the resource it came from (0 for a picture made elsewhere)
// and the picture. Empty (no icon) when both are missing.
struct TrayIconHandle {
  uint32_t resourceId = 0;
  wxIcon picture;
  bool Empty() const { return resourceId == 0 && !picture.IsOk(); }
};

// The shell's record for one call.
struct TrayIconData {
  uint32_t size = 0;  // 488 with the new shell, 88 otherwise (the two record layouts)
  uint32_t id = 0;
  uint32_t flags = 0;
  uint32_t callbackMessage = 0;
  TrayIconHandle icon;
  std::string tip;  // UTF-8, already cut to the tip length
};

// What shows the icon: Shell_NotifyIcon and the pop-up menu of the tray.
class TrayBackend {
 public:
  using Callback = void (*)(void* context, uint32_t id, uint32_t message);

  virtual ~TrayBackend() = default;
  // Adds, modifies or deletes the icon; false when the shell refuses.
  virtual bool NotifyIcon(uint32_t operation, const TrayIconData& data) = 0;
  // Shows `menu` at the cursor with `owner` receiving its commands and update events, and
  // returns when it closes. `defaultId` is the item shown as the default.
  virtual void TrackPopupMenu(wxMenu& menu, int defaultId, wxFrame& owner) = 0;
  // True when the icon shows on the desktop; false for one that only records, where the
  // main window must stay shown, since nothing else would bring it back.
  virtual bool ShowsOnDesktop() const { return false; }
  // Where the backend delivers the icon's mouse messages (the callback message's
  // parameters: the icon id and the mouse message). Null context: none.
  void SetCallback(Callback callback, void* context) {
    callback_ = callback;
    context_ = context;
  }

 protected:
  void Deliver(uint32_t id, uint32_t message) {
    if (callback_ && context_) callback_(context_, id, message);
  }

 private:
  Callback callback_ = nullptr;
  void* context_ = nullptr;
};

class CTrayIcon {
 public:
  // `id` is the icon id, the menu and the initial tip's string id. The shell's version
  // decides the tip length (128 characters with the terminator from version 5, else 64).
  CTrayIcon(uint32_t id, std::unique_ptr<TrayBackend> backend);
  // The same with the shell version given (tests of the old shell).
  CTrayIcon(uint32_t id, std::unique_ptr<TrayBackend> backend, bool newShell);
  virtual ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // The window that receives the menu commands; null for none.
  void SetNotificationWnd(wxFrame* window) { notifyWindow_ = window; }
  wxFrame* NotificationWnd() const { return notifyWindow_; }

  // The menu mode (kTrayMenu*), written by the frame as the program starts, runs and closes.
  void SetMenuMode(int mode) { menuMode_ = mode; }
  int MenuMode() const { return menuMode_; }

  // Loads icon `resourceId` (0: no icon) and shows it, the tip unchanged.
  bool SetIcon(uint32_t resourceId);
  // The same with a new tip.
  bool SetIconTip(uint32_t resourceId, const std::string& tip);
  // Shows the icon (an empty handle removes it) with the tip when one is given; the
  // shell's result. A failed add is retried once as a modify; when the add or modify
  // still fails, the icon counts as not shown, so that the next call adds it again.
  bool SetIconHandle(const TrayIconHandle& icon, const std::string* tip);

  // The shell's callback message: passes to OnTrayNotification.
  int OnTrayCallback(uint32_t wParam, uint32_t lParam) { return OnTrayNotification(wParam, lParam); }
  // A double click or a right button release on this icon, with a notification window:
  // acts (above) and returns 1; anything else is ignored with 0.
  virtual int OnTrayNotification(uint32_t id, uint32_t message);

  // What the icon shows now.
  bool IconShown() const { return !data_.icon.Empty(); }
  const TrayIconData& Data() const { return data_; }
  // The tip length in characters, terminator included.
  int TipLength() const { return tipLength_; }
  TrayBackend& Backend() { return *backend_; }
  // The frame may hide itself to the tray only when the icon shows on the desktop.
  bool CanHideToTray() const { return backend_->ShowsOnDesktop(); }

 private:
  static void OnBackendCallback(void* self, uint32_t id, uint32_t message);

  std::unique_ptr<TrayBackend> backend_;
  TrayIconData data_;  // its icon is the one shown, empty when none is
  wxFrame* notifyWindow_ = nullptr;
  int menuMode_ = kTrayMenuNormal;
  int tipLength_ = 128;
};

// The shell's major version is 5 or more: Windows 2000 and later, and Windows Me.
bool TrayHasNewShell();

// `text` cut to at most `maxChars` characters (code points), never inside one.
std::string CutToCharacters(const std::string& text, size_t maxChars);

}  // namespace ui
