// Opening the passthrough interface: the flash-type table, loading the utility and the
// image, and the card's identity query; and closing it again.
#include <string>

#include "common/debug_trace.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_fw.h"
#include "platform/clock.h"
#include "platform/path.h"

namespace {

const FwFlashTypeRow kFlashTypes[] = {
    {1, "at+cfun=213,132\r", 0x90, false, "Intel28F320C3t.aif"},
    {3, "at+cfun=5,1\r", 0x8B, true, "FlashDriver.img"},
};

constexpr uint32_t kFixedStep = 32768;  // each of the three fixed progress steps
constexpr size_t kRevisionMax = 99;     // the revision line's room

void Report(FwContext* c) {
  if (c->progress) c->progress(c->bytesDone, c->bytesTotal);
}

// A path text from the configuration as a file path; empty when it cannot name a file.
std::string FilePath(const char* text) {
  std::optional<platform::fs::path> p = platform::ResolveWindowsPath(text ? text : "");
  return p ? p->string() : std::string();
}

// The utility beside the image: the image's folder and the row's file name (matched
// without regard to case against what is there).
std::string UtilityPath(const std::string& image, const char* utilityName) {
  platform::fs::path folder = platform::fs::path(image).parent_path();
  if (std::optional<platform::fs::path> found = platform::FindEntryNoCase(folder, utilityName)) return found->string();
  return (folder / utilityName).string();
}

// Writes "at+gmr\r" and reads the answer up to "OK" within kFwIdentityTimeoutMs. 0, or -1
// when a write or read fails. A card that does not finish in time leaves the revision as
// far as it came (the flag clear when no revision line came).
int QueryIdentity(FwContext* c) {
  static const char kQuery[] = "at+gmr\r";
  c->identityRead = 0;
  if (!FwWriteAll(c, kQuery, 7)) return -1;
  platform::Clock& clock = platform::GetClock();
  const int64_t deadline = clock.SteadyMillis() + kFwIdentityTimeoutMs;
  std::string line;
  for (;;) {
    if (FwReadLine(c, &line, deadline) != 0) {
      if (clock.SteadyMillis() < deadline && !(c->stop && *c->stop)) return -1;  // the read failed
      DebugTrace("FwOpenPassthrough: no complete answer to the identity query in time");
      return 0;
    }
    if (line == "OK") return 0;
    if (line.empty() || line.size() == 1) continue;
    if (std::string(kQuery).find(line) != std::string::npos) continue;  // the echo
    c->swRevision = line.substr(0, kRevisionMax);
    c->identityRead = 1;
  }
}

}  // namespace

const FwFlashTypeRow* FwFlashTypeFor(int32_t flashType) {
  for (const FwFlashTypeRow& row : kFlashTypes)
    if (row.flashType == flashType) return &row;
  return nullptr;
}

void FwInitContext(FwContext* context, FwProgressProc progress) {
  FwClosePassthrough(context);
  *context = FwContext{};
  context->progress = progress;
  context->identityRead = 1;
  if (context == &dalFwContext()) context->stop = &dalFlags().writeExit;
}

int FwOpenPassthrough(FwContext* c, const char* passthroughName, const char* legacyName, int32_t flashType,
                      const char* imagePath, int32_t* verdict) {
  auto s = [](const char* t) { return t ? t : ""; };
  DebugTrace("FwOpenPassthrough: passthroughInterface=%s, passthroughLegacyInterface=%s, imageFile=%s",
             s(passthroughName), s(legacyName), s(imagePath));
  int32_t dummy = 0;
  if (!verdict) verdict = &dummy;
  FwClosePassthrough(c);
  c->flashType = nullptr;  // a row chosen by an earlier open never carries over
  c->passthrough = platform::OpenDevice(s(passthroughName));
  if (!c->passthrough) c->passthrough = platform::OpenDevice(s(legacyName));
  if (!c->passthrough) return 1;
  platform::CommTimeouts timeouts;
  timeouts.readIntervalTimeout = platform::kMaxDword;  // reads return at once
  c->passthrough->SetCommTimeouts(timeouts);

  *verdict = 0;
  const FwFlashTypeRow* row = FwFlashTypeFor(flashType);
  if (!imagePath || !*imagePath || !row) return 0;
  c->flashType = row;

  std::string image = FilePath(imagePath);
  if (image.empty() || FwLoadFile(UtilityPath(image, row->utilityFile), &c->utility) == 0) return 8;
  if (FwLoadFile(image, &c->image) == 0) {
    c->utility.clear();
    return 8;
  }

  c->bytesTotal = static_cast<uint32_t>(c->utility.size() + c->image.size() + 3 * kFixedStep);
  c->bytesDone = kFixedStep;
  Report(c);

  FwSleep(c, 4000);
  if (QueryIdentity(c) != 0) return 4;
  c->bytesDone += kFixedStep;
  Report(c);

  if (!c->identityRead) {
    *verdict = 2;
    return 0;
  }
  *verdict = FwFlashRequired("Passthrough cgsn", c->swRevision.c_str(), "Passthrough cgmm", imagePath, flashType);
  return 0;
}

int FwClosePassthrough(FwContext* context) {
  if (context->passthrough) {
    context->passthrough->Close();
    context->passthrough.reset();
  }
  context->utility.clear();
  context->utility.shrink_to_fit();
  context->image.clear();
  context->image.shrink_to_fit();
  return 0;
}
