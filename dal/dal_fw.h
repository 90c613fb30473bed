// Firmware flashing over the driver's passthrough interface: the entry points the write
// thread calls for the open-passthrough, download and close-passthrough commands, and the
// comparison of the card's firmware with the shipped image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_records.h"
#include "platform/device.h"

// Progress: bytes done, bytes total.
using FwProgressProc = void (*)(uint32_t bytesDone, uint32_t bytesTotal);

struct FwFlashTypeRow;

// One instance, owned by the DAL.
struct FwContext {
  std::unique_ptr<platform::Device> passthrough;  // null when closed
  std::vector<uint8_t> utility;                   // the flash utility file
  std::vector<uint8_t> image;                     // the firmware image file
  FwProgressProc progress = nullptr;
  int32_t identityRead = 0;
  std::string swRevision;                         // the card's revision line (up to 100 bytes)
  uint32_t bytesTotal = 0;
  uint32_t bytesDone = 0;
  const FwFlashTypeRow* flashType = nullptr;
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

// Resets the context: handle closed, no files, the procedure stored, identity-read flag 1.
void FwInitContext(FwContext* context, FwProgressProc progress);
// 0 success, 1 no passthrough device, 4 identity not readable, 8 a file not loadable.
// *verdict: 0 no flash needed, 1 flash needed, 2 identity not read.
int FwOpenPassthrough(FwContext* context, const char* passthroughName, const char* legacyName,
                      int32_t flashType, const char* imagePath, int32_t* verdict);
// 0 success, else the download's error number; always closes the passthrough and frees the files.
int FwDownload(FwContext* context);
// Closes the passthrough if open and frees both files; always 0.
int FwClosePassthrough(FwContext* context);
// 1 when the revision's last word differs (ignoring case) from the image's base name, else 0
// (also for an empty image path).
int FwFlashRequired(const char* serialNumber, const char* swRevision, const char* model, const char* imagePath,
                    int32_t flashType);
