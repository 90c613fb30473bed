// Argument formatters of the AT command table: each reads a command's argument block and
// writes the text that follows the command's AT text.
//
// A formatter returns DAL_OK with its terminated text in `out`; DAL_ERR_TEXT_TOO_LONG when
// the text would not fit outSize (nothing is cut: `out` is then the empty text); or
// DAL_ERR_CONVERSION when an argument is refused (an enumeration index outside its table,
// a quoted text holding `"`, CR, LF, Ctrl-Z or another control character, a PIN, PUK,
// password or lock code that is not all digits, a text the card's character set cannot
// carry). A refused command must not be written to the card: the writer answers it with
// DAL_RSP_AT_PARSER_ERROR (payload: command id). Formatters never change the block.
//
// Quoted name texts (phone-book names, operator names, search texts) are converted from
// UTF-8 to the card's current character set (dal_charset.h); numbers, codes and the other
// fields are sent as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_arg_blocks.h"

using DalFormatter = int (*)(const uint8_t* args, char* out, size_t outSize);

// The buffer the writer gives a formatter.
inline constexpr size_t kDalFormatterOutSize = 200;

int dalFmtInt(const uint8_t* args, char* out, size_t outSize);
int dalFmtCharacterSet(const uint8_t* args, char* out, size_t outSize);
int dalFmtPin(const uint8_t* args, char* out, size_t outSize);
int dalFmtNewPin(const uint8_t* args, char* out, size_t outSize);
int dalFmtMsisdn(const uint8_t* args, char* out, size_t outSize);
int dalFmtCallFwdQuery(const uint8_t* args, char* out, size_t outSize);
int dalFmtCallFwdSet(const uint8_t* args, char* out, size_t outSize);
int dalFmtLockQuery(const uint8_t* args, char* out, size_t outSize);
int dalFmtLockSet(const uint8_t* args, char* out, size_t outSize);
int dalFmtLockPassword(const uint8_t* args, char* out, size_t outSize);
int dalFmtSmscNumber(const uint8_t* args, char* out, size_t outSize);
int dalFmtOperatorSelect(const uint8_t* args, char* out, size_t outSize);
int dalFmtPreferNetRead(const uint8_t* args, char* out, size_t outSize);
int dalFmtPreferNetWrite(const uint8_t* args, char* out, size_t outSize);
int dalFmtQuotedText(const uint8_t* args, char* out, size_t outSize);
// The "+CMAR" reset code: digits only, in double quotes, never converted.
int dalFmtResetCode(const uint8_t* args, char* out, size_t outSize);
int dalFmtPhbkMemory(const uint8_t* args, char* out, size_t outSize);
int dalFmtTwoInts(const uint8_t* args, char* out, size_t outSize);
int dalFmtPhbkWrite(const uint8_t* args, char* out, size_t outSize);
int dalFmtSmsNotify(const uint8_t* args, char* out, size_t outSize);
int dalFmtSmsStorage(const uint8_t* args, char* out, size_t outSize);
int dalFmtWriteLength(const uint8_t* args, char* out, size_t outSize);
int dalFmtSendLength(const uint8_t* args, char* out, size_t outSize);
int dalFmtPdpContext(const uint8_t* args, char* out, size_t outSize);
int dalFmtQos(const uint8_t* args, char* out, size_t outSize);
int dalFmtBearer(const uint8_t* args, char* out, size_t outSize);
int dalFmtRlp(const uint8_t* args, char* out, size_t outSize);
int dalFmtNonTransparent(const uint8_t* args, char* out, size_t outSize);
int dalFmtCbmTypes(const uint8_t* args, char* out, size_t outSize);
int dalFmtTerminalResponse(const uint8_t* args, char* out, size_t outSize);

// The octet count of the SMS-SUBMIT TPDU (without the service-centre part) that
// dalEncodeSmsSubmit writes for the same block; -1 when the block cannot be encoded.
int dalTpduLength(const DalSmsSubmit* block);
