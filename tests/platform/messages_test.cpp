// Messages between programs: receivers found by class and title, posts and broadcasts
// between two processes, the peer check, and datagrams that must be dropped.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/messages/message_folder.h"
#include "platform/messages/message_receiver.h"
#include "platform/messages/program_windows.h"
#include "platform/messages/wire.h"
#include "platform/trace.h"
#include "tests/platform/peer_process.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::MessageReceiver;
using testutil::Inbox;
using testutil::Peer;

constexpr uint32_t kPing = platform::kWmApp + 1;
constexpr uint32_t kPong = platform::kWmApp + 2;
constexpr uint32_t kMarker = platform::kWmApp + 9;

// Each test gets its own short runtime folder <tmp>/0, so only its own receivers are seen.
class MessagesTest : public ::testing::Test {
 protected:
  MessagesTest() : runtime_(base_.Path() / "0"), env_("XDG_RUNTIME_DIR", runtime_.c_str()) {
    fs::create_directory(runtime_);
  }

  std::unique_ptr<MessageReceiver> Open(const std::string& cls, Inbox* inbox,
                                        const std::string& title = "") {
    std::string error;
    auto r = MessageReceiver::Open(cls, title, inbox ? inbox->Handle() : platform::kNullTarget, &error);
    EXPECT_TRUE(r) << error;
    return r;
  }

  // Sends raw bytes to a socket from this process.
  static void SendRaw(const fs::path& socket, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

  // Posts a marker to our own receiver and waits for it: everything sent to the receiver
  // before it has been handled when it arrives.
  static void Settle(Inbox* inbox, const MessageReceiver& r) {
    auto self = platform::FindProgramWindow(r.ClassName(), std::nullopt);
    ASSERT_TRUE(self);
    ASSERT_TRUE(platform::PostProgramMessage(*self, kMarker, 0, 0));
    auto m = inbox->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->message, kMarker) << "an earlier datagram was delivered";
  }

  testutil::TempFolder base_;
  fs::path runtime_;
  testutil::ScopedEnv env_;
};

TEST_F(MessagesTest, FindPostAndBroadcastBetweenTwoProcesses) {
  Inbox inbox;
  auto self = Open("QwTestSelf", &inbox, "Test Window");
  ASSERT_TRUE(self);
  Peer peer({"listen", "QwPeer", "Pelo Connection Properties", "QwTestSelf"});
  ASSERT_EQ(peer.ReadLine(), "ready");

  // By class (without case), by exact title, by a part of the title.
  auto byClass = platform::FindProgramWindow("qwpeer", std::nullopt);
  ASSERT_TRUE(byClass);
  EXPECT_EQ(byClass->pid, peer.Pid());
  EXPECT_EQ(byClass->title, "Pelo Connection Properties");
  auto byTitle = platform::FindProgramWindow(std::nullopt, "Pelo Connection Properties");
  ASSERT_TRUE(byTitle);
  EXPECT_EQ(byTitle->pid, peer.Pid());
  EXPECT_FALSE(platform::FindProgramWindow(std::nullopt, "Pelo Connection"));
  EXPECT_FALSE(platform::FindProgramWindow("QwPeer", "Test Window"));
  auto byPart = platform::FindProgramWindowByTitlePart("Connection Prop");
  ASSERT_TRUE(byPart);
  EXPECT_EQ(byPart->pid, peer.Pid());
  EXPECT_FALSE(platform::FindProgramWindowByTitlePart("connection prop"));
  EXPECT_EQ(platform::EnumProgramWindows().size(), 2u);

  // A broadcast reaches the other program and not the sender: the peer's answer is the
  // first thing that reaches us.
  EXPECT_EQ(platform::BroadcastProgramMessage(kPing, 7, 0), 1);
  EXPECT_EQ(peer.ReadLine(), "got " + std::to_string(kPing) + " 7 0");
  auto answer = inbox.Next();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->message, kPong);
  EXPECT_EQ(answer->wParam, 7u);

  // The removal tool's close: WM_CLOSE with its word parameter, a negative long one kept.
  ASSERT_TRUE(platform::PostProgramMessage(*byClass, platform::kWmClose, 666, -1));
  EXPECT_EQ(peer.ReadLine(), "got 16 666 -1");
  EXPECT_EQ(peer.Wait(), 0);

  // Its socket went with it; a post to the window found before fails.
  EXPECT_FALSE(platform::FindProgramWindow("QwPeer", std::nullopt));
  EXPECT_FALSE(platform::PostProgramMessage(*byClass, kPing, 0, 0));
}

TEST_F(MessagesTest, OtherUsersAreRefusedAndRootReachesEveryUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  Inbox inbox;
  auto self = Open("QwTestSelf", &inbox);
  ASSERT_TRUE(self);

  // A datagram sent by user nobody is dropped.
  platform::TraceCapture trace;
  std::string sock = self->SocketPath().string();
  auto rc = platform::RunProcess({testutil::PeerProgram(), "send-as-nobody", sock, std::to_string(kPing)});
  ASSERT_EQ(rc, 0);
  Settle(&inbox, *self);
  EXPECT_EQ(self->GetCounts().dropped, 1u);
  EXPECT_TRUE(trace.Contains("from user 65534")) << trace.Text();

  // Root finds and reaches a receiver in another user's folder.
  fs::path other = base_.Path() / "65534";
  fs::create_directory(other);
  ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
  ::chmod(other.c_str(), 0700);
  ::chmod(base_.Path().c_str(), 0711);
  Peer peer({"listen", "QwNobody", "Nobody's Window", "--nobody", other.string()});
  ASSERT_EQ(peer.ReadLine(), "ready");
  auto w = platform::FindProgramWindow("QwNobody", std::nullopt);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->owner, 65534u);
  EXPECT_EQ(w->title, "Nobody's Window");
  ASSERT_TRUE(platform::PostProgramMessage(*w, platform::kWmClose, 666, 0));
  EXPECT_EQ(peer.ReadLine(), "got 16 666 0");
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(MessagesTest, MalformedDatagramsAreDroppedAndCounted) {
  Inbox inbox;
  auto r = Open("QwTestSelf", &inbox);
  ASSERT_TRUE(r);
  platform::TraceCapture trace;
  std::string good = platform::messages::EncodeWire({kPing, 1, 2});
  SendRaw(r->SocketPath(), good.substr(0, 10));        // short
  SendRaw(r->SocketPath(), good + "x");                 // oversized
  SendRaw(r->SocketPath(), std::string(4096, '\xff'));  // far too big
  SendRaw(r->SocketPath(), "");                          // empty
  std::string wrongKind = good;
  wrongKind[0] = 'X';
  SendRaw(r->SocketPath(), wrongKind);
  Settle(&inbox, *r);
  EXPECT_EQ(r->GetCounts().dropped, 5u);
  EXPECT_EQ(r->GetCounts().delivered, 1u);  // the marker
  EXPECT_TRUE(trace.Contains("short, 10 bytes")) << trace.Text();
  EXPECT_TRUE(trace.Contains("oversized")) << trace.Text();
  EXPECT_TRUE(trace.Contains("5 dropped so far")) << trace.Text();
  // A raw datagram of the right form is taken.
  SendRaw(r->SocketPath(), good);
  auto m = inbox.Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->message, kPing);
  EXPECT_EQ(m->wParam, 1u);
  EXPECT_EQ(m->lParam, 2);
}

TEST_F(MessagesTest, PostsWithoutALiveTargetAreDropped) {
  auto r = Open("QwTestSelf", nullptr);
  ASSERT_TRUE(r);
  auto w = platform::FindProgramWindow("QwTestSelf", std::nullopt);
  ASSERT_TRUE(w);
  // The receiver's thread reads on its own time: wait until it has dropped `count`.
  auto waitForDrops = [&](uint64_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testutil::kFailSafeMs);
    while (r->GetCounts().dropped < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    EXPECT_EQ(r->GetCounts().dropped, count);
  };
  ASSERT_TRUE(platform::PostProgramMessage(*w, kPing, 0, 0));  // before the target exists
  waitForDrops(1);
  {
    Inbox gone;
    r->SetTarget(gone.Handle());
  }
  ASSERT_TRUE(platform::PostProgramMessage(*w, kPing, 0, 0));  // after it is gone
  waitForDrops(2);
  Inbox inbox;
  r->SetTarget(inbox.Handle());
  Settle(&inbox, *r);
  EXPECT_EQ(r->GetCounts().dropped, 2u);
  EXPECT_EQ(r->GetCounts().delivered, 1u);
}

TEST_F(MessagesTest, StaleAndPlantedSocketsAreNotWindows) {
  Inbox inbox;
  auto r = Open("QwTestSelf", &inbox);
  ASSERT_TRUE(r);
  fs::path folder = r->SocketPath().parent_path();
  auto bindAndClose = [](const fs::path& p) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, p.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
  };
  // A dead process's socket goes at the next search.
  auto dead = platform::SpawnProcess({"true"});
  ASSERT_TRUE(dead);
  platform::WaitProcess(*dead);
  fs::path stale = folder / ("QwDead." + std::to_string(*dead));
  bindAndClose(stale);
  // A socket nobody reads, under a live pid, goes at the first post.
  fs::path closed = folder / ("QwClosed." + std::to_string(::getpid()));
  bindAndClose(closed);
  // A link planted in the folder is never taken for a receiver.
  fs::create_symlink(r->SocketPath(), folder / ("QwLink." + std::to_string(::getpid())));

  auto all = platform::EnumProgramWindows();
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  ASSERT_EQ(all.size(), 2u);
  auto c = platform::FindProgramWindow("QwClosed", std::nullopt);
  ASSERT_TRUE(c);
  EXPECT_FALSE(platform::PostProgramMessage(*c, kPing, 0, 0));
  EXPECT_FALSE(fs::exists(fs::symlink_status(closed)));
  EXPECT_FALSE(platform::FindProgramWindow("QwLink", std::nullopt));
  // Broadcast skips our own receiver and has no one else to reach.
  EXPECT_EQ(platform::BroadcastProgramMessage(kPing, 0, 0), 0);
}

TEST_F(MessagesTest, ReceiversThatCannotBeMadeAreRefusedClearly) {
  Inbox inbox;
  std::string error;
  EXPECT_FALSE(MessageReceiver::Open("bad/class", "", inbox.Handle(), &error));
  EXPECT_FALSE(MessageReceiver::Open("", "", inbox.Handle(), &error));
  auto first = Open("QwTestSelf", &inbox);
  ASSERT_TRUE(first);
  EXPECT_FALSE(MessageReceiver::Open("QwTestSelf", "", inbox.Handle(), &error));
  EXPECT_NE(error.find("already open"), std::string::npos) << error;

  // The folder is private.
  struct stat st {};
  ASSERT_EQ(::stat(first->SocketPath().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(first->SocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A socket path that sun_path cannot hold.
  fs::path deep = base_.Path() / std::string(100, 'd');
  fs::create_directory(deep);
  testutil::ScopedEnv longRuntime("XDG_RUNTIME_DIR", deep.c_str());
  EXPECT_FALSE(MessageReceiver::Open("QwTestSelf", "", inbox.Handle(), &error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;

  // Neither a runtime folder nor TEMP: no folder at all.
  testutil::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  testutil::ScopedEnv noTemp("TEMP", nullptr);
  EXPECT_FALSE(MessageReceiver::Open("QwOther", "", inbox.Handle(), &error));
  EXPECT_FALSE(platform::FindProgramWindow("QwTestSelf", std::nullopt));
}

TEST_F(MessagesTest, TitlesChangeAndTheFallbackFolderIsPerUser) {
  testutil::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  testutil::ScopedEnv temp("TEMP", base_.Path().c_str());
  Inbox inbox;
  auto r = Open("QwTestSelf", &inbox, "Before");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->SocketPath().parent_path(), base_.Path() / ("qorww-" + std::to_string(::geteuid())));
  ASSERT_TRUE(r->SetTitle("After"));
  EXPECT_FALSE(platform::FindProgramWindow(std::nullopt, "Before"));
  EXPECT_TRUE(platform::FindProgramWindow(std::nullopt, "After"));
}

TEST(RegisteredMessageTest, NumbersAreFixedAndInTheRegisteredRange) {
  uint32_t tray = platform::RegisterProgramMessage("WL_TRAYAPP_MSG");
  EXPECT_GE(tray, 0xC000u);
  EXPECT_LE(tray, 0xFFFFu);
  EXPECT_EQ(tray, platform::RegisterProgramMessage("wl_trayapp_msg"));
  EXPECT_NE(tray, platform::RegisterProgramMessage("WL_TRAYAPP_MSG2"));
  EXPECT_EQ(platform::RegisterProgramMessage(""), 0u);
  // The same number in every build and program: the hash is part of the protocol.
  EXPECT_EQ(tray, 0xCF08u);
}

}  // namespace
