// The device layer: the device map, the simulated backend's open, pull and close rules,
// and the tty backend on a pty.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <thread>

#include "platform/device_map.h"
#include "platform/device_tty.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::Ask;
using simtest::CardTest;
using simtest::ReadUntil;

// Covers the path from a device name to a working handle: parsing map text, opening simulated
// interfaces by name, and opening a tty path that leads to a pty. The simulated cases act on a
// handle and on the card behind it, so each can pull, plug or close one side and watch the other.
// The pty cases write a devices.ini first, since the name they open exists only there. In both
// backends a read of 0 means nothing has arrived and -1 means the handle is dead.
TEST(DeviceMap, ReadsTheDevicesSection) {
  const char* ini =
      "; comment\r\n"
      "[Other]\r\nqorww_CTRL0=/dev/wrong\r\n"
      "[devices]\r\n"
      "  QORWW_ctrl0 = /dev/ttyACM0 \r\n"
      "qorww_CTRL0=/dev/second\r\n"
      "qorww_LOG0=\"/dev/tty USB1\"\r\n"
      "qorww_PASSTHRU0=SIM\r\n"
      "empty=\r\n"
      "[After]\r\nlate=sim\r\n";
  struct Case {
    const char* name;
    bool found;
    bool sim;
    const char* path;
  } cases[] = {
      {"qorww_CTRL0", true, false, "/dev/ttyACM0"},  // without case, first line wins
      {"qorww_LOG0", true, false, "/dev/tty USB1"},  // quotes stripped
      {"qorww_PASSTHRU0", true, true, ""},
      {"empty", false, false, ""},
      {"late", false, false, ""},  // other section
      {"missing", false, false, ""},
  };
  // A name that is not found has no entry to inspect, so the loop moves on before the optional is
  // dereferenced. A value-less line such as "empty=" counts as not found.
  for (const Case& c : cases) {
    auto e = platform::LookUpDeviceIn(ini, c.name);
    ASSERT_EQ(e.has_value(), c.found) << c.name;
    if (!e) continue;
    EXPECT_EQ(e->sim, c.sim) << c.name;
    EXPECT_EQ(e->path, c.path) << c.name;
  }
}

TEST_F(CardTest, DefaultMapServesTheThreeInterfacesOnly) {
  for (const char* name : {"qorww_CTRL0", "qorww_LOG0", "qorww_PASSTHRU0"}) {
    // Starts at -1 so that the check for 0 proves a successful open writes the error code.
    int error = -1;
    auto dev = platform::OpenDevice(std::string("\\\\.\\") + name, &error);
    EXPECT_TRUE(dev) << name;
    EXPECT_EQ(error, 0);
  }
  int error = 0;
  EXPECT_FALSE(platform::OpenDevice("\\\\.\\qorww_CTRL1", &error));
  EXPECT_EQ(error, ENOENT);
}

TEST_F(CardTest, AMapFileReplacesTheDefault) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before OpenDevice needs it.
  std::ofstream(root_.path() / "devices.ini") << "[Devices]\r\nTESTCARD=sim\r\n";
  int error = 0;
  EXPECT_FALSE(platform::OpenDevice("qorww_CTRL0", &error));
  EXPECT_EQ(error, ENOENT);
  auto dev = platform::OpenDevice("\\\\.\\TESTCARD", &error);
  ASSERT_TRUE(dev);
  EXPECT_EQ(Ask(*dev, "AT"), "\r\nOK\r\n");
}

TEST_F(CardTest, SecondOpenIsRefusedUntilTheFirstCloses) {
  auto first = Open();
  ASSERT_TRUE(first);
  int error = 0;
  EXPECT_FALSE(platform::OpenDevice("qorww_CTRL0", &error));
  EXPECT_EQ(error, EBUSY);
  // Another interface of the card opens meanwhile.
  EXPECT_TRUE(platform::OpenDevice("qorww_LOG0", &error));
  // Close alone must free the interface: `first` still owns its object when the second open is
  // tried.
  first->Close();
  auto again = platform::OpenDevice("qorww_CTRL0", &error);
  ASSERT_TRUE(again);
  EXPECT_EQ(Ask(*again, "AT"), "\r\nOK\r\n");
}

TEST_F(CardTest, PulledCardFailsTheNextReadAndEveryOpenUntilPlugged) {
  std::vector<bool> presence;
  // Records each change in order. The final check expects exactly false then true, so registering
  // the listener must not itself report the card's present state.
  card_->AddPresenceListener([&](bool present) { presence.push_back(present); });
  auto dev = Open();
  ASSERT_TRUE(dev);
  auto data = Open("qorww_LOG0");
  ASSERT_TRUE(data);
  // An answer is still buffered when the card goes: the read fails all the same.
  const char at[] = "AT\r";
  ASSERT_EQ(dev->Write(at, 3), 3);
  ASSERT_TRUE(card_->WaitReceived("qorww_CTRL0", "AT\r"));
  // WaitReceived shows only that the command reached the card; this wait shows that the answer is
  // there to be lost.
  ASSERT_TRUE(dev->WaitReadable(5000));
  card_->Pull();
  EXPECT_FALSE(card_->Present());
  char buf[64];
  EXPECT_EQ(dev->Read(buf, sizeof buf), -1);
  EXPECT_EQ(data->Read(buf, sizeof buf), -1);
  EXPECT_EQ(dev->Write(at, 3), -1);
  uint32_t got = 0;
  // Four bytes is the full size of a card status answer, so the refusal comes from the pull and
  // not from a short buffer.
  char out[4];
  EXPECT_FALSE(dev->IoControl(sim::kIoctlGetCardStatus, nullptr, 0, out, 4, &got));
  int error = 0;
  EXPECT_FALSE(platform::OpenDevice("qorww_CTRL0", &error));
  // ENOENT, not EBUSY, although `dev` still holds the interface: a pulled card's devices are gone,
  // not in use.
  EXPECT_EQ(error, ENOENT);

  card_->Plug();
  // `dev` was never closed, so this open also shows that a pull releases the interface its old
  // handle held.
  auto fresh = Open();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(Ask(*fresh, "AT"), "\r\nOK\r\n");
  EXPECT_EQ(dev->Read(buf, sizeof buf), -1);  // the old handle stays dead
  EXPECT_EQ(presence, (std::vector<bool>{false, true}));
}

TEST_F(CardTest, CardPulledFromInsideACommand) {
  // The handler queues a reply and then pulls the card while its own command line is still being
  // processed, with "+CSQ" and a second line yet to run.
  card_->AddCommand("+GONE", [](sim::Command& cmd) {
    cmd.Reply("+GONE: 1");
    cmd.card.Pull();
    return sim::Result::Ok();
  });
  auto dev = Open();
  ASSERT_TRUE(dev);
  ASSERT_EQ(dev->Write("AT+GONE;+CSQ\rAT\r", 16), 16);
  // A dead handle counts as readable, so a caller waiting for data wakes up and learns of the loss
  // from its read.
  ASSERT_TRUE(dev->WaitReadable(5000));
  char buf[64];
  EXPECT_EQ(dev->Read(buf, sizeof buf), -1);
  EXPECT_FALSE(card_->Present());
  card_->Plug();
  auto fresh = Open();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(Ask(*fresh, "AT"), "\r\nOK\r\n");
}

TEST_F(CardTest, PullWakesAReaderBlockedOnTheDevice) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  platform::CommTimeouts t;
  // One minute is far beyond the five seconds allowed below, so a reader that returns in time was
  // woken by the pull and not by its own time-out.
  t.readTotalTimeoutConstant = 60000;
  ASSERT_TRUE(dev->SetCommTimeouts(t));
  auto reader = std::async(std::launch::async, [&] {
    char buf[16];
    return dev->Read(buf, sizeof buf);
  });
  // Give the reader time to block inside its wait (a real poll, no clock to advance).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  card_->Pull();
  // Checked before get(), which would block for as long as the reader does.
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(reader.get(), -1);
}

TEST_F(CardTest, CloseWhileAnotherThreadReadsReturnsPromptly) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  platform::CommTimeouts t;  // no time-outs at all: a read waits until bytes come
  t.readIntervalTimeout = 0;
  ASSERT_TRUE(dev->SetCommTimeouts(t));
  std::promise<void> started;
  auto reader = std::async(std::launch::async, [&] {
    // Signals only that the thread runs; the read comes after it, which is why the test also
    // sleeps before closing.
    started.set_value();
    char buf[16];
    return dev->Read(buf, sizeof buf);
  });
  auto waiter = std::async(std::launch::async, [&] { return dev->WaitReadable(60000); });
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // both are inside their poll now
  // Closes the handle under two threads that are using it. The Device object itself stays alive
  // until the test ends, after both have returned.
  dev->Close();
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(reader.get(), -1);
  char buf[4];
  EXPECT_EQ(dev->Read(buf, sizeof buf), -1);
  EXPECT_EQ(dev->Write("AT\r", 3), -1);
  dev->Close();  // idempotent
  // The interface is free again.
  EXPECT_TRUE(Open());
}

TEST_F(CardTest, CommTimeoutsDecideHowLongAReadWaits) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  platform::CommTimeouts t;
  ASSERT_TRUE(dev->GetCommTimeouts(&t));
  EXPECT_EQ(t.readIntervalTimeout, platform::kMaxDword);  // returns at once until told otherwise
  char buf[16];
  EXPECT_EQ(dev->Read(buf, sizeof buf), 0);
  t.readIntervalTimeout = 0;
  t.readTotalTimeoutConstant = 20;
  ASSERT_TRUE(dev->SetCommTimeouts(t));
  platform::CommTimeouts back;
  ASSERT_TRUE(dev->GetCommTimeouts(&back));
  EXPECT_EQ(back.readTotalTimeoutConstant, 20u);
  EXPECT_EQ(dev->Read(buf, sizeof buf), 0);  // nothing within the total time-out
  ASSERT_EQ(dev->Write("AT\r", 3), 3);
  t.readTotalTimeoutConstant = 60000;
  ASSERT_TRUE(dev->SetCommTimeouts(t));
  // The answer to "AT" is six bytes and cannot fill the 16-byte buffer, so a positive result means
  // the read does not hold out for a full buffer or for the minute to pass.
  EXPECT_GT(dev->Read(buf, sizeof buf), 0);  // returns as soon as bytes are there
}

// The tty backend, on a pty whose master plays the modem.
class TtyTest : public ::testing::Test {
 protected:
  // Maps modem0 to the slave's path. The fixture keeps its own slave descriptor open too, so
  // closing a device under test does not look like a hang-up to the master.
  void SetUp() override {
    char path[256];
    ASSERT_EQ(openpty(&master_, &slave_, path, nullptr, nullptr), 0);
    path_ = path;
    std::ofstream(root_.path() / "devices.ini") << "[Devices]\nmodem0=" << path_ << "\n";
  }
  void TearDown() override {
    // A test that closes a descriptor itself sets it to -1, so it is not closed a second time
    // here, when its number could already belong to another file.
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  // Gathers at least `want` bytes, or gives up after 500 polls of 10 ms, about five seconds of
  // silence. It then returns what it has, and the caller's comparison fails. It can return more
  // than `want`, so extra bytes show up as well.
  std::string ReadMaster(size_t want) {
    std::string got;
    for (int i = 0; i < 500 && got.size() < want; ++i) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buf[64];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  simtest::TempRoot root_;
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

TEST_F(TtyTest, RawExclusiveSerialPort) {
  int error = 0;
  auto dev = platform::OpenDevice("\\\\.\\modem0", &error);
  ASSERT_TRUE(dev) << error;
  EXPECT_FALSE(platform::OpenDevice("modem0", &error));
  EXPECT_EQ(error, EBUSY);

  // Raw: CR and LF pass unchanged both ways, nothing is echoed.
  ASSERT_EQ(dev->Write("AT\r\n", 4), 4);
  // With a terminal's usual output processing the LF would become CR LF and the master would read
  // "AT\r\r\n".
  EXPECT_EQ(ReadMaster(4), "AT\r\n");
  ASSERT_EQ(write(master_, "\r\nOK\r\n", 6), 6);
  EXPECT_EQ(ReadUntil(*dev, "OK\r\n"), "\r\nOK\r\n");

  // Only the two serial controls are known; a pty has no modem lines, so those fail too.
  uint32_t got = 7;
  char out[4];
  EXPECT_FALSE(dev->IoControl(sim::kIoctlGetCardStatus, nullptr, 0, out, 4, &got));
  // `got` was set to 7 beforehand, so 0 here proves that a failed control clears the count.
  EXPECT_EQ(got, 0u);

  dev->Close();
  auto again = platform::OpenDevice("modem0", &error);
  EXPECT_TRUE(again) << error;
}

TEST_F(TtyTest, HangUpIsAReadFailure) {
  int error = 0;
  auto dev = platform::OpenDevice("modem0", &error);
  ASSERT_TRUE(dev) << error;
  // The fixture's own slave goes first, so that closing the master then hangs up a line only the
  // device still holds.
  close(slave_);
  slave_ = -1;
  close(master_);
  master_ = -1;
  char buf[8];
  ASSERT_TRUE(dev->WaitReadable(5000));
  EXPECT_EQ(dev->Read(buf, sizeof buf), -1);
}

TEST_F(TtyTest, PathThatIsNoTtyDoesNotOpen) {
  std::ofstream(root_.path() / "plain") << "x";
  // One name leads to a regular file, which opens but is no terminal, and the other to a path that
  // does not exist; the two error codes keep the cases apart.
  std::ofstream(root_.path() / "devices.ini") << "[Devices]\nfile=" << (root_.path() / "plain").string()
                                              << "\nnone=/nonexistent/tty\n";
  int error = 0;
  EXPECT_FALSE(platform::OpenDevice("file", &error));
  EXPECT_EQ(error, ENOTTY);
  EXPECT_FALSE(platform::OpenDevice("none", &error));
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
