// Firmware flashing over the driver's passthrough interface: the entry points the write
// thread calls for the open-passthrough, download and close-passthrough commands, the
// comparison of the card's firmware with the shipped image, and the byte I/O beneath them.
//
// Every wait on the card is bounded on platform::Clock: the identity query 10 s in all,
// each code byte and each answer line 30 s. A card that stays silent ends the step as the
// comments below say; dalClose ends a wait in progress as a failed read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_records.h"
#include "platform/device.h"

// Progress: bytes done, bytes total.
using FwProgressProc = void (*)(uint32_t bytesDone, uint32_t bytesTotal);

// One row of the flash-type table.
struct FwFlashTypeRow {
  int32_t flashType;
  const char* resetCommand;  // written while the card still answers AT commands
  uint8_t codeByte;          // written after the first handshake byte
  bool chunkedSender;        // sectors in writes of up to 1024 bytes, else one byte a write
  const char* utilityFile;   // the flash utility, beside the image
};
// The row of flash type 1 or 3; nullptr for any other type.
const FwFlashTypeRow* FwFlashTypeFor(int32_t flashType);

// One instance, owned by the DAL.
struct FwContext {
  std::unique_ptr<platform::Device> passthrough;  // null when closed
  std::vector<uint8_t> utility;                   // the flash utility file
  std::vector<uint8_t> image;                     // the firmware image file
  FwProgressProc progress = nullptr;
  int32_t identityRead = 0;
  std::string swRevision;                         // the card's revision line (up to 99 bytes)
  uint32_t bytesTotal = 0;
  uint32_t bytesDone = 0;
  const FwFlashTypeRow* flashType = nullptr;
  // Set while the waits on the card must end at once (the DAL's close); null for none.
  const std::atomic<bool>* stop = nullptr;
};

// The argument area of DAL_CMD_OPEN_PASSTHROUGH. Texts are terminated UTF-8; the path is sized
// for a full-length path in UTF-8.
struct DalOpenPassthroughArgs {
  char imagePath[1200];
  char passthroughName[200];
  char legacyName[200];
  int32_t flashType;
};
static_assert(sizeof(DalOpenPassthroughArgs) <= kDalArgAreaSize);

// FwDownload results.
enum FwResult : int {
  FW_OK = 0,
  FW_RESET_ERROR = 5,        // the card answered "ERROR" to the reset command
  FW_RESET_READ_FAILED = 6,  // reading the answer to the reset command failed or timed out
  FW_WRITE_FAILED = 7,       // a write to the passthrough failed
  FW_HANDSHAKE_1 = 9,        // the first handshake byte was not 0x91 (or did not come)
  FW_HANDSHAKE_2 = 10,       // the second handshake byte was not 0x92 (or did not come)
  FW_FAILED_2B = 11,
  FW_FAILED_2C = 12,
  FW_FAILED_28 = 13,
  FW_UNKNOWN_CODE = 14,      // a code outside the table, no code byte within 30 s, or no sector
                             // accepted within 30 s while the card keeps sending other codes
  FW_SECTOR_OUTSIDE = 15,    // the card asked for a sector that reaches past the image's end
};

// Wait bounds, in milliseconds of platform::Clock.
inline constexpr int64_t kFwIdentityTimeoutMs = 10000;
inline constexpr int64_t kFwByteTimeoutMs = 30000;
// The largest utility or image file that is loaded (the card's flash is a few megabytes;
// the progress counts stay within 32 bits).
inline constexpr uint64_t kFwMaxFileBytes = 64u << 20;

// Resets the context: handle closed, no files, the procedure stored, identity-read flag 1.
// The DAL's own context also takes the DAL's exit flag as its stop flag.
void FwInitContext(FwContext* context, FwProgressProc progress);
// 0 success, 1 no passthrough device, 4 identity not readable, 8 a file not loadable.
// *verdict: 0 no flash needed (also when nothing is loaded), 1 flash needed, 2 identity not
// read (also when the card does not finish its answer within kFwIdentityTimeoutMs).
int FwOpenPassthrough(FwContext* context, const char* passthroughName, const char* legacyName,
                      int32_t flashType, const char* imagePath, int32_t* verdict);
// A FwResult; always closes the passthrough and frees the files.
int FwDownload(FwContext* context);
// Closes the passthrough if open and frees both files; always 0.
int FwClosePassthrough(FwContext* context);
// 1 when the revision's last blank-separated word differs (ignoring case) from the image's
// base name (its file name, any folder removed, up to the first "."), else 0; 0 also for an
// empty image path.
int FwFlashRequired(const char* serialNumber, const char* swRevision, const char* model, const char* imagePath,
                    int32_t flashType);

// Byte I/O on the passthrough. FwWrite: one byte; 0 or -1. FwReadByte: the byte, or -1 when
// the read fails or no byte comes within timeoutMs. FwReadLine: the bytes up to a line feed
// (a carriage return before it dropped); 0, or -1 on a failed read or when the line is not
// complete by the deadline (steady milliseconds of platform::Clock).
int FwWrite(FwContext* context, uint8_t byte);
int FwReadByte(FwContext* context, int64_t timeoutMs = kFwByteTimeoutMs);
int FwReadLine(FwContext* context, std::string* line, int64_t deadlineMs);
// Writes all of `data`; false when a write fails or reports no progress.
bool FwWriteAll(FwContext* context, const void* data, size_t size);
// Sleeps on platform::Clock; for the DAL's own context a close ends the sleep early.
void FwSleep(FwContext* context, int64_t ms);
// Loads a whole file: its size, or 0 (and `data` empty) when it is missing, empty, short, or
// larger than kFwMaxFileBytes (or than memory allows).
size_t FwLoadFile(const std::string& path, std::vector<uint8_t>* data);
