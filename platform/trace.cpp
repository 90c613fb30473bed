/*
 * Sends trace lines through one process-wide sink, with a mutex held both while a line is written
 * and while the sink is swapped. An empty sink falls through to standard error, subject to the
 * environment variable. TraceCapture swaps in a sink that appends to its own buffer and restores
 * the previous one when it ends, so nested captures have to end in reverse order.
 */
#include "platform/trace.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

TraceSink& CurrentSink() {
  static TraceSink sink;
  return sink;
}

void DefaultSink(std::string_view line) {
  static const bool enabled = std::getenv("QORWW_TRACE") != nullptr;
  if (!enabled) return;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8SeqLen(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

void TraceWrite(std::string_view line) {
  // The lock is held during the sink call and is not recursive, so a sink must not call TraceWrite
  // or SetTraceSink.
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (CurrentSink())
    CurrentSink()(line);
  else
    DefaultSink(line);
}

TraceSink SetTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  TraceSink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

std::string TraceEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = Utf8SeqLen(text, i);
    // ASCII control bytes are one-byte sequences to Utf8SeqLen, hence the separate tests on c.
    if (c >= 0x20 && c != 0x7F && n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: {
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
      }
    }
    // One byte is consumed, so decoding resumes right after a bad one: the bytes FF 41 become \xFF
    // followed by A.
    ++i;
  }
  return out;
}

struct TraceCapture::State {
  mutable std::mutex m;
  std::string text;
};

TraceCapture::TraceCapture() : state_(new State) {
  State* s = state_;
  previous_ = SetTraceSink([s](std::string_view line) {
    std::lock_guard<std::mutex> lock(s->m);
    s->text.append(line);
  });
}

TraceCapture::~TraceCapture() {
  // Restoring comes first: SetTraceSink waits for a running sink call to finish, so none can touch
  // state_ once it is deleted.
  SetTraceSink(std::move(previous_));
  delete state_;
}

std::string TraceCapture::Text() const {
  std::lock_guard<std::mutex> lock(state_->m);
  return state_->text;
}

bool TraceCapture::Contains(std::string_view needle) const {
  return Text().find(needle) != std::string::npos;
}

void TraceCapture::Clear() {
  std::lock_guard<std::mutex> lock(state_->m);
  state_->text.clear();
}

}  // namespace platform
