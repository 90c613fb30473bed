// The main frame's part in the tests of the document on the simulated card: a main window
// that hands the link's notifications, the document's posted events and the dial-up
// layer's status to the document, and a loop that runs them as the outermost message loop
// does, moving the manual clock on over the DAL's short pauses.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "dun/dun_status.h"
#include "platform/clock.h"
#include "platform/message_target.h"

namespace doctest {

class DocFrame {
 public:
  // `doc` gives the document at each message (null: the message is dropped).
  DocFrame(platform::ManualClock& clock, std::function<CGuiDoc*()> doc) : clock_(clock), doc_(std::move(doc)) {
    target_.SetWake([this] {
      std::lock_guard<std::mutex> g(m_);
      ++posts_;
      cv_.notify_all();
    });
  }

  platform::TargetHandle Handle() { return target_.Handle(); }

  // The window's messages, then the document's queue, until `done` holds (bounded, real
  // time); an idle wait moves the clock to its next deadline when that is at most `stepMs`
  // on.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000, int stepMs = 500) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      target_.Pump();
      if (CGuiDoc* doc = doc_()) doc->ProcessEvents();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::unique_lock<std::mutex> g(m_);
      if (!cv_.wait_for(g, std::chrono::milliseconds(5), [&] { return posts_ != 0; })) {
        g.unlock();
        platform::SteadyTime next;
        if (clock_.NextDeadline(&next)) {
          const auto ahead = std::chrono::ceil<platform::Milliseconds>(next - clock_.SteadyNow());
          if (ahead.count() > 0 && ahead <= std::chrono::milliseconds(stepMs)) clock_.Advance(ahead);
        }
        continue;
      }
      posts_ = 0;
    }
  }

 private:
  platform::ManualClock& clock_;
  std::function<CGuiDoc*()> doc_;
  std::mutex m_;
  std::condition_variable cv_;
  int posts_ = 0;
  platform::MessageTarget target_{[this](const platform::Message& m) {
    CGuiDoc* doc = doc_();
    if (!doc) return;
    if (m.message == WM_DAL_NOTIFY) doc->PumpDalEvents();
    if (m.message == WM_GUIDOC_EVENT) doc->QueueEvent(static_cast<int32_t>(m.wParam));
    if (m.message == WM_DUN_NOTIFY) doc->OnDunStatus(static_cast<int>(m.lParam));
  }};
};

}  // namespace doctest
