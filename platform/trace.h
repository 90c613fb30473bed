// Developer trace sink: one place where every trace line goes.
// By default lines go to standard error when QORWW_TRACE is set, else nowhere.
// Tests install their own sink to read what was traced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

using TraceSink = std::function<void(std::string_view line)>;

// Writes one line (as given, normally ending in '\n') to the current sink. Thread-safe.
void TraceWrite(std::string_view line);

// Replaces the sink; an empty function restores the default. Returns the previous sink.
TraceSink SetTraceSink(TraceSink sink);

// Card or user text for a trace line: control characters (and bytes >= 0x7F that are
// not part of valid UTF-8) escaped as \r, \n, \xNN so a line can never be forged or cut.
std::string TraceEscape(std::string_view text);

// The mask shown in place of a PIN, PUK, password, lock code or toolkit answer.
inline constexpr std::string_view kSecretMask = "****";

// Collects traced lines for tests while in scope.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  std::string Text() const;  // everything captured so far
  bool Contains(std::string_view needle) const;
  void Clear();

 private:
  struct State;
  State* state_;
  TraceSink previous_;
};

}  // namespace platform
