// The driver queries and the GPRS connect, against a bare card end whose driver controls the
// test answers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "dal/dal.h"
#include "dal/dal_core_ioctl.h"
#include "dal/dal_fw.h"
#include "dal/dal_gprs_request.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "tests/dal/pair_card.h"

using namespace dal_test;

namespace {

// Drives the GPRS connect and the driver queries through the public DAL calls while a scripted
// driver answers the control codes. A test fills the answers and refusals, opens the DAL, then
// calls a query directly or sends a command. Commands run on the write thread, whose pauses use a
// manual clock, so the test has to advance the clock before it can take the response. The recorded
// control calls show which interface was used, in what order and with what bytes.
constexpr const char* kCtrl = "qorww_CTRL0";
constexpr const char* kData = "qorww_LOG0";

// Gives the four bytes of v as they lie in memory. The explicit length keeps zero bytes, which a C
// string would cut off.
std::string Word(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Answers per control code; a code without an entry is accepted with no bytes.
struct Driver {
  // Looked up anew on each control call, so a test can change an answer while the DAL is open.
  std::map<uint32_t, std::string> answers;
  std::set<uint32_t> refused;
  PairCard::IoctlHandler Handler() {
    // The handler keeps a pointer to this object, so the DAL must be closed before the object
    // goes; the fixture does that in TearDown.
    return [this](const std::string&, uint32_t code, const std::string&, std::string* out) {
      // A refusal wins over an answer stored for the same code.
      if (refused.count(code)) return false;
      auto it = answers.find(code);
      if (it != answers.end()) *out = it->second;
      return true;
    };
  }
};

DalCmdRecord ConnectCmd() {
  DalCmdRecord r = Cmd(DAL_CMD_GPRS_CONNECT, 3);
  auto* q = DalArgs<DalGprsConnectRequest>(&r);
  std::strcpy(q->dialText, "*99***1#");
  std::strcpy(q->userName, "web");
  std::strcpy(q->password, "s3cret!pw");
  q->options = kGprsOptStaticIp | kGprsOptStaticDns | kGprsOptDataCompression;
  // The first octet of the address sits in the low byte, so a little-endian machine stores 10, 1,
  // 2, 3 in reading order.
  q->staticIp = 10 | 1 << 8 | 2 << 16 | 3u << 24;  // 10.1.2.3
  q->primaryDns = 192 | 168u << 8 | 0 << 16 | 1u << 24;
  q->secondaryDns = 0x08080808;
  return r;
}

// The driver block byte by byte, as the driver reads it.
std::string ExpectedConnectBytes() {
  // The whole block is compared, so unused bytes in the text fields must be zero too. The texts
  // start at 0, 129 and 169; the options and three addresses fill the last 16 bytes, 212 to 227.
  std::string b(228, '\0');
  std::memcpy(&b[0], "*99***1#", 8);
  std::memcpy(&b[129], "web", 3);
  std::memcpy(&b[169], "s3cret!pw", 9);
  const uint8_t tail[] = {0x06, 0x02, 0, 0, 10, 1, 2, 3, 192, 168, 0, 1, 8, 8, 8, 8};
  std::memcpy(&b[212], tail, sizeof tail);
  return b;
}

// Opening is left to each test, since some need another interface name, a refused device or a
// check before the open. TearDown closes first and then drains the records, so none reach the next
// test.
class DalDriver : public ::testing::Test {
 protected:
  void Open(const char* name = kCtrl) {
    card_.SetIoctlHandler(driver_.Handler());
    ASSERT_EQ(dalOpen(CountingNotify, name), DAL_OK);
  }
  void TearDown() override {
    dalClose();
    TakeAll();
  }
  // The write thread pauses for exactly `ms` of clock time (the earliest deadline on the
  // clock, once the thread has left its wait for work); let it go on.
  void ExpectPause(int64_t ms) {
    // Checked before the clock moves, because the advance ends the wait being measured.
    EXPECT_EQ(ClockTimeLeft(clock_.get(), ms), ms);
    clock_->Advance(platform::Milliseconds(ms));
  }
  // Leaves out the input bytes, so that a test can compare order and target interface in one step.
  std::vector<std::pair<std::string, uint32_t>> Calls() {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto& c : card_.Ioctls()) out.emplace_back(c.name, c.code);
    return out;
  }

  platform::ScopedManualClock clock_;
  PairCard card_;
  Driver driver_;
};

TEST_F(DalDriver, GprsConnectClearsDtrReadsDcdThenConnects) {
  driver_.answers[IOCTL_SERIAL_GET_MODEMSTATUS] = Word(0);  // DCD low
  Open();
  platform::TraceCapture trace;
  // The counter is compared with an earlier reading, so the test does not depend on connects made
  // before it.
  const uint32_t before = dalGetGprsRequestCount();
  DalCmdRecord connect = ConnectCmd();
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  ExpectPause(1000);  // after clearing DTR
  ExpectPause(1000);  // after closing the data channel
  ExpectPause(1000);  // after the connect
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 1)});

  using Call = std::pair<std::string, uint32_t>;
  // The data channel is used first and the connect goes to the control interface. An extra or
  // reordered control call would fail here.
  EXPECT_EQ(Calls(), (std::vector<Call>{{kData, IOCTL_SERIAL_CLR_DTR},
                                        {kData, IOCTL_SERIAL_GET_MODEMSTATUS},
                                        {kCtrl, IOCTL_RV40_GPRS_CONNECT}}));
  EXPECT_EQ(card_.Ioctls().back().input, ExpectedConnectBytes());
  EXPECT_EQ(dalGetGprsRequestCount(), before + 1);
  EXPECT_FALSE(card_.IsOpen(kData));
  EXPECT_TRUE(trace.Contains("dalWriteThread: DCD low, continuing with connect"));
  EXPECT_TRUE(trace.Contains("*99***1#"));
  EXPECT_TRUE(trace.Contains("web"));
  // The dial text and user name may be traced, but the password may not, not even its first part.
  EXPECT_FALSE(trace.Contains("s3cret"));
}

TEST_F(DalDriver, GprsConnectWithDcdStillUpAndARefusedDtrGoesOn) {
  driver_.answers[IOCTL_SERIAL_GET_MODEMSTATUS] = Word(kSerialModemStatusDcd);
  // Neither the refused DTR call nor the raised DCD stops the connect: both leave a trace, and the
  // three pauses stay the same.
  driver_.refused.insert(IOCTL_SERIAL_CLR_DTR);
  Open();
  platform::TraceCapture trace;
  DalCmdRecord connect = ConnectCmd();
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  ExpectPause(1000);
  ExpectPause(1000);
  ExpectPause(1000);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 1)});
  EXPECT_TRUE(trace.Contains("Attempt to clear DTR failed"));
  EXPECT_TRUE(trace.Contains("dalWriteThread: Warning: DCD still asserted, continuing anyway"));
}

TEST_F(DalDriver, GprsConnectWithoutADataChannelName) {
  // No data channel is used for this name, so the DTR and DCD steps and their two pauses drop out
  // and only the pause after the connect remains.
  Open("TESTCARD");
  DalCmdRecord connect = ConnectCmd();
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  ExpectPause(1000);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 1)});
  using Call = std::pair<std::string, uint32_t>;
  EXPECT_EQ(Calls(), (std::vector<Call>{{"TESTCARD", IOCTL_RV40_GPRS_CONNECT}}));
}

TEST_F(DalDriver, GprsConnectWhenTheDataChannelDoesNotOpen) {
  // Only the data channel fails to open. The connect still goes out after a warning and is
  // answered with 1.
  card_.Refuse(kData);
  Open();
  platform::TraceCapture trace;
  DalCmdRecord connect = ConnectCmd();
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  ExpectPause(1000);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 1)});
  EXPECT_TRUE(trace.Contains("dalWriteThread: Unable to open NDIS channel: \\\\.\\qorww_LOG0"));
}

TEST_F(DalDriver, RefusedConnectAnswersZeroAndDoesNotCount) {
  driver_.refused.insert(IOCTL_RV40_GPRS_CONNECT);
  Open("TESTCARD");
  const uint32_t before = dalGetGprsRequestCount();
  DalCmdRecord connect = ConnectCmd();
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  // The pause after the connect is kept even when the driver refuses it.
  ExpectPause(1000);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 0)});
  EXPECT_EQ(dalGetGprsRequestCount(), before);
}

TEST_F(DalDriver, QueriesTurnShortAnswersIntoFailures) {
  Open();
  // An arbitrary start value, which shows that the short answer below leaves the output untouched.
  int32_t status = 77;
  driver_.answers[IOCTL_RV40_GET_CARD_STATUS] = std::string("\x03\x00", 2);
  EXPECT_EQ(dalGetCardStatus(&status), 4);
  EXPECT_EQ(status, 77);
  // With bit 0 clear the status is 0, whatever bit 1 says. With bit 0 set, bit 1 decides between 1
  // and 2.
  for (auto [word, expected] : {std::pair{0u, 0}, {2u, 0}, {1u, 1}, {3u, 2}}) {
    driver_.answers[IOCTL_RV40_GET_CARD_STATUS] = Word(word);
    EXPECT_EQ(dalGetCardStatus(&status), DAL_OK);
    EXPECT_EQ(status, expected) << word;
  }

  // 99 characters and the terminator make 100 bytes, and the byte count matches the text.
  driver_.answers[IOCTL_RV40_GET_DRIVER_VERSION] = std::string(99, 'v') + '\0';
  EXPECT_EQ(dalGetDriverVersion(), std::string(99, 'v'));
  driver_.answers[IOCTL_RV40_GET_DRIVER_VERSION] = std::string("1.2\0x", 5);  // count and text disagree
  EXPECT_EQ(dalGetDriverVersion(), "");
  driver_.answers[IOCTL_RV40_GET_DRIVER_VERSION] = std::string(100, 'v');  // no terminator
  EXPECT_EQ(dalGetDriverVersion(), "");

  int32_t state = 0, error = 0;
  driver_.answers[IOCTL_RV40_GET_GPRS_STATE] = Word(1) + Word(5);
  EXPECT_EQ(dalGetGprsState(&state, &error), 1);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(error, 5);
  // One word instead of two is a failure. Unlike the card status, the outputs are overwritten:
  // state becomes 8 and the earlier error 5 becomes 0.
  driver_.answers[IOCTL_RV40_GET_GPRS_STATE] = Word(1);
  EXPECT_EQ(dalGetGprsState(&state, &error), 0);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dalGetGprsState(nullptr, &error), 0);

  uint32_t ip = 0;
  driver_.answers[IOCTL_RV40_GET_IP_ADDRESS] = std::string("\x0a\x40\x0c\x07", 4);
  EXPECT_EQ(dalGetIpAddress(&ip), 1);
  // The first byte received ends up lowest: 0a 40 0c 07 reads as 0x070C400A.
  EXPECT_EQ(ip, 0x070C400Au);
  driver_.answers[IOCTL_RV40_GET_IP_ADDRESS] = std::string("\x0a\x40", 2);
  EXPECT_EQ(dalGetIpAddress(&ip), 0);

  uint32_t c[6] = {};
  driver_.answers[IOCTL_RV40_GET_STATISTICS] = Word(1) + Word(2) + Word(3) + Word(4) + Word(5) + Word(6);
  EXPECT_EQ(dalGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 1);
  EXPECT_EQ(c[5], 6u);
  driver_.answers[IOCTL_RV40_GET_STATISTICS] = Word(1);
  EXPECT_EQ(dalGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 0);

  driver_.answers[IOCTL_RV40_GET_RADIO_ON_INSERT] = Word(1);
  EXPECT_EQ(dalGetRadioOnInsert(), 1);
  // The stored answer of 1 is still there, so -1 can only come from the refusal.
  driver_.refused.insert(IOCTL_RV40_GET_RADIO_ON_INSERT);
  EXPECT_EQ(dalGetRadioOnInsert(), -1);
}

TEST_F(DalDriver, RadioOnInsertModes) {
  Open();
  // Mode 2 is turned down before the driver is asked, as the empty call list confirms.
  EXPECT_EQ(dalSetRadioOnInsert(2), 0);
  EXPECT_TRUE(card_.Ioctls().empty());
  EXPECT_EQ(dalSetRadioOnInsert(1), 1);
  // Mode 1 sends the ON code and mode 4 the OFF code.
  EXPECT_EQ(dalSetRadioOnInsert(4), 1);
  using Call = std::pair<std::string, uint32_t>;
  EXPECT_EQ(Calls(), (std::vector<Call>{{kCtrl, IOCTL_RV40_RADIO_ON_INSERT_ON}, {kCtrl, IOCTL_RV40_RADIO_ON_INSERT_OFF}}));
  driver_.refused.insert(IOCTL_RV40_RADIO_ON_INSERT_ON);
  EXPECT_EQ(dalSetRadioOnInsert(1), 0);
}

// The failure value differs by query: 0, -1, 4 or an empty string. The GPRS state is forced to 8,
// while the card status output keeps its 55.
void ExpectEveryQueryFails() {
  int32_t state = 0, error = 0, status = 55;
  EXPECT_EQ(dalGetGprsState(&state, &error), 0);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dalGetDriverVersion(), "");
  uint32_t ip = 0, c[6];
  EXPECT_EQ(dalGetIpAddress(&ip), 0);
  EXPECT_EQ(dalGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 0);
  EXPECT_EQ(dalGetRadioOnInsert(), -1);
  EXPECT_EQ(dalSetRadioOnInsert(1), 0);
  EXPECT_EQ(dalGetCardStatus(&status), 4);
  EXPECT_EQ(status, 55);
}

TEST_F(DalDriver, QueriesFailWhileClosedOrInThePassthrough) {
  card_.SetIoctlHandler(driver_.Handler());
  ExpectEveryQueryFails();  // the DAL is not open
  EXPECT_TRUE(card_.Ioctls().empty());

  Open();
  DalCmdRecord open = Cmd(DAL_CMD_OPEN_PASSTHROUGH);
  std::strcpy(DalArgs<DalOpenPassthroughArgs>(&open)->passthroughName, "qorww_PASSTHRU0");
  ASSERT_EQ(dalSendCmd(&open), DAL_OK);
  // Sending only queues the command, so the answer must be taken before the queries can count on a
  // closed control interface.
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_OPEN_PASSTHROUGH, 1, 0)});
  ExpectEveryQueryFails();  // the control interface is closed
  EXPECT_TRUE(card_.Ioctls().empty());

  DalCmdRecord close = Cmd(DAL_CMD_CLOSE_PASSTHROUGH);
  ASSERT_EQ(dalSendCmd(&close), DAL_OK);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CLOSE_PASSTHROUGH, 1)});
  // Succeeds only if closing the passthrough has opened the control interface again.
  EXPECT_EQ(dalSetRadioOnInsert(1), 1);
}

TEST_F(DalDriver, QueriesDoNotRaceThePassthroughsCloseAndReopen) {
  // Set before the monitor thread starts, because the map has no lock and the handler reads it on
  // the calling thread.
  driver_.answers[IOCTL_RV40_GET_RADIO_ON_INSERT] = Word(1);
  Open();
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread monitor([&] {
    while (!stop) {
      int32_t v = dalGetRadioOnInsert();
      // Either the driver's 1 or the failure value -1 is right, depending on the moment; another
      // value would be a torn or stray answer.
      if (v != 1 && v != -1) ++bad;
      dalGetDriverVersion();
    }
  });
  DalCmdRecord open = Cmd(DAL_CMD_OPEN_PASSTHROUGH);
  std::strcpy(DalArgs<DalOpenPassthroughArgs>(&open)->passthroughName, "qorww_PASSTHRU0");
  DalCmdRecord close = Cmd(DAL_CMD_CLOSE_PASSTHROUGH);
  for (int i = 0; i < 20; ++i) {
    // Both commands are sent before an answer is taken, so the close can follow the open at once
    // while the monitor keeps asking.
    ASSERT_EQ(dalSendCmd(&open), DAL_OK);
    ASSERT_EQ(dalSendCmd(&close), DAL_OK);
    // Exactly the two answers: in particular no card removal for a read that failed on the
    // interface the passthrough closed.
    EXPECT_EQ(Take(2), (std::vector<Rec>{Rsp(DAL_RSP_OPEN_PASSTHROUGH, 1, 0), Rsp(DAL_RSP_CLOSE_PASSTHROUGH, 1)}));
  }
  stop = true;
  monitor.join();
  EXPECT_EQ(bad.load(), 0);
  // Real time, not the manual clock: it gives a late record, such as a card removal, a chance to
  // appear.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(TakeAll().empty());
  EXPECT_EQ(dalGetRadioOnInsert(), 1);
}

TEST(DalDcd, UnreadableModemStatusCountsAsSet) {
  platform::TraceCapture trace;
  // Without a device the status cannot be read, and the result is 1, as if DCD were set, plus a
  // warning.
  EXPECT_EQ(dalGetDcd(nullptr), 1);
  EXPECT_TRUE(trace.Contains("Warning: IOCTL_SERIAL_GET_MODEMSTATUS failed with code:"));
}

}  // namespace
