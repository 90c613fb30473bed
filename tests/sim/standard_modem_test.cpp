// rv40sim as a standard modem: raw exchanges over its pty (V.250 basics, the standard
// operator scan, PDU-only SMS, call reporting), its link folder, and, on the card object,
// the card's own forms that the manager's tests rely on.
#include <filesystem>
#include <fstream>

#include "sim/sim_unsolicited.h"
#include "tests/sim/rv40sim_fixture.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::ReadUntil;
using simtest::CardTest;
using simtest::Rv40Sim;

struct Exchange {
  const char* send;
  const char* expect;  // everything the card answers
};

// Runs the exchanges in order on one interface.
void Converse(platform::Device& dev, const std::vector<Exchange>& table) {
  for (const Exchange& x : table) {
    std::string line = std::string(x.send) + "\r";
    ASSERT_EQ(dev.Write(line.data(), line.size()), static_cast<long>(line.size()));
    EXPECT_EQ(ReadUntil(dev, x.expect), x.expect) << x.send;
  }
}

class StandardModem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.Running());
    ASSERT_FALSE(sim_.LineStartingWith("qorww_CTRL0=").empty());
    std::ofstream(root_.path() / "devices.ini") << "[Devices]\nqorww_CTRL0=" << (links_ / "qorww_CTRL0").string()
                                                 << "\n";
    int error = 0;
    dev_ = platform::OpenDevice("qorww_CTRL0", &error);
    ASSERT_TRUE(dev_) << error;
  }

  simtest::TempRoot root_;
  std::filesystem::path links_ = root_.path() / "links" / "rv40";  // missing: rv40sim makes it
  Rv40Sim sim_{{"--links", links_.string()}};
  std::unique_ptr<platform::Device> dev_;
};

TEST_F(StandardModem, AnswersTheStandardCommands) {
  Converse(*dev_, {
      // Identity, the V.250 way and the 27.007 way.
      {"ATI", "\r\nQorww\r\n\r\nRV40\r\n\r\nR1A02\r\n\r\nOK\r\n"},
      {"AT+GMI;+GMM", "\r\nQorww\r\n\r\nRV40\r\n\r\nOK\r\n"},
      {"AT+GMR;+GSN", "\r\nR1A02\r\n\r\n351234567890123\r\n\r\nOK\r\n"},
      {"AT+GCAP", "\r\n+GCAP: +CGSM\r\n\r\nOK\r\n"},
      // S registers: three digits; set, chained with the next command; read-only S1; bounds.
      {"ATS3?", "\r\n013\r\n\r\nOK\r\n"},
      {"ATS4?S5?", "\r\n010\r\n\r\n008\r\n\r\nOK\r\n"},
      {"ATS0=2E0S0?", "\r\n002\r\n\r\nOK\r\n"},
      {"ATS1=1", "\r\nERROR\r\n"},
      {"ATS7=256", "\r\nERROR\r\n"},
      {"ATS13?", "\r\nERROR\r\n"},
      // The operator scan in one line, then the mode and format ranges.
      {"AT+COPS=?",
       "\r\n+COPS: (2,\"SimNet\",\"SIMNET\",\"26201\"),(1,\"Other Net\",\"OTHER\",\"26202\"),"
       "(3,\"Barred Net\",\"BARRED\",\"26203\"),,(0-4),(0-2)\r\n\r\nOK\r\n"},
      // PDU mode only.
      {"AT+CMGF=?", "\r\n+CMGF: (0)\r\n\r\nOK\r\n"},
      {"AT+CMGF=1", "\r\n+CMS ERROR: 303\r\n"},
      {"AT+CMGF?", "\r\n+CMGF: 0\r\n\r\nOK\r\n"},
      // A bare +CMGL lists the received unread messages (and so marks them read).
      {"AT+CMGL=?", "\r\n+CMGL: (0-4)\r\n\r\nOK\r\n"},
      {"AT+CMGL",
       "\r\n+CMGL: 1,0,,28\r\n\r\n07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37\r\n"
       "\r\nOK\r\n"},
      {"AT+CMGL", "\r\nOK\r\n"},
      // Storages: only what +CPMS=? lists, in its place.
      {"AT+CPMS=?", "\r\n+CPMS: (\"SM\",\"SR\"),(\"SM\"),(\"SM\")\r\n\r\nOK\r\n"},
      {"AT+CPMS=\"ME\"", "\r\n+CMS ERROR: 302\r\n"},
      {"AT+CPMS=\"SM\",\"SR\"", "\r\n+CMS ERROR: 302\r\n"},
      {"AT+CPMS=\"SR\",\"SM\",\"SM\"", "\r\n+CPMS: 1,10,3,20,3,20\r\n\r\nOK\r\n"},
      {"AT+CPMS=\"SM\"", "\r\n+CPMS: 3,20,3,20,3,20\r\n\r\nOK\r\n"},
      // Deleting: the used indexes and the flags; flag 1 takes every read message.
      {"AT+CMGD=?", "\r\n+CMGD: (1,2,3),(0-4)\r\n\r\nOK\r\n"},
      {"AT+CMGD=0,1", "\r\nOK\r\n"},
      {"AT+CMGD=?", "\r\n+CMGD: (2),(0-4)\r\n\r\nOK\r\n"},
      {"AT+CMGD=1,5", "\r\n+CMS ERROR: 304\r\n"},
      // Call reporting: off in a standard modem until asked for.
      {"AT+CLIP?;+CRC?", "\r\n+CLIP: 0,1\r\n\r\n+CRC: 0\r\n\r\nOK\r\n"},
      {"AT+CLIP=?;+CRC=?", "\r\n+CLIP: (0,1)\r\n\r\n+CRC: (0,1)\r\n\r\nOK\r\n"},
      {"AT+CLIP=1;+CRC=1;+CLIP?;+CRC?", "\r\n+CLIP: 1,1\r\n\r\n+CRC: 1\r\n\r\nOK\r\n"},
      {"AT+CRC=2", "\r\nERROR\r\n"},
      // Numeric result codes: information text without its leading CR LF.
      {"ATV0", "0\r"},
      {"AT+CSQ", "+CSQ: 20,99\r\n0\r"},
      {"AT+NOSUCH", "4\r"},
      {"AT+CPBR=3", "+CME ERROR: 22\r"},
      // No result codes at all; the answer's text still comes.
      {"ATQ1;+CGMI", "Qorww\r\n"},
      {"ATQ0V1", "\r\nOK\r\n"},
      // ATZ brings back the stored settings: call reporting off, S0 0, the echo off.
      {"ATE1", "\r\nOK\r\n"},
      {"ATZ", "ATZ\r\r\nOK\r\n"},
      {"AT+CLIP?;+CRC?;S0?", "\r\n+CLIP: 0,1\r\n\r\n+CRC: 0\r\n\r\n000\r\n\r\nOK\r\n"},
      {"ATV0&F", "\r\nOK\r\n"},
  });
}

TEST_F(StandardModem, OperatorScanOneOperatorALineOnRequest) {
  sim_.CommandDone("cops per-line");
  Converse(*dev_, {{"AT+COPS=?",
                    "\r\n+COPS: (2,\"SimNet\",\"SIMNET\",\"26201\")\r\n"
                    "\r\n+COPS: (1,\"Other Net\",\"OTHER\",\"26202\")\r\n"
                    "\r\n+COPS: (3,\"Barred Net\",\"BARRED\",\"26203\"),,(0-4),(0-2)\r\n\r\nOK\r\n"}});
  sim_.CommandDone("cops standard");
  Converse(*dev_, {{"AT+COPS=?",
                    "\r\n+COPS: (2,\"SimNet\",\"SIMNET\",\"26201\"),(1,\"Other Net\",\"OTHER\",\"26202\"),"
                    "(3,\"Barred Net\",\"BARRED\",\"26203\"),,(0-4),(0-2)\r\n\r\nOK\r\n"}});
}

TEST_F(StandardModem, LinkFolderIsMadeAndItsLinksRemovedAtTheEnd) {
  EXPECT_TRUE(std::filesystem::is_symlink(links_ / "qorww_LOG0"));
  dev_.reset();
  EXPECT_EQ(sim_.Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(links_));  // made by rv40sim, empty again
  EXPECT_TRUE(std::filesystem::exists(links_.parent_path()));
}

TEST(Rv40SimProgram, LinkFolderThatExistedStaysWithItsOtherFiles) {
  simtest::TempRoot root;
  std::ofstream(root.path() / "keep") << "x";
  {
    Rv40Sim sim({"--links", root.path().string(), "--cops-per-line"});
    ASSERT_FALSE(sim.LineStartingWith("qorww_PASSTHRU0=").empty());
    EXPECT_TRUE(std::filesystem::is_symlink(root.path() / "qorww_CTRL0"));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root.path() / "qorww_CTRL0")));
  EXPECT_TRUE(std::filesystem::exists(root.path() / "keep"));
}

// The card object keeps the card's own forms: the operator scan one operator a line (see
// OperatorScanAnswersOneOperatorALine...) and calls reported with +CRING and +CLIP from
// power-up; either report follows its switch.
TEST_F(CardTest, IncomingCallReportFollowsClipAndCrc) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  sim::SendIncomingCall(*card_, "+4930123", true);
  EXPECT_EQ(ReadUntil(*dev, "145\r\n"), "\r\n+CRING: VOICE\r\n\r\n+CLIP: \"+4930123\",145\r\n");
  EXPECT_EQ(simtest::Ask(*dev, "AT+CRC=0"), "\r\nOK\r\n");
  sim::SendIncomingCall(*card_, "0301234", true);
  EXPECT_EQ(ReadUntil(*dev, "129\r\n"), "\r\nRING\r\n\r\n+CLIP: \"0301234\",129\r\n");
  EXPECT_EQ(simtest::Ask(*dev, "AT+CLIP=0;+CRC=1"), "\r\nOK\r\n");
  sim::SendIncomingCall(*card_, "0301234", false);  // a data call rings plainly
  sim::SendCallCode(*card_, "NO CARRIER");
  EXPECT_EQ(ReadUntil(*dev, "NO CARRIER\r\n"), "\r\nRING\r\n\r\nNO CARRIER\r\n");
  // Under ATV0 the basic codes go as numbers, others as information text; ATQ1 drops them.
  EXPECT_EQ(simtest::Ask(*dev, "ATV0", "0\r"), "0\r");
  sim::SendIncomingCall(*card_, "0301234", false);
  sim::SendNewMessage(*card_, "SM", 4);
  EXPECT_EQ(ReadUntil(*dev, "4\r\n"), "2\r+CMTI: \"SM\",4\r\n");
  EXPECT_EQ(simtest::Ask(*dev, "ATQ1;+CGMI", "Qorww\r\n"), "Qorww\r\n");
  sim::SendCallCode(*card_, "RING");
  sim::SendNewMessage(*card_, "SM", 5);
  EXPECT_EQ(ReadUntil(*dev, "5\r\n"), "+CMTI: \"SM\",5\r\n");
  // A card reset brings back the power-up settings.
  card_->Reset();
  EXPECT_EQ(ReadUntil(*dev, "*MRDY: 1\r\n"), "\r\n*MRDY: 1\r\n");
  EXPECT_EQ(simtest::Ask(*dev, "AT+CLIP?"), "\r\n+CLIP: 1,1\r\n\r\nOK\r\n");
}

}  // namespace
