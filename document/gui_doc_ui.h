// The document's port to the user interface: every call that the document, its modem link
// and its SIM toolkit engine make of the windows. The document declares it and never
// includes a GUI header; ui/ implements it over its frame, views and dialogs, and tests use
// a recording fake with scripted answers. Everything here runs on the graphical thread,
// except MainWindow, which any thread may read.
//
// The calls are grouped by the window they reach:
//   CGuiDocUi           the application and its main frame (message boxes, the modal prompts,
//                       progress, views, menu, tool bar, tray tip, timers, sound, fatal exit)
//   CStatusViewUi       the status view, while it exists
//   CMessagesViewUi     the messages view, while it exists
//   CPhoneBookViewUi    the phone-book view, while it exists
//   CLookupDialogUi     the open Lookup dialog, which registers itself with the document
//   CStkViewUi          the SIM toolkit view that registered itself with the engine
//   CProgressUi         a progress window that the document opened
#pragma once

#include <cstdint>
#include <string>
#include <string.h>
#include <utility>

#include "platform/message_target.h"

struct DalSmsRecord;
struct StkScreen;

// Message-box styles and answers (the Windows numbers).
enum : uint32_t {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_YESNO = 0x04,
  MB_ICONSTOP = 0x10,
  MB_ICONEXCLAMATION = 0x30,
};
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDYES = 6,
  IDNO = 7,
};

// Main-frame timers that the document's side sets on the frame (the WLAN radio's scan
// timer 12, IDT_WLAN_RADIO, is the radio control's: dun/wlan/wireless_ui.h).
enum : uint32_t {
  IDT_STATE_DELAY = 8,   // device-installation wait, one shot; the frame's own handler acts on it
  IDT_STK_EVENT = 10,    // SIM toolkit time-out; runs the engine's own procedure
};

// A code or password that the user typed: not copied, and wiped when it goes away (or is
// moved out).
class CSecretText {
 public:
  CSecretText() = default;
  CSecretText(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit from a typed text
  CSecretText(const CSecretText&) = delete;
  CSecretText& operator=(const CSecretText&) = delete;
  CSecretText(CSecretText&& o) noexcept : text_(o.text_) { o.Wipe(); }
  CSecretText& operator=(CSecretText&& o) noexcept {
    if (this != &o) {
      Wipe();
      text_ = o.text_;
      o.Wipe();
    }
    return *this;
  }
  ~CSecretText() { Wipe(); }

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  void Wipe() {
    if (!text_.empty()) explicit_bzero(text_.data(), text_.size());
    text_.clear();
  }

 private:
  std::string text_;
};

// What the user typed into a code prompt.
struct CPasswordAnswer {
  bool ok = false;   // OK pressed
  CSecretText code;  // digits only
};

// What the user typed into a code-change prompt: the PUK or old code, and the new code that
// the dialog has already checked against its confirmation.
struct CChangePinAnswer {
  bool ok = false;
  CSecretText oldCode;  // the PUK in PUK mode
  CSecretText newCode;
};

// What the user typed at the Connect prompt; the caller keeps the password in memory only.
struct CConnectAnswer {
  bool ok = false;
  std::string userName;
  CSecretText password;
};

// The firmware-update question: Yes or No, and the "Don't ask me this again." box, which
// counts after either button.
struct CFirmwareUpdateAnswer {
  int result = IDNO;  // IDYES or IDNO
  bool doNotAskAgain = false;
};

// A modeless progress window (DlgProgress). It belongs to the UI: Finish closes it, enables
// the main frame again, clears the owner's slot and deletes the window object.
class CProgressUi {
 public:
  virtual ~CProgressUi() = default;
  virtual void SetPos(int position, int maximum) = 0;
  virtual void Step() = 0;
  virtual void Finish() = 0;
};

class CStatusViewUi {
 public:
  virtual ~CStatusViewUi() = default;
  virtual void RefreshAll() = 0;
  virtual void UpdateCardStatus() = 0;
  // Shows the document's connection statistics.
  virtual void UpdateConnectionStats() = 0;
  // The duration line shows the text; the sent and received lines are emptied.
  virtual void SetStatisticsText(const std::string& text) = 0;
  // Recomputes the WLAN panel (returns at once in the layout without one).
  virtual void ShowWirelessState() = 0;
  // The WLAN re-evaluation timer fired: a pending access-point scan is over, the panel
  // shows its results.
  virtual void ReevaluateWirelessState() { ShowWirelessState(); }
};

class CMessagesViewUi {
 public:
  virtual ~CMessagesViewUi() = default;
  // Rewrites the row of the message at this index of the shown folder when it changed.
  virtual void RefreshMessage(int messageIndex) = 0;
  virtual void UpdateFolderLabel() = 0;
};

class CPhoneBookViewUi {
 public:
  virtual ~CPhoneBookViewUi() = default;
  virtual void UpdateCaption() = 0;
};

class CLookupDialogUi {
 public:
  virtual ~CLookupDialogUi() = default;
  virtual void FillList() = 0;
};

// The SIM toolkit view as the engine addresses it.
class CStkViewUi {
 public:
  virtual ~CStkViewUi() = default;
  // Closes the text area that waits for no answer, if one is open.
  virtual void CloseInfoArea() = 0;
  // Shows the screen now or keeps it pending; the view owns the screen from here.
  virtual void OnUpdate(StkScreen* screen) = 0;
  // Records that the main menu is current again.
  virtual void ShowMenu() = 0;
  // Drops the current input area and shows the next pending screen, if any.
  virtual void ProcessNextRecord() = 0;
  // Shows a text in an area that waits for OK.
  virtual void ShowDisplayText(const std::string& text) = 0;
};

class CGuiDocUi {
 public:
  using TimerProc = void (*)(uint32_t timerId);

  virtual ~CGuiDocUi() = default;

  // ---- the main window
  // The application's main window as a message target (kNullTarget while there is none).
  // The document's events, WM_UPDATE_ALL_VIEWS, WM_DAL_NOTIFY and WM_DUN_NOTIFY go there.
  // Any thread.
  virtual platform::TargetHandle MainWindow() = 0;
  virtual void EnableMainWindow(bool enable) = 0;
  // Activates the main window and brings it to the top and to the foreground.
  virtual void ActivateMainWindow() = 0;
  // Puts the desktop window in the foreground.
  virtual void ForegroundDesktopWindow() = 0;

  // ---- message boxes (the manager's own, modal on the main window)
  // String `stringId` with %1 = the configuration's Name and %2 = its OEM; the caption is
  // the application's title. Returns IDOK, IDCANCEL, IDYES or IDNO.
  virtual int MessageBox(uint32_t stringId, uint32_t style) = 0;
  // A text already composed; an empty caption means the application's title.
  virtual int MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) = 0;

  // ---- modal prompts
  // DlgPassword (caption, label, attempts left; below 1 shows no count), without a parent.
  virtual CPasswordAnswer DlgPassword(const std::string& caption, const std::string& label, int attempts) = 0;
  // DlgChangePin titled with string `titleId`; in PUK mode the old code is the PUK.
  virtual CChangePinAnswer DlgChangePin(uint32_t titleId, const std::string& label, bool pukMode, int attempts) = 0;
  // DlgConnect for a connection, opened with the stored user name and an empty password.
  virtual CConnectAnswer DlgConnect(const std::string& connectionName, const std::string& userName) = 0;
  virtual CFirmwareUpdateAnswer DlgFirmwareUpdate() = 0;

  // ---- progress
  // Opens a modeless DlgProgress of `steps` steps on the main window, captioned with string
  // `titleId`; *ownerSlot is cleared when the window finishes. The caller disables the main
  // window first.
  virtual CProgressUi* DlgProgress(CProgressUi** ownerSlot, int steps, uint32_t titleId) = 0;
  // CMainFrame::StepProgress: the frame's own progress window (SIM writes) takes a step.
  virtual void StepProgress() = 0;

  // ---- modeless message windows (their owner is the document)
  virtual void DlgCellBroadcast(int channel, const std::string& text) = 0;
  virtual void DlgSmsMessage(const DalSmsRecord& record) = 0;

  // ---- views: null while the view does not exist
  virtual CStatusViewUi* StatusView() = 0;
  virtual CMessagesViewUi* MessagesView() = 0;
  virtual CPhoneBookViewUi* PhoneBookView() = 0;
  virtual bool IsStatusViewActive() = 0;
  virtual bool IsMessagesViewActive() = 0;
  virtual bool IsPhoneBookViewActive() = 0;
  virtual bool IsSimToolkitViewActive() = 0;

  // ---- main frame
  // CMainFrame::UpdateTrayTip: the tray icon's picture and tooltip.
  virtual void UpdateTrayTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                             const std::string& connectionName) = 0;
  // The radio state the user wants (the frame's radio flag).
  virtual bool GetRadioWanted() = 0;
  // CMainFrame::PollCardNow: the card-present handling (leaves background operation).
  virtual void PollCardNow() = 0;
  // CMainFrame::LoadMainToolBar: the tool bar with the Online Services button.
  virtual void LoadMainToolBar() = 0;
  // The View menu (the third top-level entry): removes every item `commandId`, and appends
  // one, enabled, with the text.
  virtual void RemoveViewMenuItem(uint32_t commandId) = 0;
  virtual void AppendViewMenuItem(uint32_t commandId, const std::string& text) = 0;

  // ---- timers on the main window
  // Sets (or restarts) a timer that the frame's own timer handler serves.
  virtual bool SetTimer(uint32_t timerId, uint32_t intervalMs) = 0;
  // Sets (or restarts) a timer that runs `proc` on the graphical thread.
  virtual bool SetTimer(uint32_t timerId, uint32_t intervalMs, TimerProc proc) = 0;
  virtual bool KillTimer(uint32_t timerId) = 0;

  // ---- sound and the fatal exit
  // Plays a system sound ("Notify") asynchronously, without stopping one already playing.
  virtual void PlaySound(const std::string& soundName) = 0;
  // Ends the program in order: with `show`, string `stringId` (%1 Name, %2 OEM) and
  // "Application will exit." in a box first.
  virtual void FatalErrorExit(bool show, uint32_t stringId) = 0;
};
