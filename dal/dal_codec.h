// GSM text and SMS PDU codec: the GSM 7-bit default alphabet, SMS splitting, SMS-SUBMIT
// encoding, SMS-DELIVER / status-report / cell-broadcast decoding, SIM alpha texts, SIM
// toolkit texts, and the hexadecimal, semi-octet and septet helpers they share.
//
// Text is UTF-8 throughout. Every function is reentrant; none allocates except
// dalSplitSmsText (for the parts it returns). Decoders are bounded by the data actually
// present: a short, odd or non-hexadecimal input gives an empty or partial result and
// DAL_ERR_CONVERSION, never a read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_sms_record.h"
#include "dal/dal_time_stamp.h"

// ---- GSM 7-bit default alphabet ------------------------------------------------------

// Unpacked GSM text: one byte per septet; code 0 (the at sign) is written 0x80 so the text
// can be zero-terminated; an extension character is two bytes (27 and its code).
inline constexpr uint8_t kGsmEscape = 27;
inline constexpr uint8_t kGsmAtSignUnpacked = 0x80;

// The GSM code of one character: writes 1 byte (0x80 for the at sign) or 2 (escape pair)
// and returns the count; 0 when the character has no code (a form feed has none).
int dalGsmEncodeChar(int32_t codePoint, uint8_t code[2]);
// The character of a basic-table code (0x80 and 0 are the at sign, other bytes above 0x7F
// use their low seven bits); -1 for the escape code.
int32_t dalGsmDecodeChar(uint8_t code);
// The character of an extension code (after the escape), or -1 when it has none.
int32_t dalGsmDecodeExtension(uint8_t code);

// Converts UTF-8 to unpacked GSM text (not terminated). A character without a GSM code is
// written as a blank and makes the result 0; 1 when every character had a code. *outLen gets
// the septet count written. Invalid UTF-8 counts as a character without a code. Stops (result
// 0) when `out` is full.
int dalUtf8ToGsm(const char* utf8, uint8_t* out, size_t outSize, size_t* outLen);

// Converts unpacked GSM septets (0x80 or 0 for the at sign, escape pairs) to UTF-8, always
// terminated, cut at a character boundary when `out` is too small. An escape followed by a
// code without an extension character gives the character of that code (the escape is
// dropped), as does a trailing escape. Returns the bytes written (without the terminator).
size_t dalGsmToUtf8(const uint8_t* gsm, size_t count, char* out, size_t outSize);

// 1 when every character of the UTF-8 text has a GSM code (with the escape extension), else 0.
int dalIsGsmText(const char* utf8);

// ---- SMS splitting ---------------------------------------------------------------------

inline constexpr int kDalSmsMaxParts = 255;
inline constexpr int kDalSmsCodingGsm = 0;
inline constexpr int kDalSmsCoding8Bit = 1;
inline constexpr int kDalSmsCodingUcs2 = 2;

// The result of splitting a text. Each part is a zero-terminated UTF-8 block allocated for
// it (for both codings: the SMS-SUBMIT encoder converts to GSM or UCS-2 itself). A 7-bit
// part holds at most 160 septets (152 when split); a UCS-2 part at most 70 UTF-16 units
// (67 when split); escape pairs and surrogate pairs are never split.
struct DalSmsParts {
  int count;
  int coding;  // kDalSmsCodingGsm or kDalSmsCodingUcs2
  char* parts[kDalSmsMaxParts];
};

// Clears *parts, then splits the UTF-8 text: GSM 7-bit when every character has a GSM
// code, else UCS-2. Returns DAL_OK (an empty text gives no parts), DAL_ERR_TEXT_TOO_LONG
// (more than 38760 septets / 17085 UCS-2 units, or more than 255 parts),
// DAL_ERR_NO_MEMORY, or DAL_ERR_CONVERSION (invalid UTF-8, or more than 38760 characters).
// On any failure no part is left allocated.
int dalSplitSmsText(const char* utf8, DalSmsParts* parts);

// Frees every part below the count and sets it to null.
void dalFreeSmsParts(DalSmsParts* parts);

// ---- Time stamps -----------------------------------------------------------------------

// 1 when a is later, -1 when earlier, 0 when equal: year, month, day, hour, minute, second
// (the time zone is not compared).
int dalCompareTimeStamp(const DalTimeStamp* a, const DalTimeStamp* b);

// Decodes 7 octets (14 semi-octets) into *ts. DAL_ERR_CONVERSION (and *ts zeroed) when a
// date or time digit is not decimal.
int dalDecodeTimeStamp(const uint8_t octets[7], DalTimeStamp* ts);

// ---- SMS-SUBMIT ------------------------------------------------------------------------

// Longest SMS-SUBMIT PDU in hexadecimal, with its service-centre part and the terminator.
inline constexpr size_t kDalSmsPduHexSize = 2 * (12 + 11 + 7 + 140) + 1;
// Longest destination / service-centre number in digits.
inline constexpr size_t kDalSmsMaxAddressDigits = 20;

// Writes the SMS-SUBMIT PDU of *block as upper-case hexadecimal text, service-centre part
// first, into hexOut (terminated). *tpduLength (when not null) gets the TPDU's octet count
// without the service-centre part, the number the send and write commands announce.
// Returns DAL_OK; DAL_ERR_TEXT_TOO_LONG when the user data exceed 140 octets or hexOut is
// too small; DAL_ERR_CONVERSION when a number holds other characters than 0-9 * # or more
// than 20 digits, the text is not valid UTF-8, an 8-bit text has a character above U+00FF,
// or the coding is unknown. Nothing is written to hexOut on failure but its terminator.
int dalEncodeSmsSubmit(const DalSmsSubmit* block, char* hexOut, size_t outSize, int* tpduLength);

// ---- Decoders --------------------------------------------------------------------------

// Decodes an SMS-DELIVER PDU (hexadecimal, with its service-centre part) into items 2-5 and
// 7-12 of *record (SIM index and status are left as they are). DAL_OK;
// DAL_ERR_CONVERSION when the PDU is malformed or shorter than its lengths say (what was
// decoded before the fault stays in the record); DAL_ERR_PDU_TYPE when its message type is
// not SMS-DELIVER (nothing past the service centre is decoded); DAL_ERR_NOT_DECODABLE when
// the text is compressed (every field but the text is decoded).
int dalDecodeSmsDeliver(const char* hexPdu, DalSmsRecord* record);

// Decodes an SMS-STATUS-REPORT TPDU (hexadecimal, no service-centre part) into every field
// of *record but the header value. DAL_OK, DAL_ERR_CONVERSION or DAL_ERR_PDU_TYPE as above.
int dalDecodeStatusReport(const char* hexPdu, DalStatusReportRecord* record);

// One cell-broadcast page as the read side decodes it.
struct DalCellBroadcastPage {
  uint8_t updateNumber;
  uint8_t reserved1;
  uint16_t messageCode;
  uint8_t geographicalScope;
  uint8_t reserved2;
  uint16_t messageId;
  uint8_t pageNumber;
  uint8_t pageCount;
  uint8_t pageLength;  // from the "+CBM" header
  uint8_t reserved3;
  char text[DalTextSize(200)];
};

// Decodes a cell-broadcast page (hexadecimal) whose header announced `pageLength` octets.
// The text is decoded for 7-bit pages (coding-scheme bits 5-4 zero) of fewer than 83 octets,
// from the content actually present; other pages get an empty text. DAL_OK, or
// DAL_ERR_CONVERSION when the 6-octet page header is incomplete or not hexadecimal.
int dalDecodeCellBroadcast(const char* hexPage, int pageLength, DalCellBroadcastPage* page);

// ---- SIM alpha texts -------------------------------------------------------------------

// Decodes a SIM alpha text given in hexadecimal (first octet 0x80, 0x81 or 0x82) into UTF-8,
// bounded by outSize (always terminated, cut at a character boundary). Any other first
// octet: the text is copied unchanged. A length beyond the data or a trailing partial UCS-2
// group decodes what is present. DAL_OK, or DAL_ERR_CONVERSION for malformed hexadecimal.
int dalDecodeAlphaText(size_t outSize, const char* alpha, char* out);

// Encodes the UTF-8 text as a SIM alpha text in hexadecimal, in the first of the forms
// 0x81, 0x82, 0x80 that can carry it. The text is replaced in place; `size` is the buffer's
// size. DAL_OK; DAL_ERR_TEXT_TOO_LONG when the encoded text does not fit (the buffer is
// left unchanged); DAL_ERR_CONVERSION for invalid UTF-8.
int dalEncodeAlphaText(char* text, size_t size);

// ---- SIM toolkit texts -----------------------------------------------------------------

// Decodes a SIM toolkit text by its coding: 0 GSM 7-bit codes one byte per character (0x80
// for the at sign, escape pairs), anything else UCS-2 in hexadecimal (MSB first). UTF-8 out,
// always terminated. DAL_OK or DAL_ERR_CONVERSION (bad hexadecimal: what was decoded stays).
int dalDecodeStkText(const char* text, int coding, char* out, size_t outSize);

// Encodes a SIM toolkit answer text: with a non-zero coding as UCS-2 hexadecimal, with
// coding 0 as GSM 7-bit codes one byte per character. A text for coding 0 with a character
// that has no GSM code, or whose code is a control byte (0x00-0x1F, 0x7F: "@", "$", "_",
// accented letters, the escape of the extension ...) or a double quote, is refused: it is
// never sent in another coding than the one asked for. *usedCoding (when not null) gets 0 or
// 1 for what was written. DAL_OK, DAL_ERR_TEXT_TOO_LONG (does not fit), DAL_ERR_CONVERSION
// (bad UTF-8, or a text that cannot go in GSM codes).
int dalEncodeStkText(const char* utf8, int coding, char* out, size_t outSize, int* usedCoding);

// ---- Shared conversions ----------------------------------------------------------------

// Hexadecimal text (two digits per byte, any case) to bytes. Converts the first
// `hexDigits` digits (an odd count drops the last digit). Returns the byte count, or -1 when
// a digit is not hexadecimal or `out` is too small.
int dalHexToBytes(const char* hex, size_t hexDigits, uint8_t* out, size_t outSize);

// Bytes to hexadecimal text, two upper-case digits per byte, terminated. Returns the digits
// written, or -1 (and an empty text) when `out` is too small.
int dalBytesToHex(const uint8_t* bytes, size_t count, char* out, size_t outSize);

// Semi-octet number decoding: swaps each pair of digits, stops at "F" or after maxDigits;
// the digits A and B are "*" and "#", C to E are dropped. Always terminated. Returns the
// digit count.
size_t dalDecodeSemiOctets(const uint8_t* octets, size_t octetCount, size_t maxDigits, char* out,
                           size_t outSize);

// Semi-octet number encoding: digits 0-9, "*" (A) and "#" (B), swapped in pairs, an odd
// count padded with "F" as the high digit of the last octet. Returns the octet count, or -1
// for another character or when `out` is too small.
int dalEncodeSemiOctets(const char* digits, uint8_t* out, size_t outSize);

// Packs septets least significant bit first after `fillBits` zero bits (0-6). Returns the
// octet count, or -1 when `out` is too small.
int dalPackSeptets(const uint8_t* septets, size_t count, int fillBits, uint8_t* out,
                   size_t outSize);

// Unpacks up to `count` septets from `octetCount` octets after `fillBits` bits; stops at the
// end of the octets. Returns the septet count written to `out` (room for `count`).
size_t dalUnpackSeptets(const uint8_t* octets, size_t octetCount, int fillBits, size_t count,
                        uint8_t* out);

// ---- Built-in operator names -----------------------------------------------------------

// Looks the network code text (MCC and MNC digits, five or six) up in the built-in table
// and, when found, writes its long name as lower-case hexadecimal SIM alpha text (0x80 form)
// into `out`, cut to outSize and always terminated; returns 1. Not found (or not
// hexadecimal): `out` is left as it was; returns 0.
int dalGetOperatorName(const char* networkCode, char* out, size_t outSize);
