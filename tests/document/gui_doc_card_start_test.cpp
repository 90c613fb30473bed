// The card's start and shutdown end to end: the program's own parts (the maker's modem
// link on the simulated card through the real DAL), a main window that hands the link's
// notifications and the document's events on as the frame does, and the scripted UI port
// typing the SIM's PIN. The number of AT round trips from the start to READY is printed.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/document/card_doc_fixture.h"

namespace {

constexpr const char* kPin = "9468";  // found nowhere else in the card's answers

// The AT command lines the host sent in this stretch of the control interface's log.
size_t CommandLines(const std::string& received) {
  size_t lines = 0;
  for (size_t at = received.find("AT"); at != std::string::npos; at = received.find("AT", at + 2))
    if (at == 0 || received[at - 1] == '\r' || received[at - 1] == '\n') ++lines;
  return lines;
}

using GuiDocCardStart = doctest::CardDocBench;

TEST_F(GuiDocCardStart, PinTypedToReadyThenShutdown) {
  ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
  {
    auto lock = card_->Lock();
    sim::CardState& state = card_->State();
    state.sim.pinEnabled = true;
    state.sim.pinVerified = false;
    state.sim.pin = kPin;
    state.cfun = 4;
  }
  ui_.passwords.push_back(doctest::PasswordOk(kPin));

  MakeDocument();
  ASSERT_TRUE(gdoc_->BeginInitialize(false));
  card_->ClearReceived();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated() || gdoc_->GetState() == GUIDOC_READY; }))
      << "state " << gdoc_->GetState() << "\n" << trace_.Text();
  ASSERT_EQ(gdoc_->GetState(), GUIDOC_READY) << trace_.Text();
  const size_t roundTrips = CommandLines(card_->Received("qorww_CTRL0"));
  std::printf("AT round trips from BEGIN_INITIALIZE to READY: %zu\n", roundTrips);
  EXPECT_GT(roundTrips, 0u);

  const doctest::FakeGuiDocUi& ui = ui_;
  EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                          [](const std::string& c) {
                            return c.rfind("DlgPassword Enter the SIM Lock code | SIM PIN code: |", 0) == 0;
                          }),
            1)
      << ::testing::PrintToString(ui_.calls);
  EXPECT_EQ(gdoc_->GetRadioState(), kRadioOn);
  EXPECT_NE(gdoc_->GetSimInfoState(), 0);
  EXPECT_FALSE(trace_.Contains(kPin)) << "the PIN was traced";
  // The radio's switch-on was queued on the way into READY; the card takes it next.
  EXPECT_TRUE(CardState([](const sim::CardState& s) { return s.sim.pinVerified; }));
  EXPECT_TRUE(RunUntil([&] { return CardState([](const sim::CardState& s) { return s.cfun == 1; }); }, 10000));

  gdoc_->BeginShutdown();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated(); })) << "state " << gdoc_->GetState();
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL) << trace_.Text();
  EXPECT_TRUE(trace_.Contains("*** Radio successfully turned off"));
  EXPECT_TRUE(trace_.Contains("DAL synchronized on shutdown"));
  EXPECT_EQ(CardState([](const sim::CardState& s) { return s.cfun; }), 4);
}

}  // namespace
