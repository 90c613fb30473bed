// Placeholder bodies of the argument formatters not written yet; each refuses its block.
#include "dal/dal_formatters.h"
#include "dal/dal_ids.h"

namespace {
// The size test comes first because a buffer of size 0 has no byte to clear. Otherwise the caller
// is left with an empty string beside the error, so no earlier content of the buffer can be taken
// for arguments.
int Refuse(char* out, size_t outSize) {
  if (outSize) out[0] = 0;
  return DAL_ERR_CONVERSION;
}
}  // namespace

// The block parameter is unnamed in each of these formatters, so the argument area is never read
// and its content makes no difference. The names and signatures match those of the working
// formatters, so a program can link only one definition of each.
int dalFmtInt(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtCharacterSet(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtPin(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtNewPin(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtMsisdn(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtCallFwdQuery(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtCallFwdSet(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtLockQuery(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtLockSet(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtLockPassword(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtSmscNumber(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtOperatorSelect(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
// Refuses even though this formatter needs nothing from its block; a caller must not assume that
// it succeeds because the command has fixed arguments.
int dalFmtPreferNetRead(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtPreferNetWrite(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtQuotedText(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtPhbkMemory(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtTwoInts(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtPhbkWrite(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtSmsNotify(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtSmsStorage(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
// Returns the conversion error whatever the message holds, so a text that is too long is not told
// apart from a malformed one here.
int dalFmtWriteLength(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtSendLength(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtPdpContext(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtQos(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtBearer(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtRlp(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtNonTransparent(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtCbmTypes(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
int dalFmtTerminalResponse(const uint8_t*, char* out, size_t outSize) { return Refuse(out, outSize); }
// The same -1 that marks a block whose length cannot be counted, so callers need no special case.
// The block is not dereferenced.
int dalTpduLength(const DalSmsSubmit*) { return -1; }

// Empty braces keep the declared size but make every entry a null pointer. Code that indexes these
// tables directly must test the entry before using it as a string; passing one to strcmp would be
// undefined.
const char* const kDalCharsetNames[kDalCharsetCount] = {};
const char* const kDalLockFacilities[kDalLockFacilityCount] = {};
const char* const kDalPswdFacilities[kDalPswdFacilityCount] = {};
const char* const kDalPinStates[kDalPinStateCount] = {};
const char* const kDalPhbkMemories[kDalPhbkMemoryCount] = {};
const char* const kDalSmsStorages[kDalSmsStorageCount] = {};
// Answers "not found" without touching the table, which matters because the entries above are null
// and could not be compared.
int dalEnumIndex(const char* const*, int, const char*) { return -1; }
// Gives nullptr for every index, as for one out of range, so callers must handle null even when
// the index is valid.
const char* dalEnumText(const char* const*, int, int) { return nullptr; }
