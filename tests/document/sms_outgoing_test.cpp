/*
 * Checks how a text already split into parts becomes an outgoing message with one unsent fragment
 * per part. Split fills parts_, and BuildOutgoingSmsMessage combines it with the number, the
 * service centre and the options. Each build that has parts also takes the stored reference number
 * and moves it on, so builds within one test depend on those before them.
 */
#include "document/sms_outgoing.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/app_profile.h"
#include "tests/platform/registry_test_util.h"

namespace {

class SmsOutgoing : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetProfileRegistryKey("Quillon", "Kallivo"); }
  void TearDown() override {
    dalFreeSmsParts(&parts_);
    platform::SetProfileRegistryKey("", "");
  }
  // A failed ASSERT here returns from this helper only; the test itself goes on. Each test calls
  // it once, which matches the single release in TearDown.
  void Split(const std::string& text) { ASSERT_EQ(dalSplitSmsText(text.c_str(), &parts_), DAL_OK); }

  // Declared ahead of options_, so it is built first and destroyed last.
  regtest::TempRegistryHome home_;
  COptions options_;
  DalSmsParts parts_{};
};

TEST_F(SmsOutgoing, OneFragmentPerPartAllUnsent) {
  options_.SMSValidPeriod = 2;
  std::string text(400, 'a');  // 152 + 152 + 96 septets
  Split(text);
  CSmsMessage m = BuildOutgoingSmsMessage("+4917012345", parts_, true, "+4917100000", options_);
  EXPECT_EQ(m.GetRecipient(), "+4917012345");
  EXPECT_EQ(m.GetSender(), "");
  ASSERT_EQ(m.GetFragmentCount(), 3);
  std::string joined;
  for (int i = 0; i < 3; ++i) {
    const SmsFragment* f = m.GetFragment(i);
    EXPECT_EQ(f->SeqNum, i + 1);
    EXPECT_EQ(f->Id, -1);
    EXPECT_EQ(f->Status, kSmsStatusUnsent);
    EXPECT_EQ(f->StatusText, "*");
    joined += f->Body;
  }
  // No character is lost or doubled where the parts meet.
  EXPECT_EQ(joined, text);
  EXPECT_EQ(m.GetFragment(2)->Body.size(), 96u);
  EXPECT_EQ(m.GetExpectedFragments(), 3);
  EXPECT_FALSE(m.IsIncomplete());
  EXPECT_FALSE(m.IsRead());
  EXPECT_TRUE(m.IsUnsent());
  EXPECT_TRUE(m.IsNoSim());  // status report requested
  EXPECT_EQ(m.GetServiceCenterNum(), "+4917100000");
  EXPECT_EQ(m.GetValidityIndex(), 2);
  EXPECT_EQ(m.GetEncodeFormat(), kDalSmsCodingGsm);
  EXPECT_EQ(m.GetAttemptsLeft(), 5);
  EXPECT_EQ(m.GetConcatRefNum(), 0);
  // The message took 0, the value of a fresh profile, and left 1 for the next one.
  EXPECT_EQ(options_.GetConcatSmsRefNum(), 1);
}

TEST_F(SmsOutgoing, EveryMessageTakesTheNextReference) {
  Split("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // Cyrillic: UCS-2, one part
  options_.SetConcatSmsRefNum(254);
  CSmsMessage first = BuildOutgoingSmsMessage("1", parts_, false, "", options_);
  EXPECT_EQ(first.GetConcatRefNum(), 254);  // a single part takes one too
  CSmsMessage second = BuildOutgoingSmsMessage("2", parts_, false, "", options_);
  EXPECT_EQ(second.GetConcatRefNum(), 255);
  EXPECT_EQ(options_.GetConcatSmsRefNum(), 0) << "255 wraps to 0";
  CSmsMessage third = BuildOutgoingSmsMessage("3", parts_, false, "", options_);
  EXPECT_EQ(third.GetConcatRefNum(), 0);
  EXPECT_EQ(options_.GetConcatSmsRefNum(), 1);
  EXPECT_EQ(first.GetEncodeFormat(), kDalSmsCodingUcs2);
  EXPECT_EQ(first.GetFragment(0)->Body, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  EXPECT_FALSE(first.IsNoSim());
  EXPECT_EQ(first.GetServiceCenterNum(), "");  // the card's centre
  EXPECT_EQ(first.GetValidityIndex(), 4);     // the preference's default
}

TEST_F(SmsOutgoing, AStoredReferenceBeyondEightBitsIsMasked) {
  // Written straight to the profile, past the setter of options_. Masked to eight bits 0x1FF gives
  // 255, and the number after it wraps to 0.
  platform::WriteProfileInt(kOptionsSection, "ConcatSmsRefNum", 0x1FF);
  Split("hi");
  EXPECT_EQ(BuildOutgoingSmsMessage("1", parts_, false, "", options_).GetConcatRefNum(), 255);
  EXPECT_EQ(options_.GetConcatSmsRefNum(), 0);
}

TEST_F(SmsOutgoing, NoPartsNoFragmentsNoReference) {
  // An empty text gives no parts, so the reference stays unused and the stored 9 does not move.
  Split("");
  options_.SetConcatSmsRefNum(9);
  CSmsMessage m = BuildOutgoingSmsMessage("1", parts_, false, "", options_);
  EXPECT_EQ(m.GetFragmentCount(), 0);
  EXPECT_EQ(m.GetExpectedFragments(), 0);
  EXPECT_EQ(m.GetConcatRefNum(), -1);
  EXPECT_EQ(options_.GetConcatSmsRefNum(), 9);
}

}  // namespace
