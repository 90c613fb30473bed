// A second program for the platform tests: a window that receives messages from other
// programs, a sender that gives up root before it sends, and a program that records the
// arguments it was started with.
//
//   platform_peer listen <report-fd> <class> <title> [<reply-class>] [--nobody <runtime>]
//       opens a receiver and writes "ready" to the report descriptor, then one line
//       "got <message> <wParam> <lParam>" per message; WM_COMMAND 0x8001 is answered with
//       0x8002 to the window of <reply-class>; WM_CLOSE ends it. With --nobody it first
//       becomes user nobody with XDG_RUNTIME_DIR=<runtime>.
//   platform_peer send-as-nobody <socket> <message>
//       connects to the socket as root, becomes nobody, then sends the message.
//   platform_peer record-argv <args...>   (or the program under any other name, <args...>)
//       writes its arguments, each ended by a NUL, in one write to $QORWW_PEER_ARGV (a FIFO).
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/message_target.h"
#include "platform/messages/message_receiver.h"
#include "platform/messages/program_windows.h"
#include "platform/messages/wire.h"

namespace {

constexpr uid_t kNobody = 65534;

bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

void Report(int fd, const std::string& line) {
  std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
}

int Listen(int argc, char** argv) {
  if (argc < 5) return 2;
  int report = std::atoi(argv[2]);
  std::string cls = argv[3], title = argv[4], replyClass;
  for (int i = 5; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--nobody" && i + 1 < argc) {
      ::setenv("XDG_RUNTIME_DIR", argv[++i], 1);
      if (!BecomeNobody()) return 3;
    } else {
      replyClass = a;
    }
  }
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  platform::MessageTarget target([&](const platform::Message& m) {
    Report(report, "got " + std::to_string(m.message) + " " + std::to_string(m.wParam) + " " +
                       std::to_string(m.lParam));
    if (m.message == platform::kWmApp + 1 && !replyClass.empty())
      if (auto w = platform::FindProgramWindow(replyClass, std::nullopt))
        platform::PostProgramMessage(*w, platform::kWmApp + 2, m.wParam, 0);
    if (m.message == platform::kWmClose) done = true;
  });
  target.SetWake([&] {
    std::lock_guard<std::mutex> lock(mutex);
    wake.notify_one();
  });
  std::string error;
  auto receiver = platform::MessageReceiver::Open(cls, title, target.Handle(), &error);
  if (!receiver) {
    Report(report, "error " + error);
    return 4;
  }
  Report(report, "ready");
  while (!done) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return target.Pending() > 0; });
    }
    target.Pump();
  }
  return 0;
}

int SendAsNobody(int argc, char** argv) {
  if (argc < 4) return 2;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, argv[2], sizeof(addr.sun_path) - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return 3;
  if (!BecomeNobody()) return 4;
  platform::Message m{static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)), 0, 0};
  std::string bytes = platform::messages::EncodeWire(m);
  return ::send(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) ? 0 : 5;
}

int RecordArgv(int argc, char** argv, int first) {
  const char* path = std::getenv("QORWW_PEER_ARGV");
  if (!path) return 2;
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return 3;
  std::string text;
  for (int i = first; i < argc; ++i) text.append(argv[i]).push_back('\0');
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  // Started under another name (as xdg-open, say): record what it was given.
  std::string self = argv[0];
  if (self.substr(self.rfind('/') + 1) != "platform_peer") return RecordArgv(argc, argv, 1);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "listen") return Listen(argc, argv);
  if (mode == "send-as-nobody") return SendAsNobody(argc, argv);
  if (mode == "record-argv") return RecordArgv(argc, argv, 2);
  std::fprintf(stderr, "usage: platform_peer listen|send-as-nobody|record-argv ...\n");
  return 2;
}
