#include "common/debug_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/trace.h"

namespace {

// Length of the longest prefix of s[0..n) that does not end inside a UTF-8 sequence.
size_t CutAtCharBoundary(const char* s, size_t n) {
  size_t i = n;
  while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
  if (i == 0) return n;
  unsigned char lead = static_cast<unsigned char>(s[i - 1]);
  size_t need = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
  return (n - (i - 1) >= need) ? n : i - 1;
}

}  // namespace

void DebugTrace(const char* format, ...) {
  constexpr size_t kBufferSize = 1000;
  char buffer[kBufferSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, kBufferSize, format, args);
  va_end(args);
  size_t len = n < 0 ? 0 : static_cast<size_t>(n);
  // Room for the line feed and the terminator.
  if (len > kBufferSize - 2) len = CutAtCharBoundary(buffer, kBufferSize - 2);
  if (len == 0 || buffer[len - 1] != '\n') buffer[len++] = '\n';
  buffer[len] = '\0';
  platform::TraceWrite(std::string_view(buffer, len));
}
