// Placeholder firmware entry points: open and close manage the passthrough device; nothing
// is flashed.
#include "dal/dal_fw.h"

// The whole context is overwritten first, so the two fields must be set after that.
void FwInitContext(FwContext* context, FwProgressProc progress) {
  *context = FwContext{};
  context->progress = progress;
  context->identityRead = 1;
}

// Tries legacyName only if passthroughName gives no device. The verdict is 0 even when both fail,
// so only the return value tells.
int FwOpenPassthrough(FwContext* context, const char* passthroughName, const char* legacyName,
                      int32_t /*flashType*/, const char* /*imagePath*/, int32_t* verdict) {
  if (verdict) *verdict = 0;
  context->passthrough = platform::OpenDevice(passthroughName ? passthroughName : "");
  if (!context->passthrough) context->passthrough = platform::OpenDevice(legacyName ? legacyName : "");
  return context->passthrough ? 0 : 1;
}

int FwDownload(FwContext* context) {
  FwClosePassthrough(context);
  return 14;
}

// Can follow FwDownload, which already closed the device: the null test then skips Close.
int FwClosePassthrough(FwContext* context) {
  if (context->passthrough) {
    context->passthrough->Close();
    context->passthrough.reset();
  }
  context->utility.clear();
  context->image.clear();
  return 0;
}

// Only the path text decides: null or "" gives 0.
int FwFlashRequired(const char*, const char*, const char*, const char* imagePath, int32_t) {
  return (imagePath && *imagePath) ? 1 : 0;
}
