// The simulated card's AT line discipline, its SIM and network state, fault injection,
// timing on the manual clock and the extension hooks, all through real descriptors.
#include <thread>

#include "tests/sim/sim_fixture.h"

namespace {

using simtest::Ask;
using simtest::CardTest;
using simtest::ReadUntil;
using namespace std::chrono_literals;

// Everything that arrives within a short real-time window (for "no answer" checks).
std::string Drain(platform::Device& dev, int ms = 50) {
  std::string got;
  while (dev.WaitReadable(ms)) {
    char buf[256];
    long n = dev.Read(buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

TEST_F(CardTest, LineDiscipline) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  struct Case {
    const char* line;
    const char* answer;
  } cases[] = {
      {"AT", "\r\nOK\r\n"},
      {"at+cfun?", "\r\n+CFUN: 1\r\n\r\nOK\r\n"},
      {"AT+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?",
       "\r\n+CFUN: 1\r\n\r\n+CSQ: 20,99\r\n\r\n+CREG: 0,1\r\n\r\n+CGREG: 0,1\r\n\r\n+COPS: 0,0,\"SimNet\"\r\n\r\nOK\r\n"},
      {"AT+CGMI", "\r\nQorww\r\n\r\nOK\r\n"},
      {"AT+CGMM;+CGMR", "\r\nRV40\r\n\r\nR1A02\r\n\r\nOK\r\n"},
      {"AT+CGSN", "\r\n351234567890123\r\n\r\nOK\r\n"},
      {"AT+CIMI", "\r\n262019876543210\r\n\r\nOK\r\n"},
      {"AT+NOPE", "\r\nERROR\r\n"},
      {"AT+CSQ;+NOPE;+CFUN?", "\r\n+CSQ: 20,99\r\n\r\nERROR\r\n"},  // stops at the failing command
      {"AT+CSQ junk", "\r\nERROR\r\n"},
      {"AT+CREG=2;+CREG?", "\r\n+CREG: 2,1,\"1A2B\",\"00C3\"\r\n\r\nOK\r\n"},
      {"AT+COPS=3,2;+COPS?", "\r\n+COPS: 0,2,\"26201\"\r\n\r\nOK\r\n"},
      {"AT+CMEE?", "\r\n+CMEE: 1\r\n\r\nOK\r\n"},
      {"AT*MQPIN", "\r\n*MQPIN: 3,10,3,10\r\n\r\nOK\r\n"},
      {"AT*MQPIN?", "\r\n*MQPIN: 3,10,3,10\r\n\r\nOK\r\n"},
      {"AT+CPIN=1234", "\r\n+CME ERROR: 3\r\n"},  // no PIN asked for
  };
  for (const Case& c : cases) {
    std::string answer = c.answer;
    std::string last = answer.substr(answer.rfind("\r\n", answer.size() - 3));
    EXPECT_EQ(Ask(*dev, c.line, last), answer) << c.line;
  }
}

TEST_F(CardTest, LineEndsEchoAndErrorMode) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  // CR alone, LF alone, and text that is no command line (ignored).
  ASSERT_EQ(dev->Write("hello\rAT\nAT+CSQ\r", 16), 16);
  EXPECT_EQ(ReadUntil(*dev, "CSQ: 20,99\r\n\r\nOK\r\n"), "\r\nOK\r\n\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "ATE1"), "\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CFUN?"), "AT+CFUN?\r\r\n+CFUN: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "ATE0"), "ATE0\r\r\nOK\r\n");
  card_->InjectFault("+CSQ", sim::Fault::Cme(515));
  EXPECT_EQ(Ask(*dev, "AT+CMEE=0;+CSQ", "ERROR\r\n"), "\r\nERROR\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CMEE=1"), "\r\nOK\r\n");
  // Echo belongs to one interface.
  auto data = Open("qorww_LOG0");
  EXPECT_EQ(Ask(*data, "ATE1"), "\r\nOK\r\n");
  EXPECT_EQ(Ask(*data, "AT"), "AT\r\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT"), "\r\nOK\r\n");
}

TEST_F(CardTest, PinAndPukWithRetryCounts) {
  {
    auto lock = card_->Lock();
    card_->State().sim.pinEnabled = true;
  }
  card_->Reset();
  auto dev = Open();
  ASSERT_TRUE(dev);
  EXPECT_EQ(Ask(*dev, "AT+CPIN?"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CIMI", "\r\n+CME ERROR: 11\r\n"), "\r\n+CME ERROR: 11\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CREG?"), "\r\n+CREG: 0,0\r\n\r\nOK\r\n");
  for (int left = 2; left >= 0; --left) {
    EXPECT_EQ(Ask(*dev, "AT+CPIN=0000", "16\r\n"), "\r\n+CME ERROR: 16\r\n");
    EXPECT_EQ(Ask(*dev, "AT*MQPIN"), "\r\n*MQPIN: " + std::to_string(left) + ",10,3,10\r\n\r\nOK\r\n");
  }
  EXPECT_EQ(Ask(*dev, "AT+CPIN?"), "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CPIN=11111111,4321", "16\r\n"), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(Ask(*dev, "AT*MQPIN"), "\r\n*MQPIN: 0,9,3,10\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CREG=1"), "\r\nOK\r\n");
  // The right PUK sets the new PIN, and the card registers (with its unsolicited code).
  EXPECT_EQ(Ask(*dev, "AT+CPIN=12345678,4321", "OK\r\n"), "\r\n+CREG: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CPIN?;*MQPIN"), "\r\n+CPIN: READY\r\n\r\n*MQPIN: 3,10,3,10\r\n\r\nOK\r\n");
  // After a reset the new PIN is asked for.
  card_->Reset();
  EXPECT_EQ(ReadUntil(*dev, "*MRDY: 1\r\n"), "\r\n*MRDY: 1\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CPIN=4321"), "\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CIMI"), "\r\n262019876543210\r\n\r\nOK\r\n");
}

TEST_F(CardTest, RegistrationFollowsTheRadioWithUnsolicitedCodes) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  EXPECT_EQ(Ask(*dev, "AT+CREG=2;+CGREG=1"), "\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CFUN=4", "OK\r\n"), "\r\n+CREG: 0\r\n\r\n+CGREG: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CSQ;+COPS?"), "\r\n+CSQ: 99,99\r\n\r\n+COPS: 0\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CFUN=1", "OK\r\n"), "\r\n+CREG: 1,\"1A2B\",\"00C3\"\r\n\r\n+CGREG: 1\r\n\r\nOK\r\n");
  card_->SetRegistration(5, 0);
  EXPECT_EQ(ReadUntil(*dev, "+CGREG: 0\r\n"), "\r\n+CREG: 5,\"1A2B\",\"00C3\"\r\n\r\n+CGREG: 0\r\n");
  // Unsolicited codes go to control interfaces only, unless one is named.
  auto data = Open("qorww_LOG0");
  card_->SendUnsolicited("RING");
  card_->SendUnsolicited("CONNECT", "qorww_LOG0");
  EXPECT_EQ(ReadUntil(*dev, "RING\r\n"), "\r\nRING\r\n");
  EXPECT_EQ(ReadUntil(*data, "CONNECT\r\n"), "\r\nCONNECT\r\n");
}

TEST_F(CardTest, InjectedFaults) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  const std::string macro = "AT+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?";
  struct Case {
    const char* target;
    sim::Fault fault;
    std::string line;
    std::string answer;
  } cases[] = {
      {"+CSQ", sim::Fault::Error(), "AT+CSQ", "\r\nERROR\r\n"},
      {"+CSQ", sim::Fault::Cme(513), "AT+CSQ", "\r\n+CME ERROR: 513\r\n"},
      {"+CSQ", sim::Fault::Cms(500), "AT+CSQ", "\r\n+CMS ERROR: 500\r\n"},
      {"+COPS", sim::Fault::Cme(14), macro,
       "\r\n+CFUN: 1\r\n\r\n+CSQ: 20,99\r\n\r\n+CREG: 0,1\r\n\r\n+CGREG: 0,1\r\n\r\n+CME ERROR: 14\r\n"},
      {"+CSQ", sim::Fault::Lines({"+CSQ: 31", "nonsense"}), "AT+CSQ", "\r\n+CSQ: 31\r\n\r\nnonsense\r\n\r\nOK\r\n"},
      {"+CSQ", sim::Fault::Garbage("\xff\x01zz"), "AT+CSQ", "\xff\x01zz\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
      {"", sim::Fault::Echo(), "AT+CFUN?", "AT+CFUN?\r\r\n+CFUN: 1\r\n\r\nOK\r\n"},
      {"", sim::Fault::Cms(322), "AT+CFUN?", "\r\n+CMS ERROR: 322\r\n"},
      {"+CREG", sim::Fault::Unsolicited("+CMTI: \"SM\",3", 0), macro,
       "\r\n+CFUN: 1\r\n\r\n+CSQ: 20,99\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CREG: 0,1\r\n\r\n+CGREG: 0,1\r\n\r\n+COPS: "
       "0,0,\"SimNet\"\r\n\r\nOK\r\n"},
      {"", sim::Fault::Split(3), "AT+CSQ", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
  };
  for (Case& c : cases) {
    card_->InjectFault(c.target, c.fault);
    std::string last = c.answer.substr(c.answer.rfind("\r\n", c.answer.size() - 3));
    EXPECT_EQ(Ask(*dev, c.line, last), c.answer) << c.target << " " << c.line;
    // Each fault hits once.
    EXPECT_EQ(Ask(*dev, "AT"), "\r\nOK\r\n") << c.target << " " << c.line;
  }
  // No answer at all, then the card goes on; a fault for several lines.
  card_->InjectFault(sim::kAnyLine, sim::Fault::NoAnswer());
  card_->InjectFault("+CSQ", sim::Fault::Cme(14).Times(2));
  ASSERT_EQ(dev->Write("AT+CSQ\r", 7), 7);
  ASSERT_TRUE(card_->WaitReceived("qorww_CTRL0", "AT+CSQ\r"));
  EXPECT_EQ(Drain(*dev), "");
  EXPECT_EQ(Ask(*dev, "AT+CSQ", "14\r\n"), "\r\n+CME ERROR: 14\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CSQ", "14\r\n"), "\r\n+CME ERROR: 14\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CSQ"), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
  card_->InjectFault("+CSQ", sim::Fault::Error().Times(-1));
  card_->ClearFaults();
  EXPECT_EQ(Ask(*dev, "AT+CSQ"), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
}

TEST_F(CardTest, DelaysRunOnTheManualClockAndUnsolicitedCodesOvertake) {
  platform::ScopedManualClock clock;
  auto dev = Open();
  ASSERT_TRUE(dev);
  card_->InjectFault("+CSQ", sim::Fault::Delay(5000ms));
  ASSERT_EQ(dev->Write("AT+CSQ\r", 7), 7);
  ASSERT_TRUE(card_->WaitReceived("qorww_CTRL0", "AT+CSQ\r"));
  EXPECT_EQ(Drain(*dev), "");
  card_->SendUnsolicited("+CREG: 1");
  EXPECT_EQ(ReadUntil(*dev, "+CREG: 1\r\n"), "\r\n+CREG: 1\r\n");
  clock->Advance(4999ms);
  EXPECT_EQ(Drain(*dev), "");
  clock->Advance(1ms);
  EXPECT_EQ(ReadUntil(*dev, "OK\r\n"), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");

  // Split lines a time apart: only the first piece is out before the clock moves.
  card_->InjectFault("+CFUN", sim::Fault::Split(4, 10ms));
  ASSERT_EQ(dev->Write("AT+CFUN?\r", 9), 9);
  EXPECT_EQ(ReadUntil(*dev, "\r\n+C"), "\r\n+C");
  EXPECT_EQ(Drain(*dev), "");
  std::string rest;
  for (int i = 0; i < 20 && rest.find("OK\r\n") == std::string::npos; ++i) {
    clock->Advance(10ms);
    rest += ReadUntil(*dev, "", 0) + Drain(*dev, 20);
  }
  EXPECT_EQ(rest, "FUN: 1\r\n\r\nOK\r\n");
}

// The card's next delayed answer is a deadline on the clock (so a test can advance to it),
// and with nothing timed the card has no wait on the clock at all: after the answer went out,
// and at once when the host closes a handle whose answer was still waiting.
TEST_F(CardTest, DelayedOutputIsTheClocksNextDeadlineAndGoesWithItsHandle) {
  platform::ScopedManualClock clock;
  auto dueIn = [&] {
    platform::SteadyTime due{};
    for (int i = 0; i < 5000 && !clock->NextDeadline(&due); ++i) std::this_thread::sleep_for(1ms);
    return std::chrono::duration_cast<std::chrono::milliseconds>(due - clock->SteadyNow());
  };
  auto dev = Open();
  ASSERT_TRUE(dev);
  card_->InjectFault("+CSQ", sim::Fault::Delay(5000ms).Times(2));
  ASSERT_EQ(dev->Write("AT+CSQ\r", 7), 7);
  EXPECT_EQ(dueIn(), 5000ms);
  EXPECT_EQ(Drain(*dev), "");
  ASSERT_TRUE(clock->AdvanceToNextDeadline());
  EXPECT_EQ(ReadUntil(*dev, "OK\r\n"), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
  for (int i = 0; i < 5000 && clock->Waiters() > 0; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(clock->Waiters(), 0);

  ASSERT_EQ(dev->Write("AT+CSQ\r", 7), 7);
  EXPECT_EQ(dueIn(), 5000ms);
  dev->Close();
  EXPECT_EQ(clock->Waiters(), 0);  // so the clock may go now
  EXPECT_FALSE(clock->NextDeadline(nullptr));
}

TEST_F(CardTest, ServicesAddCommandsTextEntryAndRawHandlers) {
  struct Store {
    std::vector<std::string> texts;
  };
  card_->AddCommand("+cmgs", [](sim::Command& cmd) {
    int length = 0;
    if (cmd.form != sim::Form::kSet || !cmd.IntArg(0, &length)) return sim::Result::Error();
    return cmd.ReadText([length](sim::Command& c, const std::string& text) {
      c.card.Service<Store>().texts.push_back(text);
      if (static_cast<int>(text.size()) != length) return sim::Result::Cms(304);
      c.Reply("+CMGS: " + std::to_string(c.card.Service<Store>().texts.size()));
      return sim::Result::Ok();
    });
  });
  auto dev = Open();
  ASSERT_TRUE(dev);
  EXPECT_EQ(Ask(*dev, "AT+CMGS=4", "> "), "\r\n> ");
  ASSERT_EQ(dev->Write("0A1B\x1a", 5), 5);
  EXPECT_EQ(ReadUntil(*dev, "OK\r\n"), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  // The rest of the line runs after the text; ESC cancels.
  EXPECT_EQ(Ask(*dev, "AT+CMGS=2;+CFUN?", "> "), "\r\n> ");
  ASSERT_EQ(dev->Write("xy\x1a", 3), 3);
  EXPECT_EQ(ReadUntil(*dev, "OK\r\n"), "\r\n+CMGS: 2\r\n\r\n+CFUN: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CMGS=9", "> "), "\r\n> ");
  ASSERT_EQ(dev->Write("abc\x1a", 4), 4);
  EXPECT_EQ(ReadUntil(*dev, "304\r\n"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CMGS=9", "> "), "\r\n> ");
  ASSERT_EQ(dev->Write("ab\x1b", 3), 3);
  EXPECT_EQ(ReadUntil(*dev, "OK\r\n"), "\r\nOK\r\n");
  // Outside text entry ESC and Ctrl-Z are no part of a command line, and a line begins at
  // its "AT": a PDU that came after its command had ended does not hide the next command.
  EXPECT_EQ(Ask(*dev, "\x1b" "AT+CFUN?\x1a", "OK\r\n"), "\r\n+CFUN: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "0791A4F1\x1a" "at+cfun?", "OK\r\n"), "\r\n+CFUN: 1\r\n\r\nOK\r\n");
  {
    auto lock = card_->Lock();
    EXPECT_EQ(card_->Service<Store>().texts, (std::vector<std::string>{"0A1B", "xy", "abc"}));
  }

  // The passthrough speaks its own protocol through the raw handler.
  card_->SetRawHandler(sim::InterfaceKind::kPassthrough,
                       [](sim::Card& c, const std::string& name, std::string_view bytes) {
                         c.SendRaw("ack:" + std::string(bytes), name);
                       });
  auto pass = Open("qorww_PASSTHRU0");
  ASSERT_TRUE(pass);
  ASSERT_EQ(pass->Write("\x02\x10", 2), 2);
  EXPECT_EQ(ReadUntil(*pass, "\x02\x10"), "ack:\x02\x10");
  EXPECT_EQ(card_->Received("QORWW_passthru0"), "\x02\x10");
}

}  // namespace
