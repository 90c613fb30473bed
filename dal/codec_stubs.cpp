// Placeholder bodies of the codec entry points not written yet; each refuses.
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

// The bodies here convert nothing and keep no state; those that return a value answer with an
// error code, -1, zero or false. Where a text output is named `out` or `hexOut`, it becomes an
// empty string if its size is not zero. Unnamed output parameters are left untouched, so a caller
// must look at the result before reading them.
int dalUtf8ToGsm(const char*, uint8_t*, size_t, size_t* outLen) { if (outLen) *outLen = 0; return 0; }
size_t dalGsmToUtf8(const uint8_t*, size_t, char* out, size_t outSize) { if (outSize) out[0] = 0; return 0; }
int dalIsGsmText(const char*) { return 0; }
// The zeroed structure reads as no parts, and nothing is allocated, so dalFreeSmsParts has nothing
// to release.
int dalSplitSmsText(const char*, DalSmsParts* parts) { std::memset(parts, 0, sizeof(*parts)); return DAL_ERR_CONVERSION; }
void dalFreeSmsParts(DalSmsParts*) {}
// Any two time stamps compare as equal, so sorting by this function establishes no order.
int dalCompareTimeStamp(const DalTimeStamp*, const DalTimeStamp*) { return 0; }
int dalDecodeTimeStamp(const uint8_t*, DalTimeStamp* ts) { std::memset(ts, 0, sizeof(*ts)); return DAL_ERR_CONVERSION; }
int dalEncodeSmsSubmit(const DalSmsSubmit*, char* hexOut, size_t outSize, int*) { if (outSize) hexOut[0] = 0; return DAL_ERR_CONVERSION; }
// The record keeps whatever it held before the call, unlike the time stamp above, which is zeroed.
int dalDecodeSmsDeliver(const char*, DalSmsRecord*) { return DAL_ERR_CONVERSION; }
int dalDecodeStatusReport(const char*, DalStatusReportRecord*) { return DAL_ERR_CONVERSION; }
int dalDecodeCellBroadcast(const char*, int, DalCellBroadcastPage*) { return DAL_ERR_CONVERSION; }
int dalDecodeAlphaText(size_t outSize, const char*, char* out) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
int dalEncodeAlphaText(char*, size_t) { return DAL_ERR_CONVERSION; }
int dalDecodeStkText(const char*, int, char* out, size_t outSize) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
int dalEncodeStkText(const char*, int, char* out, size_t outSize, int*) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
int dalHexToBytes(const char*, size_t, uint8_t*, size_t) { return -1; }
int dalBytesToHex(const uint8_t*, size_t, char* out, size_t outSize) { if (outSize) out[0] = 0; return -1; }
size_t dalDecodeSemiOctets(const uint8_t*, size_t, size_t, char* out, size_t outSize) { if (outSize) out[0] = 0; return 0; }
int dalEncodeSemiOctets(const char*, uint8_t*, size_t) { return -1; }
int dalPackSeptets(const uint8_t*, size_t, int, uint8_t*, size_t) { return -1; }
size_t dalUnpackSeptets(const uint8_t*, size_t, int, size_t, uint8_t*) { return 0; }
int dalGetOperatorName(const char*, char*, size_t) { return 0; }

// The value is dropped: dalGetCardCharset answers 0 whatever was set.
void dalSetCardCharset(int) {}
int dalGetCardCharset() { return 0; }
int dalUtf8ToCharset(int, const char*, char* out, size_t outSize) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
int dalUtf8ToCardText(const char*, char* out, size_t outSize) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
int dalCharsetToUtf8(int, const char*, char* out, size_t outSize) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
int dalCardTextToUtf8(const char*, char* out, size_t outSize) { if (outSize) out[0] = 0; return DAL_ERR_CONVERSION; }
// Moves on one byte even though it reports a bad character; a loop that runs until `p` reaches the
// end would otherwise never finish.
int32_t dalUtf8Next(const char** p, const char*) { ++*p; return -1; }
size_t dalUtf8Put(int32_t, char*) { return 0; }
// False tells a decoding loop to stop, as it does when the output is full.
bool dalUtf8Append(int32_t, char*, size_t, size_t*) { return false; }
