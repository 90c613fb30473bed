// InterimMainFrame: a plain frame that stands in for the main frame until the real one,
// with its views, tray icon and card handling, takes its place. It is the window the
// document talks to: its message target takes the document's events, the DAL's and the
// dial-up layer's notifications and the other instances' ID_SHOW_MAIN_WINDOW, and it
// answers the document's calls with simple boxes or nothing at all.
#pragma once

#include <wx/frame.h>

#include <memory>
#include <string>

#include "document/gui_doc_ui.h"
#include "platform/message_target.h"
#include "ui/fatal_exit.h"

class CGuiDoc;
class wxTextCtrl;
class CModemConfig;

namespace ui {

class InterimMainFrame : public wxFrame, public CGuiDocUi, public FatalExitFrame {
 public:
  explicit InterimMainFrame(const CModemConfig& config);
  ~InterimMainFrame() override;

  void SetDocument(CGuiDoc* doc) { doc_ = doc; }
  // The close request that the application's pump serves at nesting level 0.
  bool CloseRequested() const { return closeRequested_; }
  // Starts the card (in the background: only waits for it); false when the card did not
  // open. The stand-in keeps the program up either way.
  bool StartCard(bool background);
  // Shows, restores and raises the window (ID_SHOW_MAIN_WINDOW).
  void ShowMainWindow();
  // Delivers the messages queued for the frame now (the toolkit's wake does it otherwise).
  int PumpMessages() { return target_.Pump(); }

  // CGuiDocUi
  platform::TargetHandle MainWindow() override { return target_.Handle(); }
  void EnableMainWindow(bool enable) override { Enable(enable); }
  void ActivateMainWindow() override { ShowMainWindow(); }
  void ForegroundDesktopWindow() override {}
  int MessageBox(uint32_t stringId, uint32_t style) override;
  int MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) override;
  CPasswordAnswer DlgPassword(const std::string& caption, const std::string& label, int attempts) override;
  CChangePinAnswer DlgChangePin(uint32_t titleId, const std::string& label, bool pukMode, int attempts) override;
  CConnectAnswer DlgConnect(const std::string& connectionName, const std::string& userName) override;
  CFirmwareUpdateAnswer DlgFirmwareUpdate() override { return {}; }
  CProgressUi* DlgProgress(CProgressUi** ownerSlot, int steps, uint32_t titleId) override;
  void StepProgress() override {}
  void DlgCellBroadcast(int channel, const std::string& text) override;
  void DlgSmsMessage(const DalSmsRecord&) override {}
  CStatusViewUi* StatusView() override { return nullptr; }
  CMessagesViewUi* MessagesView() override { return nullptr; }
  CPhoneBookViewUi* PhoneBookView() override { return nullptr; }
  bool IsStatusViewActive() override { return false; }
  bool IsMessagesViewActive() override { return false; }
  bool IsPhoneBookViewActive() override { return false; }
  bool IsSimToolkitViewActive() override { return false; }
  void UpdateTrayTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                     const std::string& connectionName) override;
  bool GetRadioWanted() override { return true; }
  void PollCardNow() override {}
  void LoadMainToolBar() override {}
  void RemoveViewMenuItem(uint32_t) override {}
  void AppendViewMenuItem(uint32_t, const std::string&) override {}
  bool SetTimer(uint32_t timerId, uint32_t intervalMs) override;
  bool SetTimer(uint32_t timerId, uint32_t intervalMs, TimerProc proc) override;
  bool KillTimer(uint32_t timerId) override;
  void PlaySound(const std::string&) override { wxBell(); }
  void FatalErrorExit(bool show, uint32_t stringId) override;

  // FatalExitFrame
  void SetForcedClose() override { forcedClose_ = true; }
  void PostClose() override;
  wxWindow* BoxParent() override { return this; }

 private:
  void OnMessage(const platform::Message& message);
  void OnCloseWindow(wxCloseEvent& event);
  void OnTimer(uint32_t timerId);

  const CModemConfig& config_;
  CGuiDoc* doc_ = nullptr;
  platform::MessageTarget target_;
  wxTextCtrl* status_ = nullptr;
  bool closeRequested_ = false;
  bool forcedClose_ = false;
  struct Timers;
  std::unique_ptr<Timers> timers_;
};

}  // namespace ui
