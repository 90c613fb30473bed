// Firmware flashing through the DAL's commands: open the passthrough, download, close it,
// and the control interface answering again afterwards with the new revision.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "dal/dal.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "tests/dal/fw_fixture.h"

namespace {

std::mutex gMutex;
std::condition_variable gCv;
void Notify(DalRspEvtRecord*) { gCv.notify_all(); }

class FwCommands : public fwtest::FwTest {
 protected:
  void SetUp() override {
    FwTest::SetUp();
    ASSERT_EQ(dalOpen(Notify, "qorww_CTRL0"), 0);
  }
  void TearDown() override {
    stop_ = true;
    if (driver_.joinable()) driver_.join();
    dalClose();  // 7 when a test closed it already
    while (DalRspEvtRecord* r = dalGetRspEvt()) dalFreeRspEvt(r);
    FwTest::TearDown();
  }
  // Moves the manual clock on while a firmware step sleeps: then the write thread and the
  // read thread (which sleeps while the control interface is closed) both wait on it. While
  // the firmware only polls the card, one waits, and the clock stands still.
  void DriveClock() {
    driver_ = std::thread([this] {
      while (!stop_)
        if (clock_->WaitForWaiters(2, 10)) clock_->AdvanceToNextDeadline();
    });
  }
  // Stops the driver, then wakes the read thread from its last sleep of the closed-interface
  // time, so that it reads the re-opened control interface while the clock stands still.
  void StopClock() {
    stop_ = true;
    driver_.join();
    clock_->Advance(platform::Milliseconds(1000));
  }
  void Send(int32_t cmdId, const void* args = nullptr, size_t size = 0) {
    DalCmdRecord cmd{};
    cmd.cmdId = cmdId;
    if (args) std::memcpy(cmd.args, args, size);
    ASSERT_EQ(dalSendCmd(&cmd), 0);
  }
  // The next response with `id` (events are collected in events_); null after a bounded wait.
  // Opens the passthrough for the test image (flash type 3).
  void SendOpenPassthrough() {
    DalOpenPassthroughArgs args{};
    std::strncpy(args.imagePath, imagePath_.c_str(), sizeof args.imagePath - 1);
    std::strncpy(args.passthroughName, kPassthrough, sizeof args.passthroughName - 1);
    args.flashType = 3;
    Send(DAL_CMD_OPEN_PASSTHROUGH, &args, sizeof args);
  }
  std::unique_ptr<DalRspEvtRecord> Response(int32_t id) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::unique_lock<std::mutex> lock(gMutex);
    for (;;) {
      while (DalRspEvtRecord* r = dalGetRspEvt()) {
        auto copy = std::make_unique<DalRspEvtRecord>();
        std::memcpy(copy.get(), r, sizeof *r);
        dalFreeRspEvt(r);
        if (copy->kind == DAL_KIND_EVENT) {
          events_.push_back(*DalPayload<DalFirmwareProgress>(copy.get()));
          EXPECT_EQ(copy->id, DAL_EVT_FIRMWARE_PROGRESS);
        } else if (copy->id == id) {
          return copy;
        }
      }
      if (gCv.wait_until(lock, deadline) == std::cv_status::timeout) return nullptr;
    }
  }
  const int32_t* Words(const std::unique_ptr<DalRspEvtRecord>& r) {
    return reinterpret_cast<const int32_t*>(r->payload);
  }

  std::atomic<bool> stop_{false};
  std::thread driver_;
  std::vector<DalFirmwareProgress> events_;
};

TEST_F(FwCommands, FlashAndBackToTheControlInterface) {
  sim::SetPassthroughScript(*card_, Script());
  DriveClock();
  SendOpenPassthrough();
  auto opened = Response(DAL_RSP_OPEN_PASSTHROUGH);
  ASSERT_TRUE(opened);
  EXPECT_EQ(Words(opened)[0], 1);
  EXPECT_EQ(Words(opened)[1], 1);  // flash needed

  Send(DAL_CMD_FIRMWARE_DOWNLOAD);
  auto downloaded = Response(DAL_RSP_FIRMWARE_DOWNLOAD);
  ASSERT_TRUE(downloaded);
  EXPECT_EQ(Words(downloaded)[0], 1);

  Send(DAL_CMD_CLOSE_PASSTHROUGH);
  auto closed = Response(DAL_RSP_CLOSE_PASSTHROUGH);
  ASSERT_TRUE(closed);
  EXPECT_EQ(Words(closed)[0], 1);
  StopClock();

  ASSERT_FALSE(events_.empty());
  for (size_t i = 1; i < events_.size(); ++i) EXPECT_GE(events_[i].bytesDone, events_[i - 1].bytesDone);
  EXPECT_EQ(events_.back().bytesDone, events_.back().bytesTotal);
  EXPECT_EQ(events_.back().bytesTotal, static_cast<int32_t>(kUtilitySize + kImageSize + 98304));

  // The control interface answers again, with the flashed revision.
  Send(DAL_CMD_GET_DEV_SW_REV);
  auto rev = Response(DAL_RSP_DEV_SW_REV);
  ASSERT_TRUE(rev);
  EXPECT_STREQ(DalPayload<DalTextPayload>(rev.get())->text, "R2B00");
}

TEST_F(FwCommands, FailedDownloadStillClosesAndReopens) {
  sim::PassthroughScript s = Script();
  s.steps = {sim::PassthroughStep::Send("\x2C")};
  sim::SetPassthroughScript(*card_, s);
  DriveClock();
  SendOpenPassthrough();
  ASSERT_TRUE(Response(DAL_RSP_OPEN_PASSTHROUGH));
  Send(DAL_CMD_FIRMWARE_DOWNLOAD);
  auto downloaded = Response(DAL_RSP_FIRMWARE_DOWNLOAD);
  ASSERT_TRUE(downloaded);
  EXPECT_EQ(Words(downloaded)[0], 0);
  EXPECT_FALSE(card_->IsOpen(kPassthrough));
  Send(DAL_CMD_CLOSE_PASSTHROUGH);
  auto closed = Response(DAL_RSP_CLOSE_PASSTHROUGH);
  ASSERT_TRUE(closed);
  EXPECT_EQ(Words(closed)[0], 1);
  StopClock();
  Send(DAL_CMD_GET_DEV_SW_REV);
  auto rev = Response(DAL_RSP_DEV_SW_REV);
  ASSERT_TRUE(rev);
  EXPECT_STREQ(DalPayload<DalTextPayload>(rev.get())->text, "R1A02");
}

TEST_F(FwCommands, CloseDuringASilentDownloadEndsAtOnce) {
  sim::PassthroughScript s = Script();
  s.steps = {sim::PassthroughStep::Silence()};
  sim::SetPassthroughScript(*card_, s);
  DriveClock();
  SendOpenPassthrough();
  ASSERT_TRUE(Response(DAL_RSP_OPEN_PASSTHROUGH));
  Send(DAL_CMD_FIRMWARE_DOWNLOAD);
  ASSERT_TRUE(card_->WaitReceived(kPassthrough, "\x5A"));
  // The card says nothing more; the download waits for a code byte. The close ends it
  // without the clock reaching the byte bound.
  platform::SteadyTime before = clock_->SteadyNow();
  EXPECT_EQ(dalClose(), 0);
  EXPECT_LT(clock_->SteadyNow() - before, std::chrono::milliseconds(kFwByteTimeoutMs));
  EXPECT_FALSE(card_->IsOpen(kPassthrough));
}

}  // namespace
