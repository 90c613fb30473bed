// The simulated driver's I/O controls: their answers and side effects, the interface each
// belongs to, and scripted answers.
#include <cstring>

#include "tests/sim/sim_fixture.h"

namespace {

using simtest::CardTest;
using simtest::ReadUntil;

// Sends control codes to the simulated driver through open handles and compares the raw answer
// bytes with words built in host order. Call wraps each request and turns the result into an
// Answer, empty on refusal, so one comparison covers both acceptance and content. The tests set
// the card's state under its lock, release it, issue controls and then inspect the state or the
// log of calls. GPRS state is polled by repeated requests, and the order of those polls matters
// when connect steps are set.
struct Answer {
  bool ok;
  std::string bytes;
};

Answer Call(platform::Device& dev, uint32_t code, const std::string& in = {}, uint32_t outSize = 128) {
  // The filler byte makes any part of the answer that is counted but never written stand out in a
  // comparison.
  std::string out(outSize, '\xEE');
  // Preset to a value no test expects, so the check for 0 after a refusal proves that the driver
  // wrote the count.
  uint32_t got = 0xFFFF;
  bool ok = dev.IoControl(code, in.empty() ? nullptr : in.data(), static_cast<uint32_t>(in.size()),
                          outSize ? out.data() : nullptr, outSize, &got);
  if (!ok) {
    EXPECT_EQ(got, 0u) << std::hex << code;
  }
  out.resize(ok ? got : 0);
  return {ok, out};
}

// Lays the words end to end as they sit in memory: Words({1, 0}) is 01 00 00 00 00 00 00 00.
std::string Words(std::initializer_list<uint32_t> words) {
  std::string s;
  for (uint32_t w : words) s.append(reinterpret_cast<const char*>(&w), 4);  // little-endian host
  return s;
}

TEST_F(CardTest, DriverControlsAnswerFromTheCardState) {
  auto ctrl = Open();
  ASSERT_TRUE(ctrl);
  {
    // The block limits the lock to the state change, so it is released before the controls below
    // run.
    auto lock = card_->Lock();
    card_->State().driver.statistics = {1, 2, 3, 4, 5, 6};
    // Longer than the 100-byte limit but with a 128-byte caller's buffer, so the cut to 99
    // characters and a NUL is the driver's own and not the buffer's.
    card_->State().driver.version = std::string(120, 'v');
  }
  struct Case {
    uint32_t code;
    std::string in;
    Answer expect;
  } cases[] = {
      {sim::kIoctlGetCardStatus, "", {true, Words({1})}},  // powered, no data connection
      {sim::kIoctlGetGprsState, std::string(8, '\0'), {true, Words({0, 0})}},
      {sim::kIoctlGetStatistics, "", {true, Words({1, 2, 3, 4, 5, 6})}},
      {sim::kIoctlGetIpAddress, "", {true, std::string("\x0A\x40\x0C\x07", 4)}},
      {sim::kIoctlGetRadioOnInsert, "", {true, Words({1})}},
      {sim::kIoctlGetDriverVersion, "", {true, std::string(99, 'v') + std::string(1, '\0')}},  // 100 bytes at most
      {sim::kIoctlGprsConnect, std::string(227, 'x'), {false, ""}},  // the request is 228 bytes
      {sim::kIoctlSerialClrDtr, "", {false, ""}},                     // serial controls: data channel only
      {0x1B2044, "", {false, ""}},                                    // unknown code
  };
  // The order of the cases is free: none of them changes state that a later one reads, as the one
  // connect among them is refused for its length.
  for (const Case& c : cases) {
    Answer a = Call(*ctrl, c.code, c.in);
    EXPECT_EQ(a.ok, c.expect.ok) << std::hex << c.code;
    EXPECT_EQ(a.bytes, c.expect.bytes) << std::hex << c.code;
  }
  // An answer that does not fit the caller's buffer is refused.
  EXPECT_FALSE(Call(*ctrl, sim::kIoctlGetStatistics, "", 23).ok);
  // Bit 1 of the card status follows the GPRS connection.
  {
    auto lock = card_->Lock();
    card_->State().driver.gprsState = 1;
  }
  // Powered gives 1 and the connection adds 2, hence 3.
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetCardStatus).bytes, Words({3}));
  {
    auto lock = card_->Lock();
    card_->State().driver.gprsState = 0;
  }

  EXPECT_TRUE(Call(*ctrl, sim::kIoctlRadioOnInsertOff, "", 0).ok);
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetRadioOnInsert).bytes, Words({0}));
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlSetDownloadMode, "", 0).ok);
  {
    auto lock = card_->Lock();
    EXPECT_TRUE(card_->State().driver.downloadMode);
  }
  // A reset restarts the card: radio as radio-on-insert says, then "*MRDY: 1".
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlResetCard, "", 0).ok);
  // Compared whole, so nothing may come before the restart notice.
  EXPECT_EQ(ReadUntil(*ctrl, "*MRDY: 1\r\n"), "\r\n*MRDY: 1\r\n");
  // Radio-on-insert was switched off above, so the card comes back with its radio off, which +CFUN
  // reports as 4.
  EXPECT_EQ(simtest::Ask(*ctrl, "AT+CFUN?"), "\r\n+CFUN: 4\r\n\r\nOK\r\n");
  // Taken last and held to the end of the test, after the final exchange with the card.
  auto lock = card_->Lock();
  EXPECT_FALSE(card_->State().driver.downloadMode);
  EXPECT_EQ(card_->State().driver.resets, 1);
}

TEST_F(CardTest, GprsConnectRecordsTheRequestAndTheDataChannelDropsDtr) {
  auto ctrl = Open();
  auto data = Open("qorww_LOG0");
  ASSERT_TRUE(ctrl && data);
  {
    auto lock = card_->Lock();
    card_->State().driver.dcd = true;
  }
  EXPECT_EQ(Call(*data, sim::kIoctlSerialGetModemStatus).bytes, Words({0xB0}));
  EXPECT_FALSE(Call(*data, sim::kIoctlGetCardStatus).ok);  // driver controls: control interface only
  // Dropping DTR also takes the carrier away: 0xB0 less 0x80 leaves the 0x30 read next.
  EXPECT_TRUE(Call(*data, sim::kIoctlSerialClrDtr, "", 0).ok);
  EXPECT_EQ(Call(*data, sim::kIoctlSerialGetModemStatus).bytes, Words({0x30}));

  std::string request(228, '\0');
  // The eight characters are copied without a terminator; the zeros that already fill the request
  // end the text.
  std::memcpy(request.data(), "*99***1#", 8);
  request[216] = 10;
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsConnect, request, 0).ok);
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetGprsState, std::string(8, '\0')).bytes, Words({1, 0}));
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsDisconnect, "", 0).ok);
  // Ended by the host: sub-code 1, disconnected (0 would read as a failed connection).
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetGprsState, std::string(8, '\0')).bytes, Words({0, 1}));

  // Without GPRS service the connect is taken but ends at once.
  card_->SetRegistration(1, 0);
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsConnect, request, 0).ok);
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetGprsState, std::string(8, '\0')).bytes, Words({7, 1}));

  // One log serves both interfaces, in call order, and refused calls are in it too: entry 1 is the
  // card status request the data channel turned down.
  std::vector<sim::IoctlCall> log = card_->IoctlLog();
  std::vector<std::pair<std::string, uint32_t>> order;
  for (auto& c : log) order.emplace_back(c.interfaceName, c.code);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, uint32_t>>{
                       {"qorww_LOG0", sim::kIoctlSerialGetModemStatus},
                       {"qorww_LOG0", sim::kIoctlGetCardStatus},
                       {"qorww_LOG0", sim::kIoctlSerialClrDtr},
                       {"qorww_LOG0", sim::kIoctlSerialGetModemStatus},
                       {"qorww_CTRL0", sim::kIoctlGprsConnect},
                       {"qorww_CTRL0", sim::kIoctlGetGprsState},
                       {"qorww_CTRL0", sim::kIoctlGprsDisconnect},
                       {"qorww_CTRL0", sim::kIoctlGetGprsState},
                       {"qorww_CTRL0", sim::kIoctlGprsConnect},
                       {"qorww_CTRL0", sim::kIoctlGetGprsState},
                   }));
  // Entry 4 is the first connect, after four calls on the data channel. Its input must be kept
  // whole, zero bytes included.
  EXPECT_EQ(log[4].input, request);
  EXPECT_FALSE(log[1].accepted);
  auto lock = card_->Lock();
  // The connect made without service is recorded like the first, but its immediate end does not
  // count as a disconnect by the host.
  EXPECT_EQ(card_->State().driver.connectRequests, (std::vector<std::string>{request, request}));
  EXPECT_EQ(card_->State().driver.disconnects, 1);
}

TEST_F(CardTest, ConnectStepsComeBeforeTheConnectsResult) {
  auto ctrl = Open();
  ASSERT_TRUE(ctrl);
  {
    auto lock = card_->Lock();
    card_->State().driver.connectSteps = 2;
  }
  const std::string request(228, '\0');
  // Each call is one poll, and polls are what use up the connect steps; no clock is involved. With
  // two steps set, the third poll is the first to show the result.
  auto state = [&] { return Call(*ctrl, sim::kIoctlGetGprsState, std::string(8, '\0')).bytes; };
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsConnect, request, 0).ok);
  EXPECT_EQ(state(), Words({2, 0}));
  EXPECT_EQ(state(), Words({2, 0}));
  EXPECT_EQ(state(), Words({1, 0}));
  EXPECT_EQ(state(), Words({1, 0}));

  // A disconnect during the steps ends the connect; so does a card without GPRS service, after them.
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsConnect, request, 0).ok);
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsDisconnect, "", 0).ok);
  // Both steps were still pending at the disconnect. Two polls show that they were dropped and do
  // not come back.
  EXPECT_EQ(state(), Words({0, 1}));
  EXPECT_EQ(state(), Words({0, 1}));
  card_->SetRegistration(1, 0);
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsConnect, request, 0).ok);
  EXPECT_EQ(state(), Words({2, 0}));
  EXPECT_EQ(state(), Words({2, 0}));
  // Lack of service shows only once the steps are used up, whereas with no steps set the first
  // poll already reports 7.
  EXPECT_EQ(state(), Words({7, 1}));
}

TEST_F(CardTest, ScriptedDriverAnswers) {
  auto ctrl = Open();
  ASSERT_TRUE(ctrl);
  card_->ScriptIoctl(sim::kIoctlGprsConnect, sim::IoctlScript::Refuse());
  // The length is given because the text holds a zero byte, which would otherwise end the string
  // after one character.
  card_->ScriptIoctl(sim::kIoctlGetCardStatus, sim::IoctlScript::Answer(std::string("\x03\x00", 2)).Times(1));
  card_->ScriptIoctl(sim::kIoctlGetDriverVersion, sim::IoctlScript::Answer(std::string(101, 'x')));

  EXPECT_FALSE(Call(*ctrl, sim::kIoctlGprsConnect, std::string(228, '\0'), 0).ok);
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetCardStatus).bytes, std::string("\x03\x00", 2));  // a short answer
  EXPECT_EQ(Call(*ctrl, sim::kIoctlGetCardStatus).bytes, Words({1}));                 // once only
  // The scripted answer has 101 bytes, one more than this buffer, so scripted answers obey the
  // same size rule as the driver's own.
  EXPECT_FALSE(Call(*ctrl, sim::kIoctlGetDriverVersion, "", 100).ok);                 // too long for the buffer
  {
    auto lock = card_->Lock();
    EXPECT_TRUE(card_->State().driver.connectRequests.empty());  // a refused connect changes nothing
  }
  card_->ClearIoctlScripts();
  EXPECT_TRUE(Call(*ctrl, sim::kIoctlGprsConnect, std::string(228, '\0'), 0).ok);

  // Extensions may add or replace controls.
  card_->AddIoctl(0x1B2044, [](sim::Card&, const sim::IoctlRequest& req, std::string* answer) {
    *answer = "in:" + req.input;
    // The handler's return value decides acceptance, so this control works on the control
    // interface only. The same code is refused as unknown when no handler is added.
    return req.kind == sim::InterfaceKind::kControl;
  });
  EXPECT_EQ(Call(*ctrl, 0x1B2044, "ab").bytes, "in:ab");
}

}  // namespace
