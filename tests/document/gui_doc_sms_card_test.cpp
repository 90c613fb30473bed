// The document's SMS sending end to end: a long message goes out part by part, each answer
// sending the next; an error answer of the card is booked on the message.
#include <gtest/gtest.h>

#include <string>

#include "tests/document/sms_card_fixture.h"

using namespace smscard;

namespace {

// The service centre's number read from the card, so that a send goes out at once.
void KnowServiceCentre(CGuiDoc& gui) {
  CDalRequestList centre;
  centre.AddGet(&gui.Item(GUIDOC_ITEM_SMS_CENTRE));
  CDalDataMgr::Queue(centre);
}

TEST_F(GuiDocSmsOnCard, LongMessagesGoOutPartByPartAndMoveToSent) {
  // The first message finds no service centre yet: its get goes out, and the message as
  // soon as the number has come (without waiting for the periodic step).
  gui_->SendMessage(Outgoing(std::string(400, 'a')));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 1; }));
  EXPECT_EQ(gui_->GetServiceCenterNumber().empty(), false);
  const std::string received = card_->Received("qorww_CTRL0");
  EXPECT_EQ(SendLines(), 3);
  // Each part carries its concatenation header: reference, 3 parts, its number.
  const std::string ref = received.substr(received.find("050003") + 6, 2);
  for (const char* seq : {"0301", "0302", "0303"})
    EXPECT_NE(received.find("050003" + ref + seq), std::string::npos) << seq;
  EXPECT_EQ(gui_->UnsentFolder()->GetCount(), 0);
  EXPECT_EQ(gui_->GetFragmentInFlight(), -1);

  auto sent = OnDisk("Sent");
  ASSERT_EQ(sent->GetCount(), 1);
  EXPECT_EQ(sent->GetAt(0)->GetFragmentCount(), 3);
  EXPECT_EQ(sent->GetAt(0)->FindUnsentFragment(), -1);
  EXPECT_EQ(OnDisk("Unsent")->GetCount(), 0);

  // Seven parts, with the service centre known: out at once, whole.
  gui_->SendMessage(Outgoing(std::string(1000, 'b')));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 2; }));
  EXPECT_EQ(SendLines(), 7);
  EXPECT_EQ(OnDisk("Sent")->GetAt(1)->GetFragmentCount(), 7);
  EXPECT_EQ(OnDisk("Unsent")->GetCount(), 0);
}

TEST_F(GuiDocSmsOnCard, AnErrorAnswerIsBookedOnTheMessage) {
  options_.ShowSendErrors = 1;
  KnowServiceCentre(*gui_);
  ASSERT_TRUE(Idle());

  card_->InjectFault("+CMGS", sim::Fault::Cms(8));
  gui_->SendMessage(Outgoing("barred"));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->GetFragmentInFlight() == -1; }));
  const CSmsMessage& message = *gui_->UnsentFolder()->GetAt(0);
  EXPECT_EQ(message.GetFragment(0)->StatusText, "CMS 8 - SMS barred");
  EXPECT_EQ(message.GetAttemptsLeft(), 0);
  auto unsent = OnDisk("Unsent");
  ASSERT_EQ(unsent->GetCount(), 1);
  EXPECT_EQ(unsent->GetAt(0)->GetAttemptsLeft(), 0);
}

// A send that the card ends with a bare OK (no reference: an answer meant for an earlier
// command) sent nothing: the part fails as one without an answer and is tried again, and the
// messages behind it go out instead of waiting for good.
TEST_F(GuiDocSmsOnCard, ASendEndedByABareOkFailsAndIsTriedAgain) {
  options_.ShowSendErrors = 1;
  KnowServiceCentre(*gui_);
  ASSERT_TRUE(Idle());

  card_->InjectFault("+CMGS", sim::Fault::Lines({}).Times(1));
  gui_->SendMessage(Outgoing("lost"));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->GetFragmentInFlight() == -1; }));
  ASSERT_EQ(gui_->UnsentFolder()->GetCount(), 1);
  const CSmsMessage& lost = *gui_->UnsentFolder()->GetAt(0);
  EXPECT_NE(lost.FindUnsentFragment(), -1);
  EXPECT_EQ(lost.GetFragment(0)->StatusText, "Timeout");

  gui_->SendMessage(Outgoing("next"));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 1; }));
  gui_->ProcessSendMessageTimer();  // the frame's timer sends what waits behind a whole message
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 2; }));
  EXPECT_EQ(gui_->UnsentFolder()->GetCount(), 0);
  EXPECT_EQ(SendLines(), 3);
}

}  // namespace
