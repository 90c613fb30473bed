// The card's side of a circuit-switched data call on the data channel: CONNECT after the
// delay on the manual clock, scripted failures, data counted both ways, and the ends of a
// call (DTR dropped, carrier lost).
#include "sim/sim_data_call.h"

#include <cstring>

#include "tests/sim/sim_fixture.h"

namespace {

using namespace std::chrono_literals;
using simtest::ReadUntil;

class DataCallTest : public ::testing::Test {
 protected:
  platform::ScopedManualClock clock_;
  simtest::TempRoot root_;
  sim::ScopedCard card_;

  std::unique_ptr<platform::Device> OpenData() {
    int error = 0;
    auto dev = platform::OpenDevice("qorww_LOG0", &error);
    EXPECT_TRUE(dev) << error;
    return dev;
  }
  void Send(platform::Device& dev, const std::string& text) {
    ASSERT_EQ(dev.Write(text.data(), text.size()), static_cast<long>(text.size()));
  }
  // Dials and lets the delay pass.
  std::string Dial(platform::Device& dev, const std::string& number, const std::string& until) {
    Send(dev, "ATD" + number + "\r");
    EXPECT_TRUE(card_->WaitReceived("qorww_LOG0", "ATD" + number + "\r"));
    clock_->Advance(3s);
    return ReadUntil(dev, until);
  }
  static uint32_t Word(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  std::pair<uint32_t, uint32_t> SerialCounters(platform::Device& dev) {
    char out[sim::kSerialStatsSize] = {};
    uint32_t got = 0;
    EXPECT_TRUE(dev.IoControl(sim::kIoctlSerialGetStats, nullptr, 0, out, sizeof out, &got));
    EXPECT_EQ(got, sim::kSerialStatsSize);
    return {Word(out), Word(out + 4)};  // received by the host, sent by the host
  }
};

TEST_F(DataCallTest, ConnectsAfterTheDelayAndCountsDataBothWays) {
  auto dev = OpenData();
  ASSERT_TRUE(dev);
  Send(*dev, "ATD0301234567\r");
  ASSERT_TRUE(card_->WaitReceived("qorww_LOG0", "ATD0301234567\r"));
  EXPECT_TRUE(sim::DataCallDialing(*card_));
  clock_->Advance(2999ms);
  EXPECT_FALSE(sim::DataCallUp(*card_));
  clock_->Advance(1ms);
  EXPECT_NE(ReadUntil(*dev, "CONNECT 9600\r\n").find("\r\nCONNECT 9600\r\n"), std::string::npos);
  EXPECT_TRUE(sim::DataCallUp(*card_));
  EXPECT_EQ(sim::DataCallNumber(*card_), "0301234567");

  // Data mode: the bytes are counted, not read as commands.
  Send(*dev, "AT\r\nhello");
  ASSERT_TRUE(card_->WaitReceived("qorww_LOG0", "hello"));
  EXPECT_TRUE(sim::SendCallData(*card_, "abc"));
  EXPECT_EQ(ReadUntil(*dev, "abc"), "abc");
  auto bytes = sim::DataCallBytes(*card_);
  EXPECT_EQ(bytes.fromHost, 9u);
  EXPECT_EQ(bytes.toHost, 3u);
  EXPECT_EQ(SerialCounters(*dev), std::make_pair(3u, 9u));

  // DTR dropped: the call ends and the channel reads commands again.
  uint32_t got = 0;
  ASSERT_TRUE(dev->IoControl(sim::kIoctlSerialClrDtr, nullptr, 0, nullptr, 0, &got));
  EXPECT_FALSE(sim::DataCallUp(*card_));
  Send(*dev, "ATE0\r");
  EXPECT_NE(ReadUntil(*dev, "OK\r\n").find("OK"), std::string::npos);
}

TEST_F(DataCallTest, ScriptedFailuresAnswerInsteadOfConnect) {
  auto dev = OpenData();
  ASSERT_TRUE(dev);
  for (const char* failure : {"NO CARRIER", "BUSY", "NO DIALTONE"}) {
    sim::ScriptDataCallFailure(*card_, failure);
    std::string answer = Dial(*dev, "112", std::string(failure) + "\r\n");
    EXPECT_NE(answer.find(std::string("\r\n") + failure + "\r\n"), std::string::npos) << failure;
    EXPECT_EQ(answer.find("CONNECT"), std::string::npos) << failure;
    EXPECT_FALSE(sim::DataCallUp(*card_)) << failure;
    card_->ClearReceived();
  }
  EXPECT_NE(Dial(*dev, "112", "CONNECT 9600\r\n").find("CONNECT 9600"), std::string::npos);  // the script is used up
}

TEST_F(DataCallTest, CarrierLossEndsTheCallWithNoCarrier) {
  auto dev = OpenData();
  ASSERT_TRUE(dev);
  ASSERT_NE(Dial(*dev, "5", "CONNECT 9600\r\n").find("CONNECT"), std::string::npos);
  sim::DropCarrier(*card_);
  EXPECT_NE(ReadUntil(*dev, "NO CARRIER\r\n").find("NO CARRIER"), std::string::npos);
  EXPECT_FALSE(sim::DataCallUp(*card_));
  EXPECT_FALSE(sim::SendCallData(*card_, "x"));
}

TEST_F(DataCallTest, RefusedDialsAndADtrDropWhileDialling) {
  auto dev = OpenData();
  ASSERT_TRUE(dev);
  Send(*dev, "ATD112;\r");  // voice calls are not the data channel's
  EXPECT_NE(ReadUntil(*dev, "ERROR\r\n").find("ERROR"), std::string::npos);
  Send(*dev, "ATD\r");
  EXPECT_NE(ReadUntil(*dev, "ERROR\r\n").find("ERROR"), std::string::npos);

  auto control = platform::OpenDevice("qorww_CTRL0");
  ASSERT_TRUE(control);
  std::string line = "ATD112\r";
  control->Write(line.data(), line.size());
  EXPECT_NE(ReadUntil(*control, "ERROR\r\n").find("ERROR"), std::string::npos);

  Send(*dev, "ATD112\r");
  ASSERT_TRUE(card_->WaitReceived("qorww_LOG0", "ATD112\r"));
  uint32_t got = 0;
  ASSERT_TRUE(dev->IoControl(sim::kIoctlSerialClrDtr, nullptr, 0, nullptr, 0, &got));
  clock_->Advance(3s);
  EXPECT_EQ(ReadUntil(*dev, "CONNECT", 200).find("CONNECT"), std::string::npos);  // the dial was abandoned
  EXPECT_FALSE(sim::DataCallUp(*card_));
  EXPECT_EQ(sim::DataCallDials(*card_), 1);
}

}  // namespace
