// rv40sim, the card on ptys, driven as a separate program: a plain serial client (the
// tty backend, through a device map that names the printed pty) gets "OK" for "AT", and
// the commands on its standard input pull the card and put it back.
#include <fstream>

#include "tests/sim/rv40sim_fixture.h"
#include "platform/power/power.h"
#include "platform/setupapi/device_store.h"
#include "sim/card.h"
#include "sim/sim_unsolicited.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::Ask;
using simtest::Rv40Sim;

TEST(Rv40SimProgram, AnswersAPlainSerialClientAndHangsUpWhenPulled) {
  simtest::TempRoot root;
  Rv40Sim sim;
  ASSERT_TRUE(sim.Running());
  std::string ctrl = sim.LineStartingWith("qorww_CTRL0=");
  ASSERT_FALSE(ctrl.empty());
  std::ofstream(root.path() / "devices.ini") << "[Devices]\n" << ctrl << "\n";

  int error = 0;
  auto dev = platform::OpenDevice("\\\\.\\qorww_CTRL0", &error);
  ASSERT_TRUE(dev) << error;
  EXPECT_EQ(Ask(*dev, "AT"), "\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CPIN?"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");

  sim.Command("fault +CSQ cme 515");
  sim.Command("status");  // answered after the fault is in place
  ASSERT_FALSE(sim.LineStartingWith("present=1").empty());
  EXPECT_EQ(Ask(*dev, "AT+CSQ", "515\r\n"), "\r\n+CME ERROR: 515\r\n");

  sim.Command("pull");
  ASSERT_FALSE(sim.LineStartingWith("rv40sim: pulled").empty());
  ASSERT_TRUE(dev->WaitReadable(5000));
  char buf[32];
  long n = 0;
  for (int i = 0; i < 100 && n >= 0; ++i) n = dev->Read(buf, sizeof buf);  // drain, then the hang-up
  EXPECT_EQ(n, -1);
  dev.reset();

  sim.Command("plug");
  std::string again = sim.LineStartingWith("qorww_CTRL0=");
  ASSERT_FALSE(again.empty());
  std::ofstream(root.path() / "devices.ini") << "[Devices]\n" << again << "\n";
  dev = platform::OpenDevice("qorww_CTRL0", &error);
  ASSERT_TRUE(dev) << error;
  // The reset card greets with *MRDY only while someone listens; it answers as before.
  EXPECT_EQ(Ask(*dev, "AT"), "\r\nOK\r\n");
}

}  // namespace

namespace {

TEST(Rv40SimProgram, RegistersTheCardAndRaisesSuspendAndResume) {
  simtest::TempRoot root;
  Rv40Sim sim;
  ASSERT_TRUE(sim.Running());
  ASSERT_FALSE(sim.LineStartingWith("qorww_CTRL0=").empty());
  // The card is a present modem of rv40sim's while it runs.
  std::vector<platform::devstore::DeviceSummary> modems = platform::devstore::ListDevices("Modem", true);
  ASSERT_EQ(modems.size(), 1u);
  EXPECT_EQ(modems[0].friendlyName, sim::kFriendlyName);

  devtest::RecordingTarget target;
  platform::HPOWERNOTIFY h = platform::RegisterPowerNotification(target.Handle());
  sim.Command("suspend");
  ASSERT_FALSE(sim.LineStartingWith("rv40sim: suspended").empty());
  sim.Command("resume");
  ASSERT_FALSE(sim.LineStartingWith("rv40sim: resumed").empty());
  std::vector<uintptr_t> events;
  for (const platform::Message& m : target.Wait(4)) events.push_back(m.wParam);
  EXPECT_EQ(events, (std::vector<uintptr_t>{platform::PBT_APMQUERYSUSPEND, platform::PBT_APMSUSPEND,
                                            platform::PBT_APMRESUMEAUTOMATIC, platform::PBT_APMRESUMESUSPEND}));
  platform::UnregisterPowerNotification(h);

  sim.Command("pull");
  ASSERT_FALSE(sim.LineStartingWith("rv40sim: pulled").empty());
  EXPECT_TRUE(platform::devstore::ListDevices("Modem", true).empty());
}

}  // namespace

namespace {

// A message from the network, typed on rv40sim's input: stored unread, announced with
// +CMTI, read back through +CMGR with its text; a command that does not read is refused
// with its usage and changes nothing.
TEST(Rv40SimProgram, DeliversAMessageFromTheNetwork) {
  simtest::TempRoot root;
  Rv40Sim sim;
  ASSERT_TRUE(sim.Running());
  std::ofstream(root.path() / "devices.ini") << "[Devices]\n" << sim.LineStartingWith("qorww_CTRL0=") << "\n";
  int error = 0;
  auto dev = platform::OpenDevice("qorww_CTRL0", &error);
  ASSERT_TRUE(dev) << error;
  EXPECT_EQ(Ask(*dev, "AT+CNMI=2,1"), "\r\nOK\r\n");

  for (const char* bad : {"sms", "sms 49x1 Hello", "sms +4915 \xC3\xA4"}) {
    sim.Command(bad);
    EXPECT_FALSE(sim.LineStartingWith("rv40sim: usage: sms").empty()) << bad;
  }
  sim.Command("sms +4915112345 Hello there");
  const std::string stored = sim.LineStartingWith("rv40sim: stored at ");
  ASSERT_FALSE(stored.empty());
  const std::string index = stored.substr(std::string("rv40sim: stored at ").size());
  EXPECT_NE(simtest::ReadUntil(*dev, "\"," + index + "\r\n").find("+CMTI: \""), std::string::npos);

  const std::string read = Ask(*dev, "AT+CMGR=" + index);
  EXPECT_NE(read.find("+CMGR: 0,"), std::string::npos) << read;  // received, unread
  EXPECT_NE(read.find("0A919451113254"), std::string::npos) << read;  // the originator, international
  EXPECT_NE(read.find(sim::PackAscii7("Hello there")), std::string::npos) << read;
}

}  // namespace
