/*
 * Serves the automation socket on a thread of its own and passes each request to the GUI thread.
 * Run accepts a client, Serve cuts its bytes into lines, and HandleLine parses one, posts it and
 * waits for the outcome, which FormatReply turns into text. The two threads share Core, where a
 * mutex guards the state of the request in flight. Open must succeed before anything runs, and
 * Stop, called on the GUI thread, ends the wait, both polls and the thread.
 */
#include "ui/automation_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "common/debug_trace.h"
#include "platform/clock.h"

namespace ui::automation {

namespace {

struct VerbRule {
  const char* verb;
  int args;         // the number of arguments
  bool restOfLine;  // the last one is the rest of the line
};

// Requests::Run indexes its arguments without checking how many there are, relying on these
// counts, so the two change together. With {"set", 3, true}, "set w c a b" gives w, c and "a b".
constexpr VerbRule kVerbs[] = {
    {"ping", 0, false},     {"windows", 0, false}, {"state", 0, false},   {"view", 0, false},
    {"get", 2, false},      {"info", 2, false},    {"set", 3, true},      {"click", 2, false},
    {"command", 1, false},  {"rows", 2, false},    {"select", 3, false},  {"activate", 3, false},
    {"key", 3, false},      {"close", 1, false},   {"shot", 2, true},     {"sim", 1, true},
    {"quit", 0, false},
};

const VerbRule* FindVerb(std::string_view verb) {
  for (const VerbRule& rule : kVerbs)
    if (verb == rule.verb) return &rule;
  return nullptr;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // A send may take only part of the text, hence the loop. MSG_NOSIGNAL makes a client that has
    // gone an error here instead of a SIGPIPE that would end the process.
    const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  out->reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': *out += '\\'; break;
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

bool ParseRequest(std::string_view line, Request* request, std::string* error) {
  *request = Request();
  if (line.empty()) {
    *error = "empty request";
    return false;
  }
  const size_t verbEnd = line.find(' ');
  request->verb = std::string(line.substr(0, verbEnd));
  const VerbRule* rule = FindVerb(request->verb);
  if (rule == nullptr) {
    *error = "unknown verb " + Escape(request->verb);
    return false;
  }
  std::string_view rest = verbEnd == std::string_view::npos ? std::string_view() : line.substr(verbEnd + 1);
  // Stays true while text after a blank is still unread. "ping " leaves it true with no argument
  // expected, so the trailing blank is refused below.
  bool restGiven = verbEnd != std::string_view::npos;
  std::vector<std::string_view> words;
  while (restGiven && static_cast<int>(words.size()) < rule->args) {
    if (rule->restOfLine && static_cast<int>(words.size()) == rule->args - 1) {
      words.push_back(rest);
      restGiven = false;
      break;
    }
    const size_t end = rest.find(' ');
    words.push_back(rest.substr(0, end));
    restGiven = end != std::string_view::npos;
    rest = restGiven ? rest.substr(end + 1) : std::string_view();
  }
  // `set` without its text sets an empty one.
  if (request->verb == "set" && words.size() == 2 && !restGiven) words.push_back({});
  if (static_cast<int>(words.size()) != rule->args || restGiven) {
    *error = "bad arguments: " + request->verb + (rule->args == 0 ? " takes none" : " takes " + std::to_string(rule->args));
    return false;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const bool isRest = rule->restOfLine && i + 1 == words.size();
    if (words[i].empty() && !(isRest && request->verb == "set")) {
      *error = "bad arguments: an empty argument";
      return false;
    }
    std::string arg;
    // Unescaped only after the split, so an escape cannot change where an argument ends.
    if (!Unescape(words[i], &arg)) {
      *error = "bad escape";
      return false;
    }
    request->args.push_back(std::move(arg));
  }
  return true;
}

Reply Reply::Ok(std::string text) {
  Reply r;
  r.text = std::move(text);
  return r;
}

Reply Reply::Error(std::string reason) {
  Reply r;
  r.ok = false;
  r.text = std::move(reason);
  return r;
}

Reply Reply::Rows(std::vector<std::vector<std::string>> rows) {
  Reply r;
  r.hasRows = true;
  r.rows = std::move(rows);
  return r;
}

std::string FormatReply(const Reply& reply) {
  if (!reply.ok) return "error " + Escape(reply.text) + "\n";
  if (!reply.hasRows) return reply.text.empty() ? std::string("ok\n") : "ok " + Escape(reply.text) + "\n";
  // The count tells the client how many lines to read; a table without rows gives "ok 0" alone.
  std::string out = "ok " + std::to_string(reply.rows.size()) + "\n";
  for (const auto& row : reply.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += '\t';
      out += Escape(row[i]);
    }
    out += '\n';
  }
  return out;
}

// ---- the channel

// What the channel's thread and the tasks it posts share: the handler (run only while
// the channel has not stopped) and the request in flight.
struct Channel::Core {
  Handler handler;
  Post post;
  Options options;
  std::atomic<bool> stopped{false};

  struct Pending {
    Request request;
    // The task moves kWaiting to kRunning to kDone. The channel's thread sets kAbandoned when it
    // stops waiting, and the task then gives up. Both change the state under the mutex.
    enum { kWaiting, kRunning, kDone, kAbandoned } state = kWaiting;
    Reply reply;
  };
  std::mutex mutex;
  std::condition_variable cv;
  bool stopping = false;  // under mutex
};

std::unique_ptr<Channel> Channel::Open(const std::string& path, Handler handler, Post post, std::string* error) {
  return Open(path, std::move(handler), std::move(post), Options(), error);
}

std::unique_ptr<Channel> Channel::Open(const std::string& path, Handler handler, Post post, const Options& options,
                                       std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The terminating null must fit as well: with the 108 bytes of Linux, 107 characters are the
  // longest path.
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
    *error = "socket path empty or too long";
    return nullptr;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

  // From here a failing return destroys the channel, which closes its descriptors. core_ is still
  // null then, so Stop does nothing and a socket file already bound must be removed by the failing
  // branch itself.
  std::unique_ptr<Channel> channel(new Channel());
  channel->path_ = path;
  channel->listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  channel->stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (channel->listenFd_ < 0 || channel->stopFd_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  // A socket nobody listens on any more is what a process that has gone left behind.
  struct stat st{};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = "not a socket: " + path;
      return nullptr;
    }
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool listening = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) close(probe);
    if (listening) {
      *error = "another process listens at " + path;
      return nullptr;
    }
    unlink(path.c_str());
  }
  if (bind(channel->listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    *error = "bind " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Another user connecting before the mode is set is still refused by the peer check.
  if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &st) != 0 || listen(channel->listenFd_, 4) != 0) {
    *error = "listen " + path + ": " + std::strerror(errno);
    unlink(path.c_str());
    return nullptr;
  }
  // Remembered so that Stop can tell this socket from one that another process has since bound at
  // the same path.
  channel->socketInode_ = st.st_ino;
  channel->socketDevice_ = st.st_dev;
  channel->core_ = std::make_shared<Core>();
  channel->core_->handler = std::move(handler);
  channel->core_->post = std::move(post);
  channel->core_->options = options;
  // Started last, as the thread uses the descriptors and core_ at once. The plain pointer holds
  // because the destructor joins the thread through Stop.
  channel->thread_ = std::thread([c = channel.get()] { c->Run(); });
  DebugTrace("automation: listening at %s", path.c_str());
  return channel;
}

Channel::~Channel() {
  Stop();
  if (listenFd_ >= 0) close(listenFd_);
  if (stopFd_ >= 0) close(stopFd_);
}

void Channel::Stop() {
  // A null core_ means an Open that failed. The exchange makes a second call, such as the
  // destructor's after an explicit Stop, return at once.
  if (!core_ || core_->stopped.exchange(true)) return;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Set under the mutex, or the waiting thread could test it, miss the notification and sleep
    // until its timeout.
    core_->stopping = true;
  }
  core_->cv.notify_all();
  const uint64_t one = 1;
  // Nothing reads the eventfd back, so it stays readable: it ends the poll in Serve and then the
  // next one in Run.
  if (write(stopFd_, &one, sizeof one) < 0) DebugTrace("automation: cannot wake the channel's thread");
  if (thread_.joinable()) thread_.join();
  struct stat st{};
  if (lstat(path_.c_str(), &st) == 0 && st.st_ino == socketInode_ && st.st_dev == socketDevice_) unlink(path_.c_str());
}

void Channel::Run() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ucred peer{};
    socklen_t size = sizeof peer;
    // The user comes from the kernel, not from the client, and is checked before a byte is read.
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || (peer.uid != geteuid() && peer.uid != 0)) {
      DebugTrace("automation: refused a client of user %u", static_cast<unsigned>(peer.uid));
      WriteAll(client, "error refused\n");
      close(client);
      continue;
    }
    // Returns when the client has gone or the channel stops; until then further clients wait in
    // the listen backlog.
    Serve(client);
    close(client);
  }
}

void Channel::Serve(int client) {
  std::string buffer;
  bool discarding = false;  // the rest of a line that was too long
  char chunk[4096];
  for (;;) {
    pollfd fds[2] = {{client, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    const ssize_t n = read(client, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // At the end of the stream a last line without its LF is dropped and does not run.
    if (n <= 0) return;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t start = 0;
    // Handles the complete lines and keeps the rest: "ping\nsta" runs ping and leaves "sta" for
    // the next read.
    for (size_t lf; (lf = buffer.find('\n', start)) != std::string::npos; start = lf + 1) {
      // This LF ends an overlong line that was already answered, so only the state is reset.
      if (discarding) {
        discarding = false;
        continue;
      }
      std::string_view line(buffer.data() + start, lf - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > core_->options.maxLineBytes) {
        if (!WriteAll(client, FormatReply(Reply::Error("line too long")))) return;
        continue;
      }
      if (!HandleLine(client, line)) return;
    }
    buffer.erase(0, start);
    // An unfinished line over the limit is answered once and then thrown away up to its LF, so the
    // buffer never holds more than the limit plus one chunk.
    if (buffer.size() > core_->options.maxLineBytes) {
      if (!discarding && !WriteAll(client, FormatReply(Reply::Error("line too long")))) return;
      discarding = true;
      buffer.clear();
    }
  }
}

// The reply to one line; false when the client is gone or the channel stops.
bool Channel::HandleLine(int client, std::string_view line) {
  Request request;
  std::string error;
  if (!ParseRequest(line, &request, &error)) return WriteAll(client, FormatReply(Reply::Error(error)));

  // Shared with the task, which can still be queued or running after this call has given up.
  auto pending = std::make_shared<Core::Pending>();
  pending->request = std::move(request);
  std::shared_ptr<Core> core = core_;
  core->post([core, pending] {
    {
      std::lock_guard<std::mutex> lock(core->mutex);
      // Too late: the client was already told "busy", or the channel has stopped and the handler
      // must not run.
      if (pending->state == Core::Pending::kAbandoned || core->stopped) return;
      pending->state = Core::Pending::kRunning;
    }
    // Run without the mutex, so that the waiting thread can time out or stop meanwhile.
    Reply reply = core->handler(pending->request);
    {
      std::lock_guard<std::mutex> lock(core->mutex);
      if (pending->state == Core::Pending::kAbandoned) return;
      pending->reply = std::move(reply);
      pending->state = Core::Pending::kDone;
    }
    core->cv.notify_all();
  });

  Reply reply;
  {
    std::unique_lock<std::mutex> lock(core->mutex);
    platform::GetClock().WaitFor(lock, core->cv, core->options.replyTimeoutMs,
                                 [&] { return pending->state == Core::Pending::kDone || core->stopping; });
    // Tested before kDone, so once the channel stops even a finished reply is not sent.
    if (core->stopping) {
      pending->state = Core::Pending::kAbandoned;
      return false;
    }
    if (pending->state == Core::Pending::kDone) {
      reply = std::move(pending->reply);
    } else {
      pending->state = Core::Pending::kAbandoned;
      reply = Reply::Error("busy");
    }
  }
  return WriteAll(client, FormatReply(reply));
}

}  // namespace ui::automation
