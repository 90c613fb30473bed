// The manager as a person uses it: the built qorwwmgr runs as its own process on the test's
// display and is driven through its automation channel by the ids of its windows' controls,
// one step after another as a person would click and type, with a screenshot of what the
// person sees at every step. Once on the simulated card inside the manager (the whole path:
// the connection wizard and a GPRS connection with its statistics, messages both ways, the
// SIM phone book, a call divert read back, the preferences, the WLAN radio, the card pulled
// and plugged in again), once on rv40sim's ptys through the device map (the PIN, a message
// to the card's own number and back, a phone-book entry, the card pulled and plugged).
// Another process runs here, so the waits are in real time: each is bounded (generously, the
// machine is loaded) and polls; the time of every step is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/dal/rv40sim_process.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/automation_client.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/manager_process.h"
#include "tests/ui/manager_scenario_fixture.h"

namespace {

using namespace uitest;

// ---- the whole path on the simulated card inside the manager

class ManagerScenario : public ManagerScenarioBase {};

TEST_F(ManagerScenario, APersonUsesEveryPartOfTheManagerOnTheSimulatedCard) {
  ASSERT_NO_FATAL_FAILURE(Launch());

  // ---- nothing is stored yet: as the card comes up the frame offers the connection
  // wizard, and the person makes a GPRS connection with it (the operator's defaults fill
  // the pages)
  ASSERT_NO_FATAL_FAILURE(MakeConnectionWithWizard("Scenario GPRS", "scenario"));
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  std::printf("scenario: READY %lld ms after the start\n", static_cast<long long>(MsSince(started_)));

  // ---- the status view: signal, network, provider, and the new connection in its list
  EXPECT_EQ(Ask("view"), "status");
  EXPECT_GE(RowWith(Rows("rows frame 1164"), "Scenario GPRS"), 0) << "the wizard's connection is listed at once";
  EXPECT_TRUE(WaitFor("get frame 1197", [](const std::string& t) { return !t.empty(); })) << "the network's name";
  const std::string network = Get("frame", 1197);
  std::printf("scenario: network \"%s\", provider \"%s\"\n", network.c_str(), Get("frame", 1198).c_str());
  Shot("scenario_status");
  // A weaker signal on the card reaches the view with the next status refresh (the
  // manager's trace names the level it read: -113 dBm + 2 dBm a step).
  Ask("sim signal 8");
  const auto traced = [&](const std::string& text) {
    return uitest::PollUntil([&] { return Contains(Trace(), text); }, kStepMs, 50);
  };
  EXPECT_TRUE(traced("(-97 dBm)")) << "the status refresh reads the weaker signal";
  Shot("scenario_status_weak_signal");
  Ask("sim signal 25");

  // ---- a message of two parts written and sent
  const std::string longText =
      "Two parts: this message is longer than one block of 160 characters, so the composer "
      "counts two blocks and the card sends it as two linked parts, one after the other.";
  ASSERT_GT(longText.size(), 160u);
  ASSERT_NO_FATAL_FAILURE(SendMessage("+4915550001", longText, "scenario"));
  Shot("scenario_messages_sent");
  // The card was given two linked parts, the first and the second.
  const std::string trace = Trace();
  EXPECT_TRUE(Contains(trace, ":1 Len:") && Contains(trace, ":2 Len:") && !Contains(trace, ":3 Len:")) << trace;

  // ---- a message from the network arrives on the card and is opened
  const std::string incoming = "Hello from the network, sent to the scenario";
  EXPECT_TRUE(Contains(Ask("sim sms 4915550002 " + incoming), "stored"));
  ASSERT_NO_FATAL_FAILURE(OpenReceived(incoming, "scenario"));
  EXPECT_TRUE(Contains(Get("frame", 1127), "4915550002")) << "the sender";

  // ---- an entry in the SIM phone book, found again
  ASSERT_NO_FATAL_FAILURE(AddAndFindEntry("Scenario Person", "+4915550003", "scenario"));

  // ---- the GPRS connection from the status view, its statistics, the disconnect
  Command(kCmdStatus);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "status"; }));
  const std::vector<std::string> connections = Rows("rows frame 1164");
  const int row = RowWith(connections, "Scenario GPRS");
  ASSERT_GE(row, 0) << "the wizard's connection is listed";
  Ask("set frame 1164 #" + std::to_string(row));
  ASSERT_TRUE(WaitFor("info frame 1110", [](const std::string& i) { return Contains(i, "\t1\t1"); }))
      << "Connect is enabled";
  Click("frame", 1110);
  ASSERT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Disconnect"; }, 2 * kStepMs))
      << Get("frame", 1209);
  std::printf("scenario: connected: \"%s\"\n", Get("frame", 1209).c_str());
  Ask("sim traffic 1500 42000");
  ASSERT_TRUE(WaitFor("get frame 1166", [](const std::string& t) { return Contains(t, "42,000"); }))
      << "the received bytes come with the status refresh";
  const std::string duration = Get("frame", 1167);
  EXPECT_TRUE(WaitFor("get frame 1167", [&](const std::string& t) { return t != duration; })) << "the duration runs";
  Shot("scenario_connected");
  Command(kCmdUsageSummary);
  ASSERT_TRUE(WaitForDialog(kDlgUsageSummary));
  Shot("scenario_usage_summary", "dlg:306");
  Click("dlg:306", kIdOk);
  ASSERT_TRUE(WaitForDialogGone(kDlgUsageSummary));
  Click("frame", 1110);
  ASSERT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Connect"; }, 2 * kStepMs));
  Shot("scenario_disconnected");

  // ---- a call divert set and read back from the network
  Command(kCmdSettings);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "settings"; }));
  const std::vector<std::string> categories = Rows("rows frame 1062");
  const int forward = RowWith(categories, "Forward");
  ASSERT_GE(forward, 0);
  int voice = -1;
  for (int i = forward + 1; i < static_cast<int>(categories.size()) && voice < 0; ++i)
    if (Contains(categories[static_cast<size_t>(i)], "Voice")) voice = i;
  ASSERT_GE(voice, 0);
  Ask("select frame 1062 " + std::to_string(voice));
  ASSERT_TRUE(WaitFor("info frame 1063", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  Click("frame", 1063);  // Retrieve
  ASSERT_TRUE(WaitFor("info frame 1064", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  Set("frame", 1064, "1");
  Set("frame", 1068, "+4915550004");
  ASSERT_TRUE(WaitFor("info frame 1072", [](const std::string& i) { return Contains(i, "\t1\t1"); }))
      << "Apply is enabled with a change to apply";
  Shot("scenario_divert_set");
  Click("frame", 1072);  // Apply
  // Retrieve is back once the apply has ended, Apply off with nothing left to apply.
  ASSERT_TRUE(WaitFor("info frame 1063", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  EXPECT_TRUE(Contains(Ask("info frame 1072"), "\t1\t0")) << "nothing left to apply";
  std::printf("scenario: divert applied: \"%s\"\n", Get("frame", 1211).c_str());
  Click("frame", 1063);  // read back from the network
  EXPECT_TRUE(WaitFor("get frame 1068", [](const std::string& t) { return t == "+4915550004"; }));
  EXPECT_EQ(Get("frame", 1064), "1");
  Shot("scenario_divert_read_back");

  // ---- the preferences
  Command(kCmdPreferences);
  ASSERT_TRUE(WaitForWindow([](const WindowRow& w) { return Contains(w.title, "Preferences"); }, "the preferences"));
  Shot("scenario_preferences", "title:Preferences");
  Click("title:Preferences", 5100);  // OK
  ASSERT_TRUE(WaitForDialogGone(0));

  // ---- the WLAN radio switched off and on again on the status view
  Command(kCmdStatus);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "status"; }));
  const std::string radioOn = Get("frame", 1111);
  const std::string ssid = Get("frame", 1202);
  EXPECT_EQ(ssid, "QuillonNet") << "the joined network";
  Click("frame", 1111);
  EXPECT_TRUE(WaitFor("get frame 1111", [&](const std::string& t) { return t != radioOn; })) << "the button turns";
  EXPECT_TRUE(Contains(Ask("sim wlan status"), "radio=1")) << "the adapter's radio is off";
  EXPECT_TRUE(WaitFor("get frame 1202", [](const std::string& t) { return Contains(t, "disabled"); }))
      << "the panel shows the radio off";
  Shot("scenario_wlan_off");
  Click("frame", 1111);
  EXPECT_TRUE(WaitFor("get frame 1111", [&](const std::string& t) { return t == radioOn; }));
  EXPECT_TRUE(WaitFor("get frame 1202", [&](const std::string& t) { return t == ssid; })) << "joined again";
  Shot("scenario_wlan_on");

  // ---- the card pulled out and plugged in again
  Ask("sim pull");
  ASSERT_TRUE(WaitFor("state", [](const std::string& s) { return s == "GUIDOC_WAIT_CARD"; }));
  EXPECT_TRUE(WaitForFrame(false)) << "the window goes while the card is out";
  Ask("sim plug");
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  EXPECT_TRUE(WaitFor("get frame 1197", [](const std::string& t) { return !t.empty(); })) << "the network again";
  Shot("scenario_card_plugged");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

// ---- the shorter path on rv40sim's ptys through the device map

class ManagerScenarioOnPty : public ManagerScenarioBase {
 protected:
  ~ManagerScenarioOnPty() override { sim_.Stop(); }
  ptytest::Rv40Sim sim_;
};

TEST_F(ManagerScenarioOnPty, PinMessageAndEntryAndTheCardPulledAndPlugged) {
  ASSERT_NO_FATAL_FAILURE(StartRv40SimWithPin(sim_, "4321"));
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NO_FATAL_FAILURE(TypePin("4321", "pty_pin"));
  // A pty answers no driver controls, so the dial-up layer stays down and the frame offers
  // no connection wizard; the card comes up to READY.
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  std::printf("scenario: READY %lld ms after the start\n", static_cast<long long>(MsSince(started_)));
  EXPECT_TRUE(WaitFor("get frame 1197", [](const std::string& t) { return !t.empty(); })) << "the network's name";
  Shot("pty_ready");

  // ---- a message to the card's own number comes back from the network
  const std::string text = "To myself and back through the network";
  ASSERT_NO_FATAL_FAILURE(SendMessage("+4917012345", text, "pty"));
  ASSERT_NO_FATAL_FAILURE(OpenReceived(text, "pty"));

  // ---- a phone-book entry on the SIM
  ASSERT_NO_FATAL_FAILURE(AddAndFindEntry("Pty Person", "+4915550005", "pty"));

  // ---- the card pulled out and plugged in: it asks for its PIN again
  std::string status, error;
  ASSERT_TRUE(sim_.Do("pull", &status));
  ASSERT_TRUE(WaitFor("state", [](const std::string& s) { return s == "GUIDOC_WAIT_CARD"; }));
  EXPECT_TRUE(WaitForFrame(false)) << "the window goes while the card is out";
  ASSERT_TRUE(sim_.Plug(&error)) << error;
  ASSERT_NO_FATAL_FAILURE(TypePin("4321", "pty_pin_again"));
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  Shot("pty_card_plugged");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

}  // namespace
