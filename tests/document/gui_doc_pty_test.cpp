// The program's document on rv40sim's ptys: the device map sends the control and data
// interfaces to the ptys the simulator printed, and the document starts to READY over a
// real serial line discipline, sends a message to the card's own number, finds it back in
// the SIM inbox, and shuts down (real time: the simulator keeps its own clock).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_codec.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "document/sms_folder.h"
#include "document/sms_outgoing.h"
#include "dun/dun_status.h"
#include "platform/trace.h"
#include "tests/dal/rv40sim_process.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/shipped_resources.h"

namespace {

// Runs one document against a simulator process over its ptys, in real time. SetUp starts the
// simulator, writes the device map and makes the document. Messages posted to the frame's target
// wait there until RunUntil pumps them into the document, so nothing moves on unless the test
// keeps calling it. The wake callback just counts and signals under the mutex, which ends
// RunUntil's sleep early. The test starts the document to READY, reads the SIM, sends a message,
// waits for it to return and shuts down.
class GuiDocOnPty : public linktest::LinkBench {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim_.Start({}, &error)) << error;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the document is made.
    std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=" << sim_.Path("qorww_CTRL0")
                                                 << "\r\nqorww_LOG0=" << sim_.Path("qorww_LOG0") << "\r\n";
    // Both interface names are the same key of the device map, so both lead to the control pty.
    Configure(config_, "[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
                       "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.SuppressFwPrompt = 1;
    frame_.SetWake([this] {
      std::lock_guard<std::mutex> g(m_);
      ++posts_;
      cv_.notify_all();
    });
    SetMainWindow(frame_.Handle());
    gdoc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
  }
  // The document goes first, while its window and the simulator's ptys still exist; the target is
  // cleared before frame_ is destroyed with the fixture.
  void TearDown() override {
    gdoc_.reset();
    SetMainWindow(platform::kNullTarget);
    sim_.Stop();
  }
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      frame_.Pump();
      gdoc_->ProcessEvents();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::unique_lock<std::mutex> g(m_);
      // A post that arrived after Pump has already raised posts_, so the wait returns at once and
      // no wake is lost. The 20 ms cap has the condition and the deadline looked at again when
      // nothing is posted.
      cv_.wait_for(g, std::chrono::milliseconds(20), [&] { return posts_ != 0; });
      posts_ = 0;
    }
  }

  testutil::ShippedResources texts_;
  ptytest::Rv40Sim sim_;
  CModemConfig config_;
  COptions options_;
  doctest::FakeGuiDocUi ui_;
  CGuiDocPartsMaker maker_{config_, options_};
  std::mutex m_;
  std::condition_variable cv_;
  int posts_ = 0;
  // The handler uses gdoc_ unchecked, so the frame may be pumped only while a document exists. An
  // event code is just queued here; ProcessEvents, which RunUntil calls right after Pump, carries
  // it out.
  platform::MessageTarget frame_{[this](const platform::Message& m) {
    if (m.message == WM_DAL_NOTIFY) gdoc_->PumpDalEvents();
    if (m.message == WM_GUIDOC_EVENT) gdoc_->QueueEvent(static_cast<int32_t>(m.wParam));
    if (m.message == WM_DUN_NOTIFY) gdoc_->OnDunStatus(static_cast<int>(m.lParam));
  }};
  std::unique_ptr<CGuiDoc> gdoc_;
  platform::TraceCapture trace_;
};

TEST_F(GuiDocOnPty, StartsSendsAMessageBackToItselfAndShutsDown) {
  ASSERT_TRUE(gdoc_->BeginInitialize(false));
  // Termination ends the wait too, so a failed start reports its state without using up the 30
  // seconds.
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated() || gdoc_->GetState() == GUIDOC_READY; }))
      << "state " << gdoc_->GetState() << "\n" << trace_.Text();
  ASSERT_EQ(gdoc_->GetState(), GUIDOC_READY) << trace_.Text();

  gdoc_->RequestSimSlotStatus();
  gdoc_->RequestSmsConfig();
  gdoc_->RetrieveMessageData();
  auto listed = [&] { return gdoc_->GetSimMessageListState() == SMS_REQ_DONE && !CDalDataMgr::IsBusy(); };
  // Stands in for the frame's timers, up to 20 rounds of a second. RunUntil's result can be
  // dropped because the loop condition tests the same thing.
  for (int i = 0; i < 20 && !listed(); ++i) {
    gdoc_->UpdateStatusFromCard();
    gdoc_->ProcessSendMessageTimer();
    RunUntil(listed, 1000);
  }
  ASSERT_TRUE(listed()) << trace_.Text();
  CSmsFolder& inbox = *gdoc_->SimInboxFolder();
  // The SIM may already hold messages, so the arrival is judged against this count.
  const int before = inbox.GetCount();

  DalSmsParts parts{};
  ASSERT_EQ(dalSplitSmsText("over the line and back", &parts), DAL_OK);
  gdoc_->SendMessage(std::make_unique<CSmsMessage>(BuildOutgoingSmsMessage("+4917012345", parts, false, "", options_)));
  dalFreeSmsParts(&parts);
  auto back = [&] { return gdoc_->SentFolder()->GetCount() == 1 && inbox.GetCount() == before + 1; };
  for (int i = 0; i < 10 && !back(); ++i) {  // the periodic step sends once the service centre is known
    gdoc_->ProcessSendMessageTimer();
    RunUntil(back, 2000);
  }
  EXPECT_TRUE(back()) << "sent " << gdoc_->SentFolder()->GetCount() << ", inbox " << inbox.GetCount() << "\n" << trace_.Text();

  gdoc_->BeginShutdown();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated(); })) << trace_.Text();
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL) << trace_.Text();
}

}  // namespace
