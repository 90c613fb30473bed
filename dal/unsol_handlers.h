// Internals of the unsolicited-code handlers: the handler of each row and the small
// text tools they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dal/dal_records.h"

namespace dal_unsol {

// Row handlers (the text after the code's colon, leading blanks removed).
void RegStatus(DalRspEvtRecord* evt, const char* text);        // 0, 1
void SmsReceived(DalRspEvtRecord* evt, const char* text);      // 2
void SmsDelivered(DalRspEvtRecord* evt, const char* text);     // 3 (held)
void StatusReport(DalRspEvtRecord* evt, const char* text);     // 4
void CellBroadcast(DalRspEvtRecord* evt, const char* text);    // 6 (held)
void VoiceMail(DalRspEvtRecord* evt, const char* text);        // 17
void StkDisplayText(DalRspEvtRecord* evt, const char* text);   // 18 (held)
void StkGetInkey(DalRspEvtRecord* evt, const char* text);      // 19 (held)
void StkGetInput(DalRspEvtRecord* evt, const char* text);      // 20 (held)
void StkPlayTone(DalRspEvtRecord* evt, const char* text);      // 21
void StkMenu(DalRspEvtRecord* evt, const char* text);          // 23, 28 (held)
void StkSendSms(DalRspEvtRecord* evt, const char* text);       // 24
void StkSetupCall(DalRspEvtRecord* evt, const char* text);     // 25
void StkSendString(DalRspEvtRecord* evt, const char* text);    // 26, 27

// Continuation lines of the held events; results as dalContinueHeldEvent.
int ContinueSms(DalRspEvtRecord* held, const char* line);
int ContinueCellBroadcast(DalRspEvtRecord* held, const char* line);
int ContinueStk(DalRspEvtRecord* held, const char* line);

// Cuts a line into tokens at the separators, taking one after the other. A comma inside
// double quotes does not cut; every double quote is removed from the token.
class Tokens {
 public:
  explicit Tokens(const char* text) : p_(text ? text : "") {}
  // The next token, false when there is none left (a missing token).
  bool Next(std::string* token, const char* separators = ",");
  bool NextInt(int32_t* value, const char* separators = ",");

 private:
  const char* p_;
  bool done_ = false;
};

// The C run-time's decimal conversion: leading blanks skipped, optional sign, stops at the
// first non-digit, 0 when there is none; clamped to the 32-bit range.
int32_t LeadingInt(const char* text);

// Copies a card text into a field of `size` bytes: at most `maxChars` characters, cut at a
// character boundary, always terminated. Bytes that are not valid UTF-8 become "?".
void CopyText(char* field, size_t size, size_t maxChars, const char* text, size_t length);
inline void CopyText(char* field, size_t size, size_t maxChars, const std::string& text) {
  CopyText(field, size, maxChars, text.data(), text.size());
}

// Decodes an STK text by its coding into a text-200 field.
void DecodeStkText(char* field, size_t size, const std::string& text, int32_t coding);

// The line with every double quote removed.
std::string WithoutQuotes(const char* line);

}  // namespace dal_unsol
