// One document through a working session on the simulated card, as the frame drives it:
// the PIN typed to READY, a message of three parts sent to the card's own number and
// received back through the network's loop, a class-0 message shown, an entry added to
// the SIM phone book and read back, the shutdown; and the card pulled in
// the middle of each step (no hang, no crash, the mailboxes on disk still load).
#include <functional>
#include <string>
#include <vector>

#include "document/sms_file_folder.h"
#include "sim/sim_unsolicited.h"
#include "tests/document/scenario_bench.h"

namespace {

using GuiDocScenario = doctest::ScenarioBench;
using doctest::kOwnNumber;
constexpr const char* kPin = doctest::kScenarioPin;

TEST_F(GuiDocScenario, ASessionFromThePinToTheShutdown) {
  ASSERT_TRUE(StartToReady()) << "state " << gdoc_->GetState() << "\n" << trace_.Text();
  ASSERT_TRUE(ReadSim()) << trace_.Text();
  CSmsFolder& inbox = *gdoc_->SimInboxFolder();
  const int inboxBefore = inbox.GetCount();

  // Three parts out, three parts back, joined into one message.
  std::string text;
  for (int i = 0; text.size() < 400; ++i) text += "part of a long message " + std::to_string(i) + ". ";
  gdoc_->SendMessage(Outgoing(kOwnNumber, text));
  auto back = [&] { return gdoc_->SentFolder()->GetCount() == 1 && InboxMessage(text) != nullptr; };
  // The frame's SMS timer sends once the service centre is known (its get may still be out).
  for (int i = 0; i < 10 && !back(); ++i) {
    gdoc_->ProcessSendMessageTimer();
    RunUntil([&] { return !CDalDataMgr::IsBusy() && back(); }, 3000);
  }
  ASSERT_TRUE(back())
      << "sent " << gdoc_->SentFolder()->GetCount() << ", inbox " << inbox.GetCount();
  EXPECT_EQ(gdoc_->SentFolder()->GetAt(0)->GetFragmentCount(), 3);
  EXPECT_EQ(InboxMessage(text)->GetFragmentCount(), 3);
  EXPECT_EQ(inbox.GetCount(), inboxBefore + 1);
  EXPECT_EQ(gdoc_->UnsentFolder()->GetCount(), 0);
  EXPECT_EQ(CSmsFileFolder(gdoc_->GetMailboxPath("Sent"), kSmsFolderOutgoing).GetCount(), 1);

  // A class-0 message goes straight to its window.
  ui_.calls.clear();
  const std::string flash = "00" "04" "0A919471103254" "00" "10" "21101231540040" "05" "E8329BFD06";
  sim::SendDirectMessage(*card_, flash);
  ASSERT_TRUE(RunUntil([&] { return ui_.Called("DlgSmsMessage +4917012345"); }, 10000))
      << ::testing::PrintToString(ui_.calls);

  // An entry on the SIM, then the book read again from the card.
  ASSERT_TRUE(gdoc_->SimPhoneBook()->Append(new CPhoneBookEntry("Scenario", "+4930123456")));
  ASSERT_TRUE(Settle());
  gdoc_->ResetPhonebookMem();
  ASSERT_TRUE(ReadSim()) << trace_.Text();
  EXPECT_EQ(SimEntries("Scenario"), 1);

  ASSERT_TRUE(ShutDown()) << trace_.Text();
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL) << trace_.Text();
  EXPECT_FALSE(trace_.Contains(kPin));
}

// The card goes in the middle of a step: the document ends, never stuck in a list, and a
// new one on the card plugged in again finds what was saved.
TEST_F(GuiDocScenario, ACardPulledInTheMiddleOfEachStep) {
  struct Step {
    const char* name;
    std::function<void()> begin;
  };
  const std::vector<Step> steps = {
      {"idle", [] {}},
      {"send", [this] { gdoc_->SendMessage(Outgoing(kOwnNumber, std::string(300, 'x'))); }},
      {"read", [this] {
         gdoc_->ResetPhonebookMem();
         gdoc_->ProcessSendMessageTimer();
       }},
      {"phone book", [this] { gdoc_->SimPhoneBook()->Append(new CPhoneBookEntry("Pulled", "+4930999")); }},
  };
  ASSERT_TRUE(StartToReady()) << trace_.Text();
  ASSERT_TRUE(ReadSim());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.begin();
    card_->Pull();
    // The DAL sees the card go; the document drops what it asked for and ends (the frame
    // then closes the program, which comes back with a new document once the card is in).
    ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated(); }, 30000)) << "state " << gdoc_->GetState();
    EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NO_CARD);
    EXPECT_TRUE(RunUntil([] { return !CDalDataMgr::IsBusy(); }, 10000)) << "a list stayed busy";
    const int unsent = gdoc_->UnsentFolder()->GetCount();
    gdoc_.reset();
    card_->Plug();
    MakeDocument();
    ui_.passwords.push_back(doctest::PasswordOk(kPin));
    ASSERT_TRUE(StartToReady()) << "state " << gdoc_->GetState() << "\n" << trace_.Text();
    EXPECT_EQ(gdoc_->UnsentFolder()->GetCount(), unsent);  // what was saved came back
    ASSERT_TRUE(ReadSim());
  }
  ASSERT_TRUE(ShutDown());
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL);
}

}  // namespace
