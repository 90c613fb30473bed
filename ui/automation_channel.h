// The manager's automation channel: another process of the same user drives the real
// window through a Unix stream socket, one request line at a time. This file holds what
// needs no window: the escaping of texts, the reading of a request line, the form of the
// replies, and the channel itself (the socket, its thread, the peer check). What a request
// does runs on the GUI thread (automation_requests.h), handed there by the `Post` that the
// owner gives.
//
// Lines are UTF-8 and end in LF (a CR before the LF is dropped). A request is a verb and
// its arguments separated by single blanks; the last argument of `set`, `sim` and `shot`
// is the rest of the line. Texts escape backslash, LF and TAB as "\\", "\n", "\t". A reply
// is `ok`, `ok <text>`, `error <reason>`, or `ok <n>` and n row lines (the cells of a row,
// escaped, joined by TAB).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ui::automation {

// Backslash, LF and TAB as "\\", "\n", "\t"; every other byte as it is.
std::string Escape(std::string_view text);
// Undoes Escape. False for a backslash that is last or followed by another character.
bool Unescape(std::string_view text, std::string* out);

struct Request {
  std::string verb;
  std::vector<std::string> args;  // unescaped
};

// Reads a request line (without its LF). False, with the reason, for an empty line, an
// unknown verb, a wrong number of arguments, an empty argument (two blanks in a row) or a
// bad escape. `set` may leave its text out (an empty text); `sim` and `shot` may not.
bool ParseRequest(std::string_view line, Request* request, std::string* error);

struct Reply {
  bool ok = true;
  std::string text;  // unescaped: the text after `ok`, or the reason after `error`
  bool hasRows = false;
  std::vector<std::vector<std::string>> rows;  // the cells of each row, unescaped

  static Reply Ok(std::string text = {});
  static Reply Error(std::string reason);
  static Reply Rows(std::vector<std::vector<std::string>> rows);
};

// The reply's lines, each ended by LF.
std::string FormatReply(const Reply& reply);

// The listening socket and its thread. One client is served at a time; a client whose
// user is neither the manager's nor root gets `error refused` and is disconnected. Each
// request is handed to the GUI thread with `post` and its reply waited for at most
// `replyTimeoutMs` on platform::Clock (else `error busy`; the request then does not run
// when it has not started, and its late reply is dropped).
class Channel {
 public:
  // Runs on the GUI thread.
  using Handler = std::function<Reply(const Request&)>;
  // Runs the task on the GUI thread, later (from any thread).
  using Post = std::function<void(std::function<void()>)>;

  struct Options {
    int64_t replyTimeoutMs = 10000;
    size_t maxLineBytes = 64 * 1024;
  };

  // Binds a Unix stream socket at `path` (the folder must exist; mode 0600) and starts
  // serving. A socket left there by a process that has gone is replaced; any other file
  // is left alone and the open fails. Null, with the reason, when it fails.
  static std::unique_ptr<Channel> Open(const std::string& path, Handler handler, Post post, std::string* error);
  static std::unique_ptr<Channel> Open(const std::string& path, Handler handler, Post post, const Options& options,
                                       std::string* error);
  // Stops.
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // On the GUI thread: no request runs from now on; the client is disconnected, the
  // thread ends and the socket file (when it is still the one bound) is removed.
  void Stop();

  const std::string& Path() const { return path_; }

  struct Core;

 private:
  Channel() = default;
  void Run();
  void Serve(int client);
  bool HandleLine(int client, std::string_view line);

  std::shared_ptr<Core> core_;
  std::string path_;
  int listenFd_ = -1;
  int stopFd_ = -1;
  uint64_t socketInode_ = 0;
  uint64_t socketDevice_ = 0;
  std::thread thread_;
};

}  // namespace ui::automation
