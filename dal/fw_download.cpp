// The firmware download: reset to download mode, the flash utility, the handshake, and the
// card-paced loop of code bytes that carries the image sector by sector.
#include <string>

#include "common/debug_trace.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_fw.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kFixedStep = 32768;
constexpr size_t kChunk = 1024;

void Report(FwContext* c) {
  if (c->progress) c->progress(c->bytesDone, c->bytesTotal);
}

uint8_t Checksum(const uint8_t* p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += p[i];
  return static_cast<uint8_t>(sum);
}

// Byte-wise sender: one byte a write, then the checksum. -1 on a write failure.
int SendSectorBytewise(FwContext* c, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (FwWrite(c, p[i]) != 0) return -1;
  return FwWrite(c, Checksum(p, n));
}

// Chunked sender: writes of at most 1024 bytes, advancing by what each write reports, then
// the checksum. -1 on a write failure (or a write that takes nothing).
int SendSectorChunked(FwContext* c, const uint8_t* p, size_t n) {
  size_t sent = 0;
  while (sent < n) {
    size_t want = n - sent < kChunk ? n - sent : kChunk;
    long w = c->passthrough ? c->passthrough->Write(p + sent, want) : -1;
    if (w <= 0) return -1;
    sent += static_cast<size_t>(w);
  }
  return FwWrite(c, Checksum(p, n));
}

// Step 2: the reset command while the card still answers AT commands.
int ResetToDownloadMode(FwContext* c) {
  const std::string command = c->flashType->resetCommand;
  if (!FwWriteAll(c, command.data(), command.size())) return FW_WRITE_FAILED;
  platform::Clock& clock = platform::GetClock();
  // The whole answer must come within the byte bound: a card that keeps sending other lines
  // ends the wait as one that sends nothing.
  const int64_t deadline = clock.SteadyMillis() + kFwByteTimeoutMs;
  std::string line;
  for (;;) {
    if (FwReadLine(c, &line, deadline) != 0) return FW_RESET_READ_FAILED;
    if (line == "OK") return FW_OK;
    if (line == "ERROR") return FW_RESET_ERROR;
  }
}

int Handshake(FwContext* c) {
  if (FwReadByte(c) != 0x91) return FW_HANDSHAKE_1;
  if (FwWrite(c, c->flashType->codeByte) != 0) return FW_WRITE_FAILED;
  if (FwReadByte(c) != 0x92) return FW_HANDSHAKE_2;
  if (FwWrite(c, 0x5A) != 0) return FW_WRITE_FAILED;
  return FW_OK;
}

bool WriteBytes(FwContext* c, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes)
    if (FwWrite(c, b) != 0) return false;
  return true;
}

// Step 5: the card asks, the host answers, until the card reports the end.
int CodeLoop(FwContext* c) {
  const size_t imageSize = c->image.size();
  size_t position = 0;       // where the next sector starts
  size_t sectorStart = 0;    // the sector last sent, for a resend
  size_t sectorLength = 0;
  bool haveSector = false;
  int sectorCounter = 1;
  auto send = [&](size_t start, size_t length) {
    const uint8_t* p = c->image.data() + start;
    if (c->flashType->chunkedSender) SendSectorChunked(c, p, length);
    else SendSectorBytewise(c, p, length);
  };
  // Only an accepted sector moves the download on: a card that keeps sending other codes
  // (acknowledge requests, resends ...) without one for the byte bound ends it.
  platform::Clock& clock = platform::GetClock();
  int64_t progressDeadline = clock.SteadyMillis() + kFwByteTimeoutMs;
  auto readByte = [&] {
    const int64_t left = progressDeadline - clock.SteadyMillis();
    return left > 0 ? FwReadByte(c, left < kFwByteTimeoutMs ? left : kFwByteTimeoutMs) : -1;
  };
  for (;;) {
    int code = readByte();
    switch (code) {
      case 0xA5: {
        DebugTrace("Size of new image: %lu", static_cast<unsigned long>(imageSize));
        uint32_t n = static_cast<uint32_t>(imageSize);
        if (!WriteBytes(c, {0x00, 0x01, 0x00, 0x00, static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)}))
          DebugTrace("FwDownload: writing the image size failed");
        break;
      }
      case 0x2E: {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
          int b = readByte();
          if (b < 0) {
            DebugTrace("Failed by Unknown Reason( debug_code:%02x )", 0x2E);
            return FW_UNKNOWN_CODE;  // the sector length did not come
          }
          length = (length << 8) | static_cast<uint32_t>(b);
        }
        DebugTrace("Sector %d", sectorCounter++);
        if (position > imageSize || length > imageSize - position) {
          DebugTrace("FwDownload: sector of %lu bytes at %lu reaches past the image's %lu bytes",
                     static_cast<unsigned long>(length), static_cast<unsigned long>(position),
                     static_cast<unsigned long>(imageSize));
          return FW_SECTOR_OUTSIDE;
        }
        sectorStart = position;
        sectorLength = length;
        haveSector = true;
        send(sectorStart, sectorLength);
        break;
      }
      case 0x2A:
        DebugTrace("Resending code sector");
        if (haveSector) send(sectorStart, sectorLength);
        else DebugTrace("FwDownload: no sector sent yet; nothing to resend");
        break;
      case 0x27:
        if (sectorLength > 0) progressDeadline = clock.SteadyMillis() + kFwByteTimeoutMs;
        c->bytesDone += static_cast<uint32_t>(sectorLength);
        Report(c);
        position += sectorLength;
        FwWrite(c, 0x2D);
        break;
      case 0x26:
        FwWrite(c, 0x2D);
        break;
      case 0x29:
        DebugTrace("Programming complete; Resetting card...");
        c->bytesDone = c->bytesTotal;
        Report(c);
        return FW_OK;
      case 0x28:
        return FW_FAILED_28;
      case 0x2B:
        return FW_FAILED_2B;
      case 0x2C:
        return FW_FAILED_2C;
      default:
        // Also a failed read, or no code byte (or no progress) within the bound (-1).
        DebugTrace("Failed by Unknown Reason( debug_code:%02x )", code & 0xFF);
        return FW_UNKNOWN_CODE;
    }
  }
}

int Download(FwContext* c) {
  if (!c->passthrough || !c->flashType) return FW_WRITE_FAILED;
  FwSleep(c, 5000);
  c->bytesDone += kFixedStep;
  Report(c);
  DebugTrace("Setting card to download mode");
  if (c->identityRead) {
    int rc = ResetToDownloadMode(c);
    if (rc != FW_OK) return rc;
  }
  FwSleep(c, 1000);
  DebugTrace("Downloading the flash programming utility");
  for (size_t at = 0; at < c->utility.size(); at += kChunk) {
    size_t n = c->utility.size() - at < kChunk ? c->utility.size() - at : kChunk;
    if (!FwWriteAll(c, c->utility.data() + at, n)) return FW_WRITE_FAILED;
    c->bytesDone += static_cast<uint32_t>(n);
    Report(c);
  }
  DebugTrace("Preparing to download new firmware image");
  int rc = Handshake(c);
  if (rc != FW_OK) return rc;
  return CodeLoop(c);
}

}  // namespace

int FwDownload(FwContext* context) {
  int rc = Download(context);
  if (rc != FW_OK) DebugTrace("FwDownload: failed with %d", rc);
  FwClosePassthrough(context);
  return rc;
}
