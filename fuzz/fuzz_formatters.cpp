// Fuzz target: every argument formatter on an arbitrary argument area (unterminated texts,
// any enumeration values, any character set), with an output of any size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_formatters.h"
#include "dal/dal_records.h"

namespace {

const DalFormatter kFormatters[] = {
    dalFmtInt,          dalFmtCharacterSet,   dalFmtPin,          dalFmtNewPin,
    dalFmtMsisdn,       dalFmtCallFwdQuery,   dalFmtCallFwdSet,   dalFmtLockQuery,
    dalFmtLockSet,      dalFmtLockPassword,   dalFmtSmscNumber,   dalFmtOperatorSelect,
    dalFmtPreferNetRead, dalFmtPreferNetWrite, dalFmtQuotedText,  dalFmtPhbkMemory,
    dalFmtTwoInts,      dalFmtPhbkWrite,      dalFmtSmsNotify,    dalFmtSmsStorage,
    dalFmtWriteLength,  dalFmtSendLength,     dalFmtPdpContext,   dalFmtQos,
    dalFmtBearer,       dalFmtRlp,            dalFmtNonTransparent, dalFmtCbmTypes,
    dalFmtTerminalResponse};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  alignas(8) uint8_t args[kDalArgAreaSize];
  std::memset(args, 0, sizeof args);
  std::memcpy(args, data + 2, size - 2 > sizeof args ? sizeof args : size - 2);
  dalSetCardCharset(data[0] % kDalCharsetCount);
  size_t outSize = 1 + data[1] % kDalFormatterOutSize;
  char* out = static_cast<char*>(std::malloc(outSize));  // exact size: ASan sees overruns
  for (DalFormatter f : kFormatters) {
    int r = f(args, out, outSize);
    if (r != 0 && out[0] != 0) abort();        // a refusal leaves no text
    if (r == 0 && std::strlen(out) >= outSize) abort();
  }
  std::free(out);
  return 0;
}
