// A recording fake of the document's UI port with scripted answers, for every test of the
// document's side. Each call appends one line to `calls` (prompts record what they were
// asked, never what is typed); answers come from the scripted queues, else a default:
//   message boxes   `boxAnswers` (else IDOK for OK boxes, IDYES for Yes/No ones)
//   DlgPassword     `passwords` (else Cancel)        DlgChangePin  `changePins` (else Cancel)
//   DlgConnect      `connects` (else Cancel)         DlgFirmwareUpdate `firmwareAnswers` (else No)
// Views exist while their flags say so; the main window is a real message target whose
// messages the test reads with Posted() (set `hasMainWindow` false for none). Timers are
// recorded and kept: Fire(id) runs a timer set with a procedure. A progress window records
// its steps and, at Finish, clears its owner's slot as the real one does.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_sms_record.h"
#include "document/gui_doc_ui.h"
#include "platform/message_target.h"

namespace doctest {

class FakeGuiDocUi final : public CGuiDocUi {
 public:
  FakeGuiDocUi() : window_([this](const platform::Message& m) { posted_.push_back(m); }) {}

  // ---- what the test scripts
  std::deque<int> boxAnswers;
  std::deque<CPasswordAnswer> passwords;
  std::deque<CChangePinAnswer> changePins;
  std::deque<CConnectAnswer> connects;
  std::deque<CFirmwareUpdateAnswer> firmwareAnswers;
  bool hasMainWindow = true;
  bool hasStatusView = false, hasMessagesView = false, hasPhoneBookView = false;
  bool statusViewActive = false, messagesViewActive = false, phoneBookViewActive = false, stkViewActive = false;
  bool radioWanted = true;
  // Runs while a composed box is open, as the box's own message loop runs what arrives.
  std::function<void()> whileTextBoxOpen;

  // ---- what the test reads
  std::vector<std::string> calls;
  // Messages posted to the main window so far (pumped on the calling thread).
  std::vector<platform::Message> Posted() {
    window_.Pump();
    return posted_;
  }
  struct Timer {
    uint32_t intervalMs;
    TimerProc proc;  // null: the frame's own handler
  };
  std::map<uint32_t, Timer> timers;  // the timers set now
  bool Fire(uint32_t id) {
    auto it = timers.find(id);
    if (it == timers.end() || !it->second.proc) return false;
    it->second.proc(id);
    return true;
  }
  bool Called(const std::string& line) const {
    for (const std::string& c : calls)
      if (c == line) return true;
    return false;
  }

  // ---- the port
  platform::TargetHandle MainWindow() override { return hasMainWindow ? window_.Handle() : platform::kNullTarget; }
  void EnableMainWindow(bool enable) override { Log("EnableMainWindow " + Flag(enable)); }
  void ActivateMainWindow() override { Log("ActivateMainWindow"); }
  void ForegroundDesktopWindow() override { Log("ForegroundDesktopWindow"); }

  int MessageBox(uint32_t stringId, uint32_t style) override {
    Log("MessageBox " + std::to_string(stringId) + " " + std::to_string(style));
    return BoxAnswer(style);
  }
  int MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) override {
    Log("MessageBoxText " + text + " | " + caption + " | " + std::to_string(style));
    if (whileTextBoxOpen) whileTextBoxOpen();
    return BoxAnswer(style);
  }

  CPasswordAnswer DlgPassword(const std::string& caption, const std::string& label, int attempts) override {
    Log("DlgPassword " + caption + " | " + label + " | " + std::to_string(attempts));
    return Next(passwords);
  }
  CChangePinAnswer DlgChangePin(uint32_t titleId, const std::string& label, bool pukMode, int attempts) override {
    Log("DlgChangePin " + std::to_string(titleId) + " | " + label + " | " + Flag(pukMode) + " | " +
        std::to_string(attempts));
    return Next(changePins);
  }
  CConnectAnswer DlgConnect(const std::string& connectionName, const std::string& userName) override {
    Log("DlgConnect " + connectionName + " | " + userName);
    return Next(connects);
  }
  CFirmwareUpdateAnswer DlgFirmwareUpdate() override {
    Log("DlgFirmwareUpdate");
    if (firmwareAnswers.empty()) return {};
    CFirmwareUpdateAnswer a = firmwareAnswers.front();
    firmwareAnswers.pop_front();
    return a;
  }

  class Progress final : public CProgressUi {
   public:
    Progress(FakeGuiDocUi& ui, CProgressUi** slot, int steps) : ui_(ui), slot_(slot), steps_(steps) {}
    void SetPos(int position, int maximum) override {
      ui_.Log("Progress.SetPos " + std::to_string(position) + " " + std::to_string(maximum));
    }
    void Step() override {
      ui_.Log("Progress.Step");
      if (++done_ >= steps_) Finish();
    }
    void Finish() override {
      ui_.Log("Progress.Finish");
      ui_.EnableMainWindow(true);
      if (slot_) *slot_ = nullptr;
      ui_.progress_.reset();  // deletes this window, as the real one deletes itself
    }

   private:
    FakeGuiDocUi& ui_;
    CProgressUi** slot_;
    int steps_;
    int done_ = 0;
  };
  CProgressUi* DlgProgress(CProgressUi** ownerSlot, int steps, uint32_t titleId) override {
    Log("DlgProgress " + std::to_string(steps) + " " + std::to_string(titleId));
    progress_ = std::make_unique<Progress>(*this, ownerSlot, steps);
    return progress_.get();
  }
  CProgressUi* OpenProgress() { return progress_.get(); }
  void StepProgress() override { Log("StepProgress"); }

  void DlgCellBroadcast(int channel, const std::string& text) override {
    Log("DlgCellBroadcast " + std::to_string(channel) + " | " + text);
  }
  void DlgSmsMessage(const DalSmsRecord& record) override { Log(std::string("DlgSmsMessage ") + record.originator); }

  struct StatusView final : CStatusViewUi {
    explicit StatusView(FakeGuiDocUi& u) : ui(u) {}
    void RefreshAll() override { ui.Log("StatusView.RefreshAll"); }
    void UpdateCardStatus() override { ui.Log("StatusView.UpdateCardStatus"); }
    void SetStatisticsText(const std::string& text) override { ui.Log("StatusView.SetStatisticsText " + text); }
    void ShowWirelessState() override { ui.Log("StatusView.ShowWirelessState"); }
    void UpdateConnectionStats() override { ui.Log("StatusView.UpdateConnectionStats"); }
    FakeGuiDocUi& ui;
  };
  struct MessagesView final : CMessagesViewUi {
    explicit MessagesView(FakeGuiDocUi& u) : ui(u) {}
    void RefreshMessage(int index) override { ui.Log("MessagesView.RefreshMessage " + std::to_string(index)); }
    void UpdateFolderLabel() override { ui.Log("MessagesView.UpdateFolderLabel"); }
    FakeGuiDocUi& ui;
  };
  struct PhoneBookView final : CPhoneBookViewUi {
    explicit PhoneBookView(FakeGuiDocUi& u) : ui(u) {}
    void UpdateCaption() override { ui.Log("PhoneBookView.UpdateCaption"); }
    FakeGuiDocUi& ui;
  };
  struct LookupDialog final : CLookupDialogUi {
    explicit LookupDialog(FakeGuiDocUi& u) : ui(u) {}
    void FillList() override { ui.Log("DlgLookup.FillList"); }
    FakeGuiDocUi& ui;
  };
  // The SIM toolkit view; the screens it is handed are kept (owned by the test).
  struct StkView final : CStkViewUi {
    explicit StkView(FakeGuiDocUi& u) : ui(u) {}
    void CloseInfoArea() override { ui.Log("StkView.CloseInfoArea"); }
    void OnUpdate(StkScreen* screen) override {
      ui.Log("StkView.OnUpdate");
      screens.push_back(screen);
    }
    void ShowMenu() override { ui.Log("StkView.ShowMenu"); }
    void ProcessNextRecord() override { ui.Log("StkView.ProcessNextRecord"); }
    void ShowDisplayText(const std::string& text) override { ui.Log("StkView.ShowDisplayText " + text); }
    FakeGuiDocUi& ui;
    std::vector<StkScreen*> screens;
  };
  StatusView statusView{*this};
  MessagesView messagesView{*this};
  PhoneBookView phoneBookView{*this};
  LookupDialog lookupDialog{*this};
  StkView stkView{*this};

  CStatusViewUi* StatusView() override { return hasStatusView ? &statusView : nullptr; }
  CMessagesViewUi* MessagesView() override { return hasMessagesView ? &messagesView : nullptr; }
  CPhoneBookViewUi* PhoneBookView() override { return hasPhoneBookView ? &phoneBookView : nullptr; }
  bool IsStatusViewActive() override { return statusViewActive; }
  bool IsMessagesViewActive() override { return messagesViewActive; }
  bool IsPhoneBookViewActive() override { return phoneBookViewActive; }
  bool IsSimToolkitViewActive() override { return stkViewActive; }

  void UpdateTrayTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                     const std::string& connectionName) override {
    Log("UpdateTrayTip " + Flag(radioOn) + " " + std::to_string(signalBars) + " " + std::to_string(coverage) + " " +
        std::to_string(registration) + " " + std::to_string(connectionState) + " " + connectionName);
  }
  bool GetRadioWanted() override { return radioWanted; }
  void PollCardNow() override { Log("PollCardNow"); }
  void LoadMainToolBar() override { Log("LoadMainToolBar"); }
  void RemoveViewMenuItem(uint32_t commandId) override { Log("RemoveViewMenuItem " + std::to_string(commandId)); }
  void AppendViewMenuItem(uint32_t commandId, const std::string& text) override {
    Log("AppendViewMenuItem " + std::to_string(commandId) + " " + text);
  }

  bool SetTimer(uint32_t timerId, uint32_t intervalMs) override { return PutTimer(timerId, intervalMs, nullptr); }
  bool SetTimer(uint32_t timerId, uint32_t intervalMs, TimerProc proc) override {
    return proc && PutTimer(timerId, intervalMs, proc);
  }
  bool KillTimer(uint32_t timerId) override {
    Log("KillTimer " + std::to_string(timerId));
    return timers.erase(timerId) != 0;
  }

  void PlaySound(const std::string& soundName) override { Log("PlaySound " + soundName); }
  void FatalErrorExit(bool show, uint32_t stringId) override {
    Log("FatalErrorExit " + Flag(show) + " " + std::to_string(stringId));
  }

  void Log(const std::string& line) { calls.push_back(line); }

 private:
  static std::string Flag(bool b) { return b ? "1" : "0"; }
  int BoxAnswer(uint32_t style) {
    if (!boxAnswers.empty()) {
      const int a = boxAnswers.front();
      boxAnswers.pop_front();
      return a;
    }
    return (style & 0x0F) == MB_YESNO ? IDYES : IDOK;
  }
  template <class T>
  static T Next(std::deque<T>& queue) {
    if (queue.empty()) return T{};
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
  bool PutTimer(uint32_t id, uint32_t intervalMs, TimerProc proc) {
    Log("SetTimer " + std::to_string(id) + " " + std::to_string(intervalMs));
    timers[id] = {intervalMs, proc};
    return true;
  }

  platform::MessageTarget window_;
  std::vector<platform::Message> posted_;
  std::unique_ptr<Progress> progress_;
};

// Scripted answers for the prompts (the codes are the fake user's typing).
inline CPasswordAnswer PasswordOk(const std::string& code) { return {true, code}; }
inline CChangePinAnswer ChangePinOk(const std::string& oldCode, const std::string& newCode) {
  return {true, oldCode, newCode};
}
inline CConnectAnswer ConnectOk(const std::string& user, const std::string& password) { return {true, user, password}; }

}  // namespace doctest
