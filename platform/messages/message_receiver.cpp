/*
 * Receives datagrams on a Unix socket and posts them as messages to a target. Open prepares the
 * folder, binds the socket, writes the title and starts a thread last; that thread runs Run, which
 * checks each datagram's sender and size, decodes it and hands it to PostMessage. Refused
 * datagrams go through Drop, which counts and traces them. The destructor stops and joins the
 * thread before it removes the files and closes the descriptors.
 */
#include "platform/messages/message_receiver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/messages/message_folder.h"
#include "platform/messages/wire.h"
#include "platform/trace.h"

namespace platform {

struct MessageReceiver::Thread {
  std::thread thread;
};

namespace {

constexpr size_t kMaxTitleLength = 1024;

// A zero byte is refused, as is a title above 1024 bytes.
bool ValidTitle(std::string_view title) {
  return title.size() <= kMaxTitleLength && title.find('\0') == std::string_view::npos;
}

// True when a socket at `path` takes datagrams: someone has it open.
bool SocketAnswers(const std::filesystem::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // When no probe can be made the socket counts as in use, so the caller does not remove it.
  if (fd < 0) return true;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  // Connecting a datagram socket sends nothing. Only ECONNREFUSED shows that the entry has no
  // socket behind it; other errors count as an answer.
  bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 ||
                 errno != ECONNREFUSED;
  ::close(fd);
  return answers;
}

}  // namespace

std::unique_ptr<MessageReceiver> MessageReceiver::Open(std::string_view className,
                                                       std::string_view title,
                                                       TargetHandle target, std::string* error) {
  // Each failure is traced and, when the caller passed a string, stored there as well.
  auto fail = [&](const std::string& why) -> std::unique_ptr<MessageReceiver> {
    if (error) *error = why;
    TraceWrite("messages: no receiver: " + why + "\n");
    return nullptr;
  };
  if (!messages::IsValidClassName(className))
    return fail("window class \"" + TraceEscape(className) + "\" cannot name a socket");
  if (!ValidTitle(title)) return fail("window title too long or not text");
  auto folder = messages::PrepareOwnMessageFolder(error);
  if (!folder) return fail(error ? *error : "no folder for messages");
  std::string name = messages::SocketName(className, ::getpid());
  std::filesystem::path path = *folder / name;
  // Checked before the address is filled, so the memcpy below fits in sun_path and the zeroed
  // structure still supplies the terminator.
  if (path.native().size() > messages::MaxSocketPathLength())
    return fail("socket path " + path.string() + " is longer than " +
                std::to_string(messages::MaxSocketPathLength()) + " bytes");

  // From here on a failed return destroys r, and its destructor undoes just the steps already
  // taken.
  std::unique_ptr<MessageReceiver> r(new MessageReceiver());
  r->className_ = std::string(className);
  r->socketPath_ = path;
  r->target_.store(target);
  // Non-blocking, so that Run can read until the socket is empty and then go back to poll.
  r->socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (r->socket_ < 0) return fail(std::string("cannot make a socket: ") + std::strerror(errno));
  int on = 1;
  // Makes the kernel attach the sender's pid, uid and gid to each datagram. It is set before bind,
  // so that even the first datagram carries them.
  if (::setsockopt(r->socket_, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0)
    return fail(std::string("cannot ask for sender credentials: ") + std::strerror(errno));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  // At most two attempts: a stale entry is removed once, and a second failure is final.
  for (int attempt = 0;; ++attempt) {
    if (::bind(r->socket_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) break;
    // A socket of this name left by a process that had our pid before is stale.
    if (errno != EADDRINUSE || attempt > 0 || SocketAnswers(path))
      return fail("cannot open " + path.string() + ": " +
                  (errno == EADDRINUSE ? std::string("a receiver of this class is already open")
                                       : std::string(std::strerror(errno))));
    ::unlink(path.c_str());
  }
  // Set only after a successful bind, so a failed Open does not delete the socket of another
  // receiver.
  r->bound_ = true;
  ::chmod(path.c_str(), 0600);
  if (!r->SetTitle(title)) {
    return fail("cannot record the title of " + path.string());
  }
  // Run polls this event beside the socket; writing to it is how the destructor wakes the thread.
  r->stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (r->stop_ < 0) {
    return fail(std::string("cannot make an event: ") + std::strerror(errno));
  }
  r->thread_ = std::make_unique<Thread>();
  // Started last, when the descriptors and target that Run reads are in place. The raw pointer
  // stays valid because the destructor joins the thread before any member goes away.
  r->thread_->thread = std::thread([raw = r.get()] { raw->Run(); });
  return r;
}

MessageReceiver::~MessageReceiver() {
  if (thread_) {
    uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof(one));
    // Must come before the descriptors are closed, as the thread still polls them and a closed
    // number could be reused for something else.
    thread_->thread.join();
  }
  if (bound_) {
    ::unlink(socketPath_.c_str());
    std::filesystem::path title = socketPath_;
    title += ".title";
    ::unlink(title.c_str());
  }
  if (socket_ >= 0) ::close(socket_);
  if (stop_ >= 0) ::close(stop_);
}

bool MessageReceiver::SetTitle(std::string_view title) {
  if (!ValidTitle(title)) return false;
  std::filesystem::path path = socketPath_;
  path += ".title";
  // Only the owner may read or write the title, as with the socket itself.
  return WriteFileAtomic(path, title, 0600);
}

void MessageReceiver::Drop(const std::string& why) {
  uint64_t count = ++dropped_;
  TraceWrite("messages: " + className_ + " dropped a datagram (" + why + "); " +
             std::to_string(count) + " dropped so far\n");
}

// Sleeps in poll without a timeout until a datagram or the stop event arrives, and reads all
// waiting datagrams before it polls again. A bad datagram is dropped and the loop goes on; only a
// poll failure other than EINTR or the stop event ends the thread.
void MessageReceiver::Run() {
  pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      TraceWrite(std::string("messages: receiver stops: ") + std::strerror(errno) + "\n");
      return;
    }
    // Tested before the socket, so a stop takes precedence over datagrams that have just arrived.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    for (;;) {
      // The spare byte leaves room for a datagram one byte too long to arrive whole and still be
      // recognized as oversized.
      unsigned char data[sizeof(messages::WireMessage) + 1];
      alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
      iovec iov{data, sizeof(data)};
      msghdr msg{};
      msg.msg_iov = &iov;
      msg.msg_iovlen = 1;
      msg.msg_control = control;
      msg.msg_controllen = sizeof(control);
      // MSG_TRUNC makes the result the datagram's real length even when it did not fit, so the
      // trace can name it. MSG_CMSG_CLOEXEC keeps received descriptors from leaking into a child
      // process before they are closed.
      ssize_t n = ::recvmsg(socket_, &msg, MSG_TRUNC | MSG_CMSG_CLOEXEC);
      if (n < 0) {
        // EAGAIN just means that the socket is empty. After EINTR the datagram is still waiting,
        // and the next poll reports it again.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
          Drop(std::string("read failed: ") + std::strerror(errno));
        break;
      }
      const ucred* cred = nullptr;
      for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
            c->cmsg_len >= CMSG_LEN(sizeof(ucred)))
          cred = reinterpret_cast<const ucred*>(CMSG_DATA(c));
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
          // Descriptors have no business here: close them.
          size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
          for (size_t i = 0; i < count; ++i) {
            int fd;
            // Copied bytewise, so no int is read through a pointer into the control buffer.
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            ::close(fd);
          }
        }
      }
      // The sender is checked before the content, so data from other users never reaches
      // DecodeWire.
      if (!cred) {
        Drop("no sender credentials");
        continue;
      }
      // The uid comes from the kernel, not from the datagram. Besides the receiver's own user only
      // root may send.
      if (cred->uid != ::geteuid() && cred->uid != 0) {
        Drop("from user " + std::to_string(cred->uid));
        continue;
      }
      if (static_cast<size_t>(n) > sizeof(messages::WireMessage) || (msg.msg_flags & MSG_TRUNC)) {
        Drop("oversized, " + std::to_string(n) + " bytes");
        continue;
      }
      auto m = messages::DecodeWire(data, static_cast<size_t>(n));
      if (!m) {
        Drop(static_cast<size_t>(n) < sizeof(messages::WireMessage)
                 ? "short, " + std::to_string(n) + " bytes"
                 : std::string("not a message"));
        continue;
      }
      // Counted first, so the count is right by the time the target has the message.
      ++delivered_;
      // The target is read anew for each datagram. When the post fails the count is taken back, so
      // a message ends up either as delivered or as dropped, not both.
      if (!PostMessage(target_.load(), *m)) {
        --delivered_;
        Drop("no window to take message " + std::to_string(m->message));
      }
    }
  }
}

}  // namespace platform
