// The document under a long random session on a misbehaving simulated card: messages sent
// and arriving, the periodic steps, phone-book writes, card faults on the next command (no
// answer, ERROR, CME and CMS codes, delays, garbage) and now and then the card pulled and
// plugged in again. After every step the data manager's lists all end (completed or
// discarded: none stays stuck), and at the end the mailboxes on disk load and the document
// shuts down.
#include <random>
#include <string>

#include "document/sms_file_folder.h"
#include "sim/sim_unsolicited.h"
#include "tests/document/scenario_bench.h"

#if defined(__SANITIZE_THREAD__)
#define DOC_SOAK_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DOC_SOAK_TSAN 1
#endif
#endif

namespace {

#ifdef DOC_SOAK_TSAN
constexpr int kSteps = 300;
#else
constexpr int kSteps = 2000;
#endif

class GuiDocSoak : public doctest::ScenarioBench {
 protected:
  // Virtual time runs on to whatever the document or the card waits for next, until nothing
  // is in flight: no data manager request, no queued event, no SMS part being sent.
  bool Quiet() {
    return RunUntil(
        [&] {
          return !CDalDataMgr::IsBusy() && gdoc_->QueuedEventCount() == 0 && gdoc_->GetFragmentInFlight() == -1;
        },
        60000, 120000);
  }
  // A card pulled and plugged in again: the document ends, a new one starts on it.
  bool Replug() {
    card_->Pull();
    if (!RunUntil([&] { return gdoc_->IsTerminated(); }, 60000, 120000)) return false;
    gdoc_.reset();
    card_->ClearFaults();
    card_->Plug();
    MakeDocument();
    ui_.passwords.push_back(doctest::PasswordOk(doctest::kScenarioPin));
    ++restarts_;
    return StartToReady();
  }
  void InjectFault() {
    static const std::string_view kCommands[] = {sim::kAnyLine, "+CMGS", "+CMGR", "+CMGL", "+CPBW", "+CPBR", "+CSQ", "+CPMS"};
    const std::string_view command = kCommands[rng_() % std::size(kCommands)];
    static const int kCme[] = {3, 10, 13, 14, 100, 513};
    static const int kCms[] = {300, 321, 331, 500};
    switch (rng_() % 6) {
      case 0: card_->InjectFault(command, sim::Fault::NoAnswer().Times(1)); break;
      case 1: card_->InjectFault(command, sim::Fault::Error().Times(1)); break;
      case 2: card_->InjectFault(command, sim::Fault::Cme(kCme[rng_() % std::size(kCme)]).Times(1)); break;
      case 3: card_->InjectFault(command, sim::Fault::Cms(kCms[rng_() % std::size(kCms)]).Times(1)); break;
      case 4: card_->InjectFault(command, sim::Fault::Delay(platform::Milliseconds(2000)).Times(1)); break;
      default: card_->InjectFault(command, sim::Fault::Garbage("\r\n+XQ: ##\x01\xff\r\n").Times(1)); break;
    }
  }

  std::mt19937 rng_{20261219};
  int restarts_ = 0;
};

TEST_F(GuiDocSoak, RandomStepsWithCardFaults) {
  ASSERT_TRUE(StartToReady()) << trace_.Text();
  ASSERT_TRUE(ReadSim());
  int sent = 0, arrived = 0, entries = 0, faults = 0;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const unsigned pick = rng_() % 100;
    if (pick < 12) {
      gdoc_->SendMessage(Outgoing(pick % 2 ? doctest::kOwnNumber : "+4479111", std::string(20 + rng_() % 400, 'm')));
      ++sent;
    } else if (pick < 22) {
      sim::ReceiveMessage(*card_, "00" + sim::DeliverPdu("4479222", "soak " + std::to_string(step)));
      ++arrived;
    } else if (pick < 42) {
      gdoc_->UpdateStatusFromCard();
      gdoc_->ProcessSendMessageTimer();
    } else if (pick < 50) {
      if (CPhoneBookSim* book = gdoc_->SimPhoneBook())
        book->Append(new CPhoneBookEntry("Soak " + std::to_string(step), "+49301" + std::to_string(step)));
      ++entries;
    } else if (pick < 98) {
      InjectFault();
      ++faults;
      gdoc_->UpdateStatusFromCard();
    } else {
      ASSERT_TRUE(Replug()) << "state " << gdoc_->GetState();
    }
    ASSERT_TRUE(Quiet()) << "a list stayed busy; state " << gdoc_->GetState();
    if (gdoc_->IsTerminated()) {
      // A fault the document cannot start past ends it; the program would come back.
      gdoc_.reset();
      card_->ClearFaults();
      MakeDocument();
      ui_.passwords.push_back(doctest::PasswordOk(doctest::kScenarioPin));
      ++restarts_;
      ASSERT_TRUE(StartToReady()) << trace_.Text();
    }
  }
  card_->ClearFaults();
  for (const char* box : {"Sent", "Unsent"}) {
    CSmsFileFolder onDisk(gdoc_->GetMailboxPath(box), kSmsFolderOutgoing);
    EXPECT_TRUE(onDisk.IsValid()) << box;
  }
  ASSERT_TRUE(ShutDown()) << "state " << gdoc_->GetState();
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL);
  std::printf("document soak: %d steps, %d sent, %d arrived, %d phone-book entries, %d faults, %d restarts\n",
              kSteps, sent, arrived, entries, faults, restarts_);
}

}  // namespace
