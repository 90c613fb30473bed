// The DAL core against a bare card end: send results, life cycle, suspend and close.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_core_ioctl.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "tests/dal/pair_card.h"

using namespace dal_test;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

class DalCore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dalOpen(CountingNotify, kCtrl), DAL_OK); }
  void TearDown() override {
    dalClose();
    TakeAll();
  }
  platform::ScopedManualClock clock_;
  PairCard card_;
};

TEST_F(DalCore, SendRefusesBadIdsAndClassWords) {
  DalCmdRecord bad = Cmd(-1);
  EXPECT_EQ(dalSendCmd(&bad), DAL_ERR_BAD_COMMAND);
  bad = Cmd(96);
  EXPECT_EQ(dalSendCmd(&bad), DAL_ERR_BAD_COMMAND);
  DalCmdRecord cls = Cmd(DAL_CMD_NOP, 4);
  EXPECT_EQ(dalSendCmd(&cls), DAL_ERR_CLASS_WORD);

  // Class -1 is accepted and dropped unsent: the NOP behind it is the first thing written.
  DalCmdRecord dropped = Cmd(DAL_CMD_GET_OP_STATE, -1);
  EXPECT_EQ(dalSendCmd(&dropped), DAL_OK);
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT\r\n"));
  card_.Send(kCtrl, "\r\nOK\r\n");
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)});
  EXPECT_EQ(card_.Received(kCtrl), "AT\r\n");
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(DalCore, ImmediateDriverControls) {
  card_.SetIoctlHandler([](const std::string&, uint32_t code, const std::string&, std::string*) {
    return code != IOCTL_RV40_RESET_CARD;  // the driver refuses the reset
  });
  platform::TraceCapture trace;
  DalCmdRecord reset = Cmd(DAL_CMD_RESET_CARD);
  EXPECT_EQ(dalSendCmd(&reset), DAL_ERR_BAD_COMMAND);
  EXPECT_TRUE(trace.Contains("cmdId = 80, IOCTL_RV40_RESET_CARD"));

  uint32_t before = dalGetGprsRequestCount();
  DalCmdRecord disconnect = Cmd(DAL_CMD_GPRS_DISCONNECT);
  EXPECT_EQ(dalSendCmd(&disconnect), DAL_OK);
  EXPECT_EQ(dalGetGprsRequestCount(), before + 1);
  DalCmdRecord download = Cmd(DAL_CMD_SET_DOWNLOAD_MODE);
  EXPECT_EQ(dalSendCmd(&download), DAL_OK);

  std::vector<uint32_t> codes;
  for (auto& c : card_.Ioctls()) codes.push_back(c.code);
  EXPECT_EQ(codes, (std::vector<uint32_t>{IOCTL_RV40_RESET_CARD, IOCTL_RV40_GPRS_DISCONNECT,
                                           IOCTL_RV40_SET_DOWNLOAD_MODE}));
  // Nothing was queued and nothing is answered.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(TakeAll().empty());
  EXPECT_EQ(card_.Received(kCtrl), "");
}

TEST_F(DalCore, SuspendEndsTheCommandInFlightAndAnswersTheRestUnwritten) {
  DalCmdRecord list = Cmd(DAL_CMD_GET_OPERATOR_LIST);
  ASSERT_EQ(dalSendCmd(&list), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT+COPN\r\n"));
  ASSERT_TRUE(clock_->WaitForWaiters(1));
  EXPECT_EQ(dalSuspend(), DAL_OK);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_GET_OPERATOR_LIST)});

  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_NOP)});
  EXPECT_EQ(card_.Received(kCtrl), "AT+COPN\r\n");
  EXPECT_EQ(dalResume(), DAL_OK);
}

TEST_F(DalCore, CloseDuringALongWaitReturnsPromptlyWithoutATimeOut) {
  const int blocksBefore = dalLiveBlocks();
  // A record taken before the close stays valid after it.
  const int notifiedAtStart = Notified().load();
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT\r\n"));
  card_.Send(kCtrl, "OK\r\n");
  DalRspEvtRecord* kept = nullptr;
  for (int i = 0; i < 5000 && !kept; ++i) {
    kept = dalGetRspEvt();
    if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(kept, nullptr);
  // The notice of that record comes after it is queued, so it may still be on its way.
  for (int i = 0; i < 5000 && Notified().load() == notifiedAtStart; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(Notified().load(), notifiedAtStart);

  DalCmdRecord list = Cmd(DAL_CMD_GET_OPERATOR_LIST);  // waits up to 400 s
  ASSERT_EQ(dalSendCmd(&list), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT+COPN\r\n"));
  ASSERT_TRUE(clock_->WaitForWaiters(1));
  int notifiedBefore = Notified().load();
  auto start = std::chrono::steady_clock::now();
  // Far below the command's 400 s: the close does not wait the command out (a loaded
  // machine may still take a moment to join the threads).
  EXPECT_EQ(dalClose(), DAL_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(Notified().load(), notifiedBefore);  // no time-out record was queued
  EXPECT_EQ(dalGetRspEvt(), nullptr);

  EXPECT_EQ(kept->kind, DAL_KIND_RESPONSE);
  EXPECT_EQ(kept->id, DAL_RSP_CMD_COMPLETE);
  // The close freed everything but the record the client holds.
  EXPECT_EQ(dalLiveBlocks(), blocksBefore + 1);
  EXPECT_EQ(dalFreeRspEvt(kept), DAL_OK);
  EXPECT_EQ(dalLiveBlocks(), blocksBefore);
  EXPECT_FALSE(card_.IsOpen(kCtrl));
  EXPECT_EQ(dalCmdQueueEmpty(), 1);
}

TEST_F(DalCore, OpenWhileOpenLeavesTheInstanceRunning) {
  EXPECT_EQ(dalOpen(CountingNotify, "qorww_CTRL1"), DAL_ERR_OPEN_FAILED);
  EXPECT_FALSE(card_.IsOpen("qorww_CTRL1"));
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT\r\n"));
  card_.Send(kCtrl, "OK\r\n");
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)});
}

TEST_F(DalCore, QueueEmptyFlagFollowsTheWriteThread) {
  EXPECT_EQ(dalCmdQueueEmpty(), 1);
  DalCmdRecord list = Cmd(DAL_CMD_GET_OPERATOR_LIST);
  ASSERT_EQ(dalSendCmd(&list), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT+COPN\r\n"));
  EXPECT_EQ(dalCmdQueueEmpty(), 0);
  card_.Send(kCtrl, "OK\r\n");
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_GET_OPERATOR_LIST)});
  for (int i = 0; i < 5000 && dalCmdQueueEmpty() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(dalCmdQueueEmpty(), 1);
}

TEST(DalLifeCycle, MissingDeviceCreatesNothingThenAGoodNameOpens) {
  platform::ScopedManualClock clock;
  PairCard card;
  card.Refuse(kCtrl);
  platform::TraceCapture trace;
  EXPECT_EQ(dalOpen(CountingNotify, kCtrl), DAL_ERR_OPEN_FAILED);
  EXPECT_TRUE(trace.Contains("dalOpen: Can't open RV40 control interface"));
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  EXPECT_EQ(dalSendCmd(&nop), DAL_ERR_NOT_OPEN);
  EXPECT_EQ(dalClose(), DAL_ERR_NOT_OPEN);
  EXPECT_EQ(dalSuspend(), DAL_ERR_NOT_OPEN);
  EXPECT_EQ(dalGetRspEvt(), nullptr);
  EXPECT_EQ(dalCmdQueueEmpty(), 1);
  EXPECT_EQ(clock->Waiters(), 0);  // no thread was started

  // The second name (the legacy interface) opens.
  EXPECT_EQ(dalOpen(CountingNotify, "qorww_CTRL1"), DAL_OK);
  EXPECT_TRUE(card.IsOpen("qorww_CTRL1"));
  EXPECT_EQ(dalClose(), DAL_OK);
  EXPECT_EQ(dalClose(), DAL_ERR_NOT_OPEN);
}

TEST(DalLifeCycle, FirstNameTakenFallsBackToTheSecond) {
  platform::ScopedManualClock clock;
  PairCard card;
  auto holder = platform::OpenDevice(kCtrl);  // someone else holds the first interface
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(dalOpen(CountingNotify, kCtrl), DAL_ERR_OPEN_FAILED);
  EXPECT_EQ(dalOpen(CountingNotify, "qorww_CTRL1"), DAL_OK);
  EXPECT_EQ(dalClose(), DAL_OK);
}

TEST(DalLifeCycle, CallsFromOtherThreadsDuringCloseGetNotOpen) {
  platform::ScopedManualClock clock;
  PairCard card;
  card.SetResponder([](const std::string&, const std::string&) { return std::string("OK\r\n"); });
  ASSERT_EQ(dalOpen(CountingNotify, kCtrl), DAL_OK);
  std::atomic<bool> closed{false};
  std::atomic<int> badAfterClose{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 2; ++t)
    clients.emplace_back([&] {
      DalCmdRecord nop = Cmd(DAL_CMD_NOP);
      for (int i = 0; i < 2000; ++i) {
        bool wasClosed = closed;
        int rc = dalSendCmd(&nop);
        if (DalRspEvtRecord* r = dalGetRspEvt()) dalFreeRspEvt(r);
        dalGetDriverVersion();
        if (wasClosed && rc != DAL_ERR_NOT_OPEN) ++badAfterClose;
        if (rc != DAL_OK && rc != DAL_ERR_NOT_OPEN) ++badAfterClose;
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(dalClose(), DAL_OK);
  closed = true;
  for (auto& c : clients) c.join();
  EXPECT_EQ(badAfterClose.load(), 0);
}

}  // namespace

namespace {

// A notification procedure that hands the record over to another thread synchronously: it
// returns only once that thread has taken and freed it, which it cannot do while the DAL
// holds a lock across the call.
struct Handover {
  std::mutex m;
  std::condition_variable cv;
  bool inside = false;
  bool freed = false;
  bool intactAfterFree = false;
};
Handover* g_handover = nullptr;

void HandingOverNotify(DalRspEvtRecord* r) {
  if (r->kind != DAL_KIND_RESPONSE || r->id != DAL_RSP_CMD_COMPLETE) return;
  Handover& h = *g_handover;
  std::unique_lock<std::mutex> lock(h.m);
  h.inside = true;
  h.cv.notify_all();
  h.cv.wait_for(lock, std::chrono::seconds(5), [&] { return h.freed; });
  // The client freed it during the call: it stays whole until the procedure returns.
  int32_t word = 0;
  std::memcpy(&word, r->payload, sizeof word);
  h.intactAfterFree = h.freed && r->id == DAL_RSP_CMD_COMPLETE && word == DAL_CMD_NOP;
}

}  // namespace

TEST(DalNotify, CalledWithNoDalLockHeld) {
  platform::ScopedManualClock clock;
  PairCard card;
  Handover h;
  g_handover = &h;
  card.SetResponder([](const std::string&, const std::string& line) { return line == "AT\r\n" ? "\r\nOK\r\n" : ""; });
  ASSERT_EQ(dalOpen(HandingOverNotify, kCtrl), DAL_OK);
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  {
    std::unique_lock<std::mutex> lock(h.m);
    ASSERT_TRUE(h.cv.wait_for(lock, std::chrono::seconds(5), [&] { return h.inside; }));
  }
  // The procedure is still running on the read thread: the queue and the DAL answer.
  DalRspEvtRecord* r = dalGetRspEvt();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, DAL_RSP_CMD_COMPLETE);
  EXPECT_EQ(dalFreeRspEvt(r), DAL_OK);
  EXPECT_EQ(dalSendCmd(&nop), DAL_OK);
  {
    std::lock_guard<std::mutex> lock(h.m);
    h.freed = true;
  }
  h.cv.notify_all();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (dalLiveBlocks() > 0 && std::chrono::steady_clock::now() < end) {
    while (DalRspEvtRecord* more = dalGetRspEvt()) dalFreeRspEvt(more);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(dalClose(), DAL_OK);
  while (DalRspEvtRecord* more = dalGetRspEvt()) dalFreeRspEvt(more);
  EXPECT_TRUE(h.intactAfterFree);
  EXPECT_EQ(dalLiveBlocks(), 0);
  g_handover = nullptr;
}
