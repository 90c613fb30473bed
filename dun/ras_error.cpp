// The last remote-access error and its text.
#include <cstdio>
#include <cstring>

#include "common/debug_trace.h"
#include "dun/dialup.h"
#include "dun/layer_state.h"
#include "platform/ras/ras.h"

namespace {

constexpr size_t kErrorTextChars = 256;

}  // namespace

uint32_t DunGetLastError() { return DunLayer().lastRasError.load(); }

const char* DunGetErrorString() {
  // One buffer per thread: the notifier, the hang-up thread and the graphical thread each
  // build their own text.
  thread_local char text[kErrorTextChars + 1];
  const uint32_t error = DunGetLastError();
  int n = std::snprintf(text, sizeof text, "%d: ", static_cast<int>(error));
  if (n < 0) n = 0;
  const size_t used = static_cast<size_t>(n);
  if (used < sizeof text &&
      platform::RasGetErrorStringA(error, text + used, static_cast<platform::DWORD>(sizeof text - used)) == 0) {
    DebugTrace("Ras error %d: %s", static_cast<int>(error), text + used);
  } else if (used < sizeof text) {
    text[used] = '\0';
  }
  return text;
}
