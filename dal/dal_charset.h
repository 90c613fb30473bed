// The card's character set (+CSCS) and the conversions between UTF-8 and it, used by the
// formatters for text going to the card and by the parsers for text coming back; plus the
// UTF-8 helpers the codec shares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_arg_blocks.h"

// The character set the card uses now, as an index of kDalCharsetNames. GSM until set.
// Set it when the card has accepted a +CSCS change (and back to GSM when the DAL opens).
// Both are safe from any thread.
void dalSetCardCharset(int charset);
int dalGetCardCharset();

// True when a byte may stand in a quoted field of an AT line: no control byte (0x00-0x1F,
// 0x7F) and no double quote.
inline bool dalQuotableByte(uint8_t b) { return b >= 0x20 && b != 0x7F && b != 0x22; }

// UTF-8 text to text in `charset` for a quoted field, terminated:
//  GSM: the 7-bit default-alphabet codes, one byte each (escape pairs for the extension);
//  IRA and 8859-2 to 8859-6: ASCII; 8859-1: Latin-1; PCCP437: code page 437;
//  UCS2: UTF-16 big-endian as upper-case hexadecimal.
// A character the set lacks becomes "?". A character whose code in the set is a control
// byte or a double quote (in GSM: "@", "$", "_", accented letters, Greek capitals, the
// escape of every extension character ...) cannot stand in a quoted field and is refused
// (DAL_ERR_CONVERSION). DAL_OK; DAL_ERR_TEXT_TOO_LONG when the text does not fit (`out` is
// then empty); DAL_ERR_CONVERSION also for invalid UTF-8 or an unknown set.
int dalUtf8ToCharset(int charset, const char* utf8, char* out, size_t outSize);
// The same into the card's current set.
int dalUtf8ToCardText(const char* utf8, char* out, size_t outSize);

// Text in `charset` to UTF-8, always terminated, cut at a character boundary when `out` is
// too small (result DAL_ERR_TEXT_TOO_LONG then). UCS2 text that is not hexadecimal in groups
// of four is taken as it stands (ASCII). DAL_OK, DAL_ERR_TEXT_TOO_LONG, DAL_ERR_CONVERSION.
int dalCharsetToUtf8(int charset, const char* text, char* out, size_t outSize);
// The same from the card's current set.
int dalCardTextToUtf8(const char* text, char* out, size_t outSize);

// ---- UTF-8 helpers ---------------------------------------------------------------------

// Decodes one code point at *p (advancing it past the sequence). Returns the code point, or
// -1 for an invalid, overlong or surrogate sequence (advancing one byte). Stops at `end`.
int32_t dalUtf8Next(const char** p, const char* end);
// Encodes a code point (0..0x10FFFF, no surrogates) into `out` (room for 4 bytes); returns
// the byte count, 0 for an invalid code point.
size_t dalUtf8Put(int32_t cp, char* out);
// Appends a code point to out[*len] when it fits (with the terminator); returns false
// (out unchanged) when not.
bool dalUtf8Append(int32_t cp, char* out, size_t outSize, size_t* len);
