// rv40sim's "wlan" commands: each knob as a person types it, and the adapter in the device
// store of a running rv40sim.
#include "sim/wlan_commands.h"

#include "platform/ndis.h"
#include "platform/setupapi/device_store.h"
#include "tests/sim/rv40sim_fixture.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Runs the commands in order on one adapter, so the state builds up from row to row. "ap add
// adhoc" expects a single access point because "ap clear" ran before it, and "hang always" expects
// OID 0 after an earlier row set another.
TEST(WlanCommands, EachKnobAsTyped) {
  simtest::TempRoot root;
  sim::WlanAdapter wlan;
  struct Case {
    const char* command;
    // Judges a snapshot taken after the command, so a row passes through the adapter's state and
    // not through the reply text.
    std::function<bool(const sim::WlanState&)> holds;
  } cases[] = {
      {"radio 3", [](const sim::WlanState& s) { return s.radioState == 3; }},
      {"assoc off", [](const sim::WlanState& s) { return !s.associated; }},
      {"ssid Two Words", [](const sim::WlanState& s) { return s.ssid == "Two Words"; }},
      {"ssid", [](const sim::WlanState& s) { return s.ssid.empty(); }},
      {"bssid 0a:0B:0c:0d:0e:ff", [](const sim::WlanState& s) { return s.bssid == sim::MacAddress{10, 11, 12, 13, 14, 255}; }},
      {"rssi -91", [](const sim::WlanState& s) { return s.rssi == -91; }},
      {"speed 540000", [](const sim::WlanState& s) { return s.linkSpeed == 540000; }},
      {"wep 1", [](const sim::WlanState& s) { return s.wepStatus == 1; }},
      {"mode 0", [](const sim::WlanState& s) { return s.infrastructureMode == 0; }},
      {"packets 5 6", [](const sim::WlanState& s) { return s.txPackets == 5 && s.rxPackets == 6; }},
      {"ap clear", [](const sim::WlanState& s) { return s.accessPoints.empty(); }},
      {"ap add adhoc -80 Home Net",
       [](const sim::WlanState& s) {
         // The words after the signal strength are joined as the name, blank included. The next
         // row leaves them out and gets an empty SSID.
         return s.accessPoints.size() == 1 && s.accessPoints[0].ssid == "Home Net" &&
                s.accessPoints[0].mode == platform::kNdisModeAdHoc && s.accessPoints[0].rssi == -80;
       }},
      {"ap add auto -60", [](const sim::WlanState& s) { return s.accessPoints.back().ssid.empty(); }},
      {"ap series 80", [](const sim::WlanState& s) { return s.accessPoints.size() == 80; }},
      {"list zero", [](const sim::WlanState& s) { return s.listFault == sim::BssidListFault::kZeroLength; }},
      {"list past-end", [](const sim::WlanState& s) { return s.listFault == sim::BssidListFault::kPastEnd; }},
      {"hang 2 0D010217", [](const sim::WlanState& s) { return s.hangCount == 2 && s.hangOid == 0x0D010217; }},
      {"hang always", [](const sim::WlanState& s) { return s.hangCount == -1 && s.hangOid == 0; }},
      {"hang off", [](const sim::WlanState& s) { return s.hangCount == 0; }},
      {"maker off", [](const sim::WlanState& s) { return !s.makerDriver; }},
  };
  for (const Case& c : cases) {
    std::string reply;
    // The reply is printed on failure, as it holds the reason for a refusal.
    EXPECT_TRUE(sim::RunWlanCommand(wlan, c.command, &reply)) << c.command << ": " << reply;
    EXPECT_TRUE(c.holds(wlan.Snapshot())) << c.command;
  }
  std::string reply;
  ASSERT_TRUE(sim::RunWlanCommand(wlan, "present off", &reply));
  EXPECT_FALSE(wlan.Present());
  ASSERT_TRUE(sim::RunWlanCommand(wlan, "status", &reply));
  EXPECT_NE(reply.find("present=0"), std::string::npos) << reply;
  // The value is left from the table above: taking the adapter away keeps its settings, and status
  // still shows them.
  EXPECT_NE(reply.find("rssi=-91"), std::string::npos) << reply;

  // Bad input changes nothing and gives the usage.
  for (const char* bad : {"", "radio", "radio x", "assoc maybe", "bssid 1:2:3", "bssid 01:02:03:04:05:06:07",
                          "ap add mesh -50", "ap series -1", "list odd", "hang -3", "hang 1 xyz", "warp 9"}) {
    // The list covers missing, non-numeric, too few and too many values, unknown words and numbers
    // out of range. The same usage text must come back for each.
    EXPECT_FALSE(sim::RunWlanCommand(wlan, bad, &reply)) << bad;
    EXPECT_NE(reply.find("usage"), std::string::npos) << bad;
  }
  // Still the 3 from the first row, so neither "radio" nor "radio x" touched it.
  EXPECT_EQ(wlan.Snapshot().radioState, 3u);
}

TEST(WlanCommands, RunningRv40SimHasTheAdapterInTheStoreAndTakesTheCommands) {
  // Declared before the program so that it outlives it: the program is destroyed first, while its
  // root still exists.
  simtest::TempRoot root;
  simtest::Rv40Sim program;
  ASSERT_TRUE(program.Running());
  // LineStartingWith gives an empty text when no such line is found, so the checks on it are
  // checks for a line's arrival.
  ASSERT_FALSE(program.LineStartingWith("qorww_CTRL0=").empty());
  // Looks in the device store directly, so this does not depend on what the program prints about
  // itself.
  EXPECT_TRUE(platform::devstore::IsPresent(sim::kWlanInstanceId));
  program.Command("wlan rssi -77");
  // Setting a value is confirmed through a status line, which is then searched for the new signal
  // strength.
  program.Command("wlan status");
  std::string status = program.LineStartingWith("wlan present=");
  EXPECT_NE(status.find("rssi=-77"), std::string::npos) << status;
  program.Command("wlan present off");
  program.Command("wlan status");
  // The longer prefix is needed because the first status line also began with "wlan present=". The
  // line also shows that "present off" has been carried out before the store is looked at.
  EXPECT_FALSE(program.LineStartingWith("wlan present=0").empty());
  EXPECT_FALSE(platform::devstore::IsPresent(sim::kWlanInstanceId));
  // An unknown word gets the usage, printed with the program's name in front.
  program.Command("wlan warp");
  EXPECT_FALSE(program.LineStartingWith("rv40sim: usage:").empty());
}

}  // namespace
