// A client of the manager's automation channel for tests: connects to the socket that
// QORWW_AUTOMATION names, sends one request line at a time and reads its reply.
//
//   uitest::AutomationClient c;
//   ASSERT_TRUE(c.Connect(socketPath, 20000));
//   c.WaitFor("state", [](const std::string& s) { return s == "GUIDOC_READY"; }, 60000);
//   auto signal = c.Ask("get frame 1010");        // nullopt: c.LastError() says why
//   auto rows = c.Rows("rows frame 1000");        // the cells of each row
//
// Texts in requests are escaped by the caller where they may hold a backslash, LF or TAB
// (Escape); replies come back unescaped.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace uitest {

class AutomationClient {
 public:
  AutomationClient() = default;
  ~AutomationClient() { Close(); }
  AutomationClient(const AutomationClient&) = delete;
  AutomationClient& operator=(const AutomationClient&) = delete;

  // Connects, trying again every 50 ms until the socket takes the connection or the time
  // is up (the manager may still be starting).
  bool Connect(const std::string& path, int timeoutMs) {
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return Fail("socket path too long");
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
      const int err = errno;
      Close();
      if (std::chrono::steady_clock::now() >= deadline) return Fail(std::string("connect: ") + std::strerror(err));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    buffer_.clear();
  }
  bool Connected() const { return fd_ >= 0; }

  // Sends the request and returns the text after "ok" (empty for a bare "ok"; the row
  // count for a reply with rows, whose rows are then in LastRows()), or nullopt for an
  // error reply or a broken connection (LastError() holds the reason).
  std::optional<std::string> Ask(std::string_view request) {
    lastRows_.clear();
    if (fd_ < 0) return FailNone("not connected");
    std::string line(request);
    line += '\n';
    for (std::string_view rest = line; !rest.empty();) {
      const ssize_t n = send(fd_, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return FailNone("send failed");
      rest.remove_prefix(static_cast<size_t>(n));
    }
    std::string reply;
    if (!ReadLine(&reply)) return std::nullopt;
    if (reply.rfind("error", 0) == 0) return FailNone(Unescape(reply.size() > 6 ? reply.substr(6) : std::string()));
    if (reply != "ok" && reply.rfind("ok ", 0) != 0) return FailNone("bad reply: " + reply);
    const std::string text = reply == "ok" ? std::string() : Unescape(reply.substr(3));
    if (HasRows(request)) {
      const long n = std::strtol(text.c_str(), nullptr, 10);
      for (long i = 0; i < n; ++i) {
        std::string row;
        if (!ReadLine(&row)) return std::nullopt;
        lastRows_.push_back(Cells(row));
      }
    }
    return text;
  }

  // The rows of `windows` or `rows ...`: the cells of each row, unescaped.
  std::optional<std::vector<std::vector<std::string>>> Rows(std::string_view request) {
    if (!Ask(request)) return std::nullopt;
    return lastRows_;
  }

  // Asks every 50 ms until the reply's text satisfies `done` (error replies do not), and
  // returns that text; nullopt when the time is up (LastError() then holds the last text
  // or error).
  std::optional<std::string> WaitFor(std::string_view request, const std::function<bool(const std::string&)>& done,
                                     int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto text = Ask(request);
      if (text && done(*text)) return text;
      if (!Connected()) return std::nullopt;
      if (std::chrono::steady_clock::now() >= deadline) {
        if (text) error_ = "still " + *text;
        return FailNone("timed out waiting on \"" + std::string(request) + "\": " + error_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  const std::string& LastError() const { return error_; }
  const std::vector<std::vector<std::string>>& LastRows() const { return lastRows_; }

  // The channel's escaping of a text (backslash, LF, TAB).
  static std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\t') out += "\\t";
      else out += c;
    }
    return out;
  }
  static std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\' || i + 1 == text.size()) {
        out += text[i];
        continue;
      }
      const char c = text[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
  }

 private:
  static bool HasRows(std::string_view request) {
    return request == "windows" || request.rfind("rows ", 0) == 0;
  }
  static std::vector<std::string> Cells(std::string_view row) {
    std::vector<std::string> cells;
    for (;;) {
      const size_t tab = row.find('\t');
      cells.push_back(Unescape(row.substr(0, tab)));
      if (tab == std::string_view::npos) return cells;
      row.remove_prefix(tab + 1);
    }
  }
  // One reply line (without its LF); false when the connection broke.
  bool ReadLine(std::string* line) {
    for (;;) {
      const size_t lf = buffer_.find('\n');
      if (lf != std::string::npos) {
        *line = buffer_.substr(0, lf);
        buffer_.erase(0, lf + 1);
        return true;
      }
      // The channel answers within its 10 s busy limit; longer means the manager hangs.
      pollfd pfd{fd_, POLLIN, 0};
      const int ready = poll(&pfd, 1, kReplyTimeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        Close();
        error_ = "no reply";
        return false;
      }
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Close();
        error_ = "connection closed";
        return false;
      }
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  bool Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }
  std::nullopt_t FailNone(std::string reason) {
    error_ = std::move(reason);
    return std::nullopt;
  }

  static constexpr int kReplyTimeoutMs = 30000;

  int fd_ = -1;
  std::string buffer_;
  std::string error_;
  std::vector<std::vector<std::string>> lastRows_;
};

}  // namespace uitest
