// The SIM toolkit terminal response: command, result, and the tail of additional
// information, answer text and item.
#include "dal/dal_codec.h"
#include "dal/fmt_out.h"

using dalfmt::Out;
using dalfmt::Refuse;

namespace {

constexpr int32_t kNoAdditionalInfo = 99;
constexpr int32_t kNoItem = -1;

}  // namespace

int dalFmtTerminalResponse(const uint8_t* args, char* out, size_t outSize) {
  const DalTerminalResponseArgs* b = reinterpret_cast<const DalTerminalResponseArgs*>(args);
  // The answer text needs no quoting check: it travels in the coding the card asked for,
  // as GSM codes only when none of them is a control byte or a quote (else it is refused:
  // the response has no field that would tell the card of another coding), or as UCS-2
  // hexadecimal.
  if (strnlen(b->text, sizeof b->text) == sizeof b->text) return Refuse(out, outSize);
  bool hasText = b->text[0] != 0;
  bool hasItem = b->item != kNoItem;
  char text[4 * kDalFormatterOutSize] = "";
  if (hasText) {
    int r = dalEncodeStkText(b->text, b->textCoding, text, sizeof text, nullptr);
    if (r != DAL_OK) return Refuse(out, outSize, r);
  }
  Out o(out, outSize);
  o.Int(b->command).Comma().Int(b->result);
  if (b->additionalInfo != kNoAdditionalInfo) o.Comma().Int(b->additionalInfo);
  else if (hasText || hasItem) o.Comma();
  if (hasText) o.Comma().Quoted(text);
  else if (hasItem) o.Comma();
  if (hasItem) o.Comma().Int(b->item);
  return o.Result();
}
