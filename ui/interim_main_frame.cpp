/*
 * Runs a plain window with a read-only text log and acts as the main window for the document.
 * Messages posted to its target wake the event loop, and OnMessage passes them to the document on
 * the graphical thread. SetDocument has to come before StartCard, and document notifications that
 * arrive without a document are dropped. Closing only sets a flag for the application's pump to
 * read. Timers are kept in one map by number.
 */
#include "ui/interim_main_frame.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <map>
#include <memory>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "dun/dun_status.h"
#include "ui/dlg_connect.h"
#include "ui/message_box.h"
#include "ui/res_format.h"
#include "ui/single_instance.h"
#include "ui/wx_text.h"

namespace ui {

// The timers that run a procedure on the graphical thread; the frame's own timer handler
// belongs to the real frame, so timers without a procedure only keep their number.
struct InterimMainFrame::Timers {
  // One timer number: the toolkit's timer, owned here, and the procedure it runs, or null for
  // none.
  struct Entry {
    std::unique_ptr<wxTimer> timer;
    TimerProc proc = nullptr;
  };
  // Stopped timers stay in the map, so a later SetTimer with the same number uses the same timer
  // object again.
  std::map<uint32_t, Entry> running;
};

InterimMainFrame::InterimMainFrame(const CModemConfig& config)
    : wxFrame(nullptr, wxID_ANY, ToWx(config.Title), wxDefaultPosition, wxSize(480, 240)),
      config_(config),
      target_([this](const platform::Message& m) { OnMessage(m); }),
      timers_(std::make_unique<Timers>()) {
  status_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(status_, 1, wxEXPAND);
  SetSizer(sizer);
  // Posts from any thread wake the event loop, which delivers them on this thread.
  wxWeakRef<InterimMainFrame> self(this);
  // The lambdas hold the weak reference and not `this`: it turns null when the frame is destroyed,
  // so a call still waiting in the event loop then does nothing.
  target_.SetWake([self] {
    if (wxTheApp == nullptr) return;
    wxTheApp->CallAfter([self] {
      if (self) self->target_.Pump();
    });
  });
  Bind(wxEVT_CLOSE_WINDOW, &InterimMainFrame::OnCloseWindow, this);
  // Made known last, when the wake and the close handler are in place to serve a message that
  // comes at once.
  SetMainWindow(target_.Handle());
}

InterimMainFrame::~InterimMainFrame() {
  // Withdrawn first, so that the main window's handle no longer names a frame that is being
  // destroyed.
  SetMainWindow(platform::kNullTarget);
  for (auto& [id, entry] : timers_->running) entry.timer->Stop();
}

// The result tells only whether a document is set. Whether the card opened shows in the text
// alone.
bool InterimMainFrame::StartCard(bool background) {
  if (doc_ == nullptr) return false;
  const bool opened = doc_->BeginInitialize(background);
  status_->AppendText(opened ? "Card opened.\n" : "Waiting for the card.\n");
  return true;
}

void InterimMainFrame::ShowMainWindow() {
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
}

void InterimMainFrame::OnMessage(const platform::Message& m) {
  switch (m.message) {
    case WM_GUIDOC_EVENT:
      if (doc_) doc_->QueueEvent(static_cast<int32_t>(m.wParam));
      break;
    case WM_DAL_NOTIFY:
      if (doc_) doc_->PumpDalEvents();
      break;
    case WM_DUN_NOTIFY:
      if (doc_) doc_->OnDunStatus(static_cast<int>(m.lParam));  // the status rides in lParam
      break;
    case platform::kWmCommand:
      // The command id is the low 16 bits of wParam; bits above them do not affect the comparison.
      if ((m.wParam & 0xFFFF) == ID_SHOW_MAIN_WINDOW) ShowMainWindow();
      break;
    case platform::kWmClose:
      closeRequested_ = true;
      break;
    default:
      break;
  }
}

void InterimMainFrame::OnCloseWindow(wxCloseEvent& event) {
  // The close runs from the application's pump, outside any other loop.
  closeRequested_ = true;
  // The veto keeps the window alive until the pump serves the request. Where a veto is not
  // allowed, only the flag is set.
  if (event.CanVeto()) event.Veto();
  // Without this the loop could sleep on with the flag set until some other event came.
  wxWakeUpIdle();
}

// The request goes through the queue, so CloseRequested turns true when the message is delivered,
// not during this call.
void InterimMainFrame::PostClose() { platform::PostMessage(target_.Handle(), platform::kWmClose, 0, 0); }

// The empty caption makes MessageBoxText use the configured title.
int InterimMainFrame::MessageBox(uint32_t stringId, uint32_t style) {
  return MessageBoxText(LoadConfigString(config_, stringId), std::string(), style);
}

int InterimMainFrame::MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) {
  return ShowMessageBox(this, text, caption.empty() ? config_.Title : caption, style);
}

CPasswordAnswer InterimMainFrame::DlgPassword(const std::string& caption, const std::string&, int) {
  DebugTrace("InterimMainFrame: no code prompt yet (%s)", caption.c_str());
  return {};
}

CChangePinAnswer InterimMainFrame::DlgChangePin(uint32_t titleId, const std::string&, bool, int) {
  DebugTrace("InterimMainFrame: no code change prompt yet (%u)", titleId);
  return {};
}

CConnectAnswer InterimMainFrame::DlgConnect(const std::string& connectionName, const std::string& userName) {
  return PromptConnect(this, connectionName, userName);
}

// There is no progress box: the caller gets null both as the result and in its slot, and must work
// without one. The frame is enabled whatever its state was.
CProgressUi* InterimMainFrame::DlgProgress(CProgressUi** ownerSlot, int, uint32_t) {
  if (ownerSlot) *ownerSlot = nullptr;
  Enable(true);
  return nullptr;
}

void InterimMainFrame::DlgCellBroadcast(int channel, const std::string& text) {
  status_->AppendText(ToWx("Cell broadcast " + std::to_string(channel) + ": " + text + "\n"));
}

void InterimMainFrame::UpdateTrayTip(bool radioOn, int signalBars, int, int registration, int connectionState,
                                     const std::string& connectionName) {
  SetTitle(ToWx(config_.Title + (radioOn ? "" : " (radio off)") + " - signal " + std::to_string(signalBars) +
                ", registration " + std::to_string(registration) + ", connection " +
                std::to_string(connectionState) + (connectionName.empty() ? "" : " " + connectionName)));
}

// With a null procedure the timer still runs and counts for KillTimer, but OnTimer does nothing at
// its ticks.
bool InterimMainFrame::SetTimer(uint32_t timerId, uint32_t intervalMs) {
  return SetTimer(timerId, intervalMs, nullptr);
}

// A number already in use is started again with the new interval and procedure. The handler is
// bound only when the timer is created; binding it at each call would run the procedure several
// times per tick.
bool InterimMainFrame::SetTimer(uint32_t timerId, uint32_t intervalMs, TimerProc proc) {
  auto& entry = timers_->running[timerId];
  if (!entry.timer) {
    entry.timer = std::make_unique<wxTimer>();
    entry.timer->Bind(wxEVT_TIMER, [this, timerId](wxTimerEvent&) { OnTimer(timerId); });
  }
  entry.proc = proc;
  // An interval of 0 becomes 1 ms.
  return entry.timer->Start(static_cast<int>(intervalMs == 0 ? 1 : intervalMs));
}

// False means that the number is unknown or its timer is not running. The entry is stopped but not
// erased, so a procedure can stop its own timer without destroying the object whose event is being
// handled.
bool InterimMainFrame::KillTimer(uint32_t timerId) {
  auto it = timers_->running.find(timerId);
  if (it == timers_->running.end() || !it->second.timer->IsRunning()) return false;
  it->second.timer->Stop();
  return true;
}

void InterimMainFrame::OnTimer(uint32_t timerId) {
  // Looked up at each tick, so the procedure set last is the one that runs.
  auto it = timers_->running.find(timerId);
  if (it != timers_->running.end() && it->second.proc) it->second.proc(timerId);
}

// The ui:: prefix is needed: without it the name would find this method and not the free function.
void InterimMainFrame::FatalErrorExit(bool show, uint32_t stringId) { ui::FatalErrorExit(*this, config_, show, stringId); }

}  // namespace ui
