// The firmware download against the simulated card's passthrough, on the manual clock:
// what the card receives, the progress, the results of every failure the card can report.
#include <gtest/gtest.h>

#include "sim/sim_passthrough.h"
#include "tests/dal/fw_fixture.h"

namespace {

using fwtest::FwTest;
using sim::PassthroughStep;

// Each test scripts the simulated card, opens the passthrough and runs FwDownload, then compares
// the result code, the bytes the card logged and the progress reports with what the script calls
// for. Flash carries that path: it installs the script before the open, because the open already
// talks to the card, and it needs an open that finds flashing necessary. The calls run on a second
// thread while Run moves the manual clock, so timeouts pass without real waiting. Context, card
// and clock are shared by all flashes within one test, so tests that flash in a loop depend on
// each download leaving the passthrough closed.
class FwDownloadTest : public FwTest {
 protected:
  // Opens the passthrough for flash type `type` with the card scripted by `s`, then downloads.
  int Flash(const sim::PassthroughScript& s, int32_t type = 3, const std::function<bool()>& silent = nullptr) {
    // Open gets no `silent` predicate, so the script must let the card answer the identity query;
    // otherwise the clock would stand still while the open polls.
    sim::SetPassthroughScript(*card_, s);
    int32_t verdict = -1;
    EXPECT_EQ(Open(type, imagePath_, &verdict), 0);
    EXPECT_EQ(verdict, 1);
    // Drops the reports made while opening (32768 and 65536), so that a later TakeProgress starts
    // with the download's own first entry.
    fwtest::TakeProgress();
    return Run([&] { return FwDownload(&ctx_); }, silent);
  }
  // What the card should log for one sector: the image bytes followed by one checksum byte, their
  // sum modulo 256. A 2048-byte sector is therefore 2049 bytes long here.
  std::string Sector(size_t at, size_t n) {
    std::string s = image_.substr(at, n);
    return s + static_cast<char>(fwtest::Checksum(s));
  }
  // 2500 + 5000 + 98304 = 105804; the last term is three steps of 32768, two reported by the open
  // and the third by the download.
  uint32_t Total() const { return kUtilitySize + kImageSize + 98304; }
};

TEST_F(FwDownloadTest, FullFlashChunkedSender) {
  sim::PassthroughScript s = Script();
  s.sectorSize = 2048;  // sectors 2048, 2048, 904
  EXPECT_EQ(Flash(s, 3), FW_OK);

  sim::PassthroughLog log = sim::PassthroughReceived(*card_);
  EXPECT_EQ(log.atText, "at+gmr\rat+cfun=5,1\r");
  EXPECT_EQ(log.utility, utility_);
  EXPECT_EQ(log.codeByte, 0x8B);
  EXPECT_EQ(log.startByte, 0x5A);
  // The explicit length 8 is needed because the text holds zero bytes, which would end a plain
  // literal early. The last four bytes are the image size, high byte first: 0x1388 = 5000.
  EXPECT_EQ(log.sizeAnswer, std::string("\x00\x01\x00\x00\x00\x00\x13\x88", 8));  // 5000
  ASSERT_EQ(log.sectors.size(), 3u);
  EXPECT_EQ(log.sectors[0], Sector(0, 2048));
  EXPECT_EQ(log.sectors[1], Sector(2048, 2048));
  EXPECT_EQ(log.sectors[2], Sector(4096, 904));
  EXPECT_EQ(log.acks, 3);
  EXPECT_EQ(log.unexpected, "");
  EXPECT_TRUE(log.completed);

  // Progress: download start, the utility in 1024-byte chunks, each accepted sector, the end.
  const uint32_t t = Total();
  const uint32_t base = 3 * 32768;
  EXPECT_EQ(fwtest::TakeProgress(), (std::vector<std::pair<uint32_t, uint32_t>>{
                                        {base, t},
                                        {base + 1024, t},
                                        {base + 2048, t},
                                        {base + 2500, t},
                                        {base + 2500 + 2048, t},
                                        {base + 2500 + 4096, t},
                                        {base + 2500 + 5000, t},
                                        {t, t}}));
  // The last sector already reaches the total, so the list above ends with the same pair twice:
  // once for that sector, once for the completion.
  EXPECT_EQ(base + 2500 + 5000, t);
  EXPECT_FALSE(ctx_.passthrough);  // closed and freed at the end
  EXPECT_TRUE(ctx_.image.empty());

  // The card now reports the new revision on its control interface.
  auto ctrl = platform::OpenDevice("qorww_CTRL0");
  ASSERT_TRUE(ctrl);
  EXPECT_NE(simtest::Ask(*ctrl, "AT+CGMR").find("R2B00"), std::string::npos);
}

// Flash type 1 differs from type 3 in its reset command and code byte. With the script's default
// sector size the fifth sector starts at 4096 and carries the remaining 904 bytes.
TEST_F(FwDownloadTest, FullFlashBytewiseSender) {
  EXPECT_EQ(Flash(Script(), 1), FW_OK);
  sim::PassthroughLog log = sim::PassthroughReceived(*card_);
  EXPECT_EQ(log.atText, "at+gmr\rat+cfun=213,132\r");
  EXPECT_EQ(log.codeByte, 0x90);
  ASSERT_EQ(log.sectors.size(), 5u);
  EXPECT_EQ(log.sectors[4], Sector(4096, 904));
  EXPECT_TRUE(log.completed);
}

TEST_F(FwDownloadTest, TwoResendsSendTheSameSectorThreeTimes) {
  sim::PassthroughScript s = Script();
  s.steps = {PassthroughStep::Size(),   PassthroughStep::Sector(1000), PassthroughStep::Resend(),
             PassthroughStep::Resend(), PassthroughStep::Accept(),     PassthroughStep::Sector(500),
             PassthroughStep::Accept(), PassthroughStep::Complete()};
  EXPECT_EQ(Flash(s), FW_OK);
  sim::PassthroughLog log = sim::PassthroughReceived(*card_);
  // Three sends of the first sector and one of the second. The read position moves on only when a
  // sector is accepted, so the 500-byte sector starts at 1000, not 3000.
  ASSERT_EQ(log.sectors.size(), 4u);
  EXPECT_EQ(log.sectors[0], Sector(0, 1000));
  EXPECT_EQ(log.sectors[1], Sector(0, 1000));
  EXPECT_EQ(log.sectors[2], Sector(0, 1000));
  EXPECT_EQ(log.sectors[3], Sector(1000, 500));
  auto progress = fwtest::TakeProgress();
  // Guards the unsigned `size() - 3` below, which would wrap on a shorter list.
  ASSERT_GE(progress.size(), 3u);
  // After the utility: one step of 1000, one of 500, then the jump to the total.
  const uint32_t afterUtility = 3 * 32768 + 2500;
  // Progress counts accepted bytes, not sent ones: the two repeats add nothing.
  EXPECT_EQ(progress[progress.size() - 3].first, afterUtility + 1000);
  EXPECT_EQ(progress[progress.size() - 2].first, afterUtility + 1500);
  EXPECT_EQ(progress.back().first, Total());
}

// The card completes after 1024 of 5000 image bytes. Its word decides: the result is FW_OK and the
// last report is the total.
TEST_F(FwDownloadTest, EarlyCompletionJumpsToTheTotal) {
  sim::PassthroughScript s = Script();
  s.steps = {PassthroughStep::Size(), PassthroughStep::Sector(1024), PassthroughStep::Accept(),
             PassthroughStep::AckRequest(), PassthroughStep::Complete()};
  EXPECT_EQ(Flash(s), FW_OK);
  // One acknowledgement for the accepted sector and one for the bare request.
  EXPECT_EQ(sim::PassthroughReceived(*card_).acks, 2);
  EXPECT_EQ(fwtest::TakeProgress().back(), (std::pair<uint32_t, uint32_t>{Total(), Total()}));
}

// With no earlier sector there is nothing to repeat; the resend request is passed over and the
// next sector still starts at image offset 0.
TEST_F(FwDownloadTest, ResendBeforeAnySectorSendsNothing) {
  sim::PassthroughScript s = Script();
  s.steps = {PassthroughStep::Resend(), PassthroughStep::Sector(100), PassthroughStep::Accept(),
             PassthroughStep::Complete()};
  EXPECT_EQ(Flash(s), FW_OK);
  sim::PassthroughLog log = sim::PassthroughReceived(*card_);
  ASSERT_EQ(log.sectors.size(), 1u);
  EXPECT_EQ(log.sectors[0], Sector(0, 100));
  EXPECT_EQ(log.unexpected, "");
}

TEST_F(FwDownloadTest, FailureCodesAndHandshakes) {
  struct Case {
    const char* what;
    std::function<void(sim::PassthroughScript&)> script;
    int result;
  } cases[] = {
      {"0x28", [](auto& s) { s.steps = {PassthroughStep::Size(), PassthroughStep::Send("\x28")}; }, FW_FAILED_28},
      {"0x2B", [](auto& s) { s.steps = {PassthroughStep::Send("\x2B")}; }, FW_FAILED_2B},
      {"0x2C", [](auto& s) { s.steps = {PassthroughStep::Sector(10), PassthroughStep::Send("\x2C")}; }, FW_FAILED_2C},
      {"unknown", [](auto& s) { s.steps = {PassthroughStep::Send("\x77")}; }, FW_UNKNOWN_CODE},
      {"handshake 1", [](auto& s) { s.handshake1 = 0x90; }, FW_HANDSHAKE_1},
      {"handshake 2", [](auto& s) { s.handshake2 = 0x93; }, FW_HANDSHAKE_2},
      {"reset ERROR", [](auto& s) { s.resetAnswer = "ERROR"; }, FW_RESET_ERROR},
  };
  // Every failure must release the device, both in the context and on the card, since the next
  // case opens it again with the same context.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::PassthroughScript s = Script();
    c.script(s);
    EXPECT_EQ(Flash(s), c.result);
    EXPECT_FALSE(ctx_.passthrough);
    EXPECT_FALSE(card_->IsOpen(kPassthrough));
    card_->ClearReceived();
  }
}

TEST_F(FwDownloadTest, SectorPastTheImageEndFailsUnsent) {
  // One byte too many (5001), and the largest 32-bit length, which would turn into -1 if it were
  // handled as signed.
  for (uint32_t length : {static_cast<uint32_t>(kImageSize) + 1, 0xFFFFFFFFu}) {
    sim::PassthroughScript s = Script();
    s.steps = {PassthroughStep::Size(), PassthroughStep::Sector(length)};
    EXPECT_EQ(Flash(s), FW_SECTOR_OUTSIDE);
    sim::PassthroughLog log = sim::PassthroughReceived(*card_);
    ASSERT_EQ(log.sectors.size(), 1u);
    EXPECT_EQ(log.sectors[0], "");  // not one byte of it was sent
  }
  // A sector that starts inside but runs past the end, after an accepted one.
  sim::PassthroughScript s = Script();
  // 1001 bytes would fit by themselves, but 4000 + 1001 = 5001 is one past the end, so the check
  // has to count from the current position.
  s.steps = {PassthroughStep::Sector(4000), PassthroughStep::Accept(), PassthroughStep::Sector(1001)};
  EXPECT_EQ(Flash(s), FW_SECTOR_OUTSIDE);
}

TEST_F(FwDownloadTest, SilentCardEndsEachWait) {
  struct Case {
    const char* what;
    std::function<void(sim::PassthroughScript&)> script;
    std::string silentAfter;
    int result;
  } cases[] = {
      {"code byte", [](auto& s) { s.steps = {PassthroughStep::Silence()}; }, "\x5A", FW_UNKNOWN_CODE},
      {"mid sector", [](auto& s) { s.steps = {PassthroughStep::Send(std::string("\x2E\x00\x00", 3))}; }, "\x5A",
       FW_UNKNOWN_CODE},
      {"first handshake", [](auto& s) { s.utilitySize = kUtilitySize + 1; }, "at+cfun", FW_HANDSHAKE_1},
      {"reset answer", [](auto& s) { s.resetAnswer = ""; }, "at+cfun", FW_RESET_READ_FAILED},
  };
  // `silentAfter` names the bytes after which the card goes quiet. From then on Run also advances
  // the clock while the download merely polls, which lets the bounded wait expire.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::PassthroughScript s = Script();
    c.script(s);
    // Taken before the open, so the measured time includes the opening and the steps ahead of the
    // silence; the upper limit below leaves room for them on top of the byte bound.
    platform::SteadyTime start = clock_->SteadyNow();
    EXPECT_EQ(Flash(s, 3, After(c.silentAfter)), c.result);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock_->SteadyNow() - start).count();
    EXPECT_GE(waited, kFwByteTimeoutMs);
    EXPECT_LT(waited, 4000 + 5000 + 1000 + kFwByteTimeoutMs + 5000);
    // After() searches all bytes received so far, so an earlier case's "at+cfun" must not be there
    // to set the clock running too soon.
    card_->ClearReceived();
  }
}

// A card that keeps talking without moving the download on (acknowledge requests, one after
// the other) ends it with its verdict once the byte bound has passed, long before its talk ends.
TEST_F(FwDownloadTest, ChattyCardWithoutProgressEndsAfterTheBound) {
  // Enough requests that the bound passes first. If each arriving byte restarted the wait, the
  // talk would last until Complete and the result would be FW_OK.
  constexpr int kRequests = 200000;
  sim::PassthroughScript s = Script();
  s.steps.assign(kRequests, PassthroughStep::AckRequest());
  s.steps.push_back(PassthroughStep::Complete());
  platform::SteadyTime start = clock_->SteadyNow();
  EXPECT_EQ(Flash(s, 3, After("\x5A")), FW_UNKNOWN_CODE);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock_->SteadyNow() - start).count();
  EXPECT_GE(waited, kFwByteTimeoutMs);
  sim::PassthroughLog log = sim::PassthroughReceived(*card_);
  EXPECT_LT(log.acks, kRequests);
  EXPECT_FALSE(log.completed);
}

TEST_F(FwDownloadTest, CardAlreadyInDownloadModeGetsNoResetCommand) {
  sim::PassthroughScript s = Script();
  s.startInDownloadMode = true;
  sim::SetPassthroughScript(*card_, s);
  int32_t verdict = -1;
  // The card no longer answers the identity query: verdict 2 after the bound.
  EXPECT_EQ(Run([&] { return FwOpenPassthrough(&ctx_, kPassthrough, "", 3, imagePath_.c_str(), &verdict); },
                After("at+gmr\r")),
            0);
  EXPECT_EQ(verdict, 2);
  // No identity was read, and the download below sends no reset command: `atText` stays empty and
  // the utility is the first thing the card logs.
  EXPECT_EQ(ctx_.identityRead, 0);
  // The query's bytes went to the utility phase; forget them and start the download clean.
  s.steps.clear();
  sim::SetPassthroughScript(*card_, s);
  // Calls FwDownload directly, because Flash would open again and expect verdict 1, while this
  // card gives 2.
  EXPECT_EQ(Run([&] { return FwDownload(&ctx_); }), FW_OK);
  sim::PassthroughLog log = sim::PassthroughReceived(*card_);
  EXPECT_EQ(log.atText, "");
  EXPECT_EQ(log.utility, utility_);
  EXPECT_TRUE(log.completed);
}

}  // namespace
