// Opening the passthrough: loading the files, the identity query and the verdict, against
// the simulated card's passthrough interface on the manual clock.
#include <gtest/gtest.h>

#include "tests/dal/fw_fixture.h"

namespace {

using fwtest::FwTest;

TEST_F(FwTest, RevisionDiffersFlashNeeded) {
  sim::SetPassthroughScript(*card_, Script());
  int32_t verdict = -1;
  EXPECT_EQ(Open(3, imagePath_, &verdict), 0);
  EXPECT_EQ(verdict, 1);
  EXPECT_EQ(ctx_.swRevision, "R1A02");
  EXPECT_EQ(ctx_.identityRead, 1);
  EXPECT_EQ(ctx_.utility.size(), kUtilitySize);
  EXPECT_EQ(ctx_.image.size(), kImageSize);
  EXPECT_EQ(card_->Received(kPassthrough), "at+gmr\r");
  const uint32_t total = kUtilitySize + kImageSize + 98304;
  EXPECT_EQ(fwtest::TakeProgress(), (std::vector<std::pair<uint32_t, uint32_t>>{{32768, total}, {65536, total}}));
}

TEST_F(FwTest, RevisionEqualButForCaseNoFlash) {
  {
    auto lock = card_->Lock();
    card_->State().identity.revision = "Version r2b00";
  }
  sim::SetPassthroughScript(*card_, Script());
  int32_t verdict = -1;
  EXPECT_EQ(Open(3, imagePath_, &verdict), 0);
  EXPECT_EQ(verdict, 0);
}

TEST_F(FwTest, EmptyImagePathAndUnknownFlashTypeLoadNothing) {
  sim::SetPassthroughScript(*card_, Script());
  int32_t verdict = -1;
  EXPECT_EQ(Open(3, "", &verdict), 0);
  EXPECT_EQ(verdict, 0);
  EXPECT_TRUE(ctx_.passthrough);
  FwClosePassthrough(&ctx_);

  verdict = -1;
  EXPECT_EQ(Open(2, imagePath_, &verdict), 0);
  EXPECT_EQ(verdict, 0);
  EXPECT_TRUE(ctx_.passthrough);  // opened, nothing loaded, nothing asked
  EXPECT_TRUE(ctx_.image.empty());
  EXPECT_TRUE(ctx_.utility.empty());
  EXPECT_EQ(card_->Received(kPassthrough), "");
  EXPECT_TRUE(fwtest::TakeProgress().empty());
}

// The flash type of an earlier open never carries over: after a full open for type 3, an
// open for an unknown type leaves no row, and a download then sends nothing.
TEST_F(FwTest, FlashTypeIsChosenAfreshAtEveryOpen) {
  sim::SetPassthroughScript(*card_, Script());
  int32_t verdict = -1;
  ASSERT_EQ(Open(3, imagePath_, &verdict), 0);
  ASSERT_NE(ctx_.flashType, nullptr);
  ASSERT_EQ(Open(2, imagePath_, &verdict), 0);
  EXPECT_EQ(ctx_.flashType, nullptr);
  card_->ClearReceived();
  EXPECT_EQ(Run([&] { return FwDownload(&ctx_); }), FW_WRITE_FAILED);
  EXPECT_EQ(card_->Received(kPassthrough), "");
}

// An image too large to load is refused as a file that cannot be loaded.
TEST_F(FwTest, ImageTooLargeIsRefused) {
  sim::SetPassthroughScript(*card_, Script());
  std::filesystem::resize_file(imagePath_, kFwMaxFileBytes + 1);  // sparse: no disk used
  int32_t verdict = -1;
  EXPECT_EQ(Open(3, imagePath_, &verdict), 8);
  EXPECT_EQ(verdict, 0);
  EXPECT_TRUE(ctx_.image.empty());
  EXPECT_TRUE(ctx_.utility.empty());
}

TEST_F(FwTest, NoPassthroughDevice) {
  int32_t verdict = -1;
  EXPECT_EQ(Run([&] { return FwOpenPassthrough(&ctx_, "qorww_NONE0", "qorww_NONE1", 3, imagePath_.c_str(), &verdict); }), 1);
  EXPECT_FALSE(ctx_.passthrough);
  // The legacy name is tried when the first one does not open.
  sim::SetPassthroughScript(*card_, Script());
  EXPECT_EQ(Run([&] { return FwOpenPassthrough(&ctx_, "qorww_NONE0", kPassthrough, 3, imagePath_.c_str(), &verdict); }), 0);
  EXPECT_EQ(verdict, 1);
}

TEST_F(FwTest, MissingUtilityOrImage) {
  sim::SetPassthroughScript(*card_, Script());
  int32_t verdict = -1;
  EXPECT_EQ(Open(1, (folder_ / "missing.img").string(), &verdict), 8);
  std::filesystem::remove(folder_ / "Intel28F320C3t.aif");
  EXPECT_EQ(Open(1, imagePath_, &verdict), 8);
  EXPECT_TRUE(ctx_.image.empty());
  EXPECT_TRUE(ctx_.utility.empty());
  Write("FlashDriver.img", "");  // empty counts as missing
  EXPECT_EQ(Open(3, imagePath_, &verdict), 8);
  EXPECT_EQ(card_->Received(kPassthrough), "");
}

TEST_F(FwTest, UtilityFoundBesideTheImageWithoutCase) {
  std::filesystem::rename(folder_ / "FlashDriver.img", folder_ / "FLASHDRIVER.IMG");
  sim::SetPassthroughScript(*card_, Script());
  int32_t verdict = -1;
  EXPECT_EQ(Open(3, imagePath_, &verdict), 0);
  EXPECT_EQ(ctx_.utility.size(), kUtilitySize);
}

TEST_F(FwTest, IdentityAnsweredWithOnlyOk) {
  sim::PassthroughScript s = Script();
  s.identityDefault = false;
  s.identityLines = {"at+gmr", "", "OK"};
  sim::SetPassthroughScript(*card_, s);
  int32_t verdict = -1;
  EXPECT_EQ(Open(3, imagePath_, &verdict), 0);
  EXPECT_EQ(verdict, 2);
  EXPECT_EQ(ctx_.identityRead, 0);
}

TEST_F(FwTest, SilentIdentityEndsAfterTenSeconds) {
  sim::PassthroughScript s = Script();
  s.identitySilent = true;
  sim::SetPassthroughScript(*card_, s);
  int32_t verdict = -1;
  platform::SteadyTime start = clock_->SteadyNow();
  EXPECT_EQ(Run([&] { return FwOpenPassthrough(&ctx_, kPassthrough, "", 3, imagePath_.c_str(), &verdict); },
                After("at+gmr\r")),
            0);
  EXPECT_EQ(verdict, 2);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock_->SteadyNow() - start).count();
  EXPECT_GE(waited, 4000 + kFwIdentityTimeoutMs);
  EXPECT_LT(waited, 4000 + kFwIdentityTimeoutMs + 5000);
}

}  // namespace
