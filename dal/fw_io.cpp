// Byte I/O on the passthrough interface, every wait bounded on platform::Clock, and the
// loading of the utility and image files.
#include <fstream>
#include <new>

#include "dal/dal_core_internal.h"
#include "dal/dal_fw.h"
#include "platform/clock.h"

namespace {
// How long one poll for a byte waits for the device to become readable.
constexpr int kPollMs = 20;
}  // namespace

int FwWrite(FwContext* context, uint8_t byte) {
  if (!context->passthrough) return -1;
  return context->passthrough->Write(&byte, 1) == 1 ? 0 : -1;
}

bool FwWriteAll(FwContext* context, const void* data, size_t size) {
  if (!context->passthrough) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    long n = context->passthrough->Write(p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int FwReadByte(FwContext* context, int64_t timeoutMs) {
  if (!context->passthrough) return -1;
  platform::Clock& clock = platform::GetClock();
  const int64_t deadline = clock.SteadyMillis() + timeoutMs;
  for (;;) {
    if (context->stop && *context->stop) return -1;  // the DAL is closing
    uint8_t byte = 0;
    long n = context->passthrough->Read(&byte, 1);
    if (n == 1) return byte;
    if (n < 0) return -1;
    if (clock.SteadyMillis() >= deadline) return -1;
    context->passthrough->WaitReadable(kPollMs);
  }
}

void FwSleep(FwContext* context, int64_t ms) {
  if (context->stop) {
    dalSleepMs(ms);  // ends when dalClose begins
  } else {
    platform::GetClock().SleepFor(platform::Milliseconds(ms));
  }
}

int FwReadLine(FwContext* context, std::string* line, int64_t deadlineMs) {
  line->clear();
  platform::Clock& clock = platform::GetClock();
  for (;;) {
    int64_t left = deadlineMs - clock.SteadyMillis();
    int c = FwReadByte(context, left > 0 ? left : 0);
    if (c < 0) return -1;
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return 0;
    }
    line->push_back(static_cast<char>(c));
  }
}

size_t FwLoadFile(const std::string& path, std::vector<uint8_t>* data) {
  data->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0) return 0;
  if (static_cast<uint64_t>(size) > kFwMaxFileBytes) return 0;  // no such image: refused, not loaded
  in.seekg(0, std::ios::beg);
  try {
    data->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    data->clear();
    return 0;
  }
  in.read(reinterpret_cast<char*>(data->data()), size);
  if (in.gcount() != size) {
    data->clear();
    return 0;
  }
  return data->size();
}
