// The TPDU length that the send and write commands announce before their PDU, counted from
// the block by the rules the SMS-SUBMIT encoder follows.
#include "dal/dal_codec.h"
#include "dal/fmt_out.h"

using dalfmt::Out;
using dalfmt::Refuse;

namespace {

// Counted into every length, whatever the block holds.
constexpr int kFixedOctets = 8;
constexpr int kMaxUserData = 140;
constexpr int kConcatHeader = 6;

// Accepts an empty number with a count of 0, but not a "+". A field with no terminator is refused,
// and count is written only on success.
bool NumberOk(const char* digits, size_t fieldSize, int* count) {
  size_t n = strnlen(digits, fieldSize);
  if (n == fieldSize || n > kDalSmsMaxAddressDigits) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = digits[i];
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) return false;
  }
  *count = static_cast<int>(n);
  return true;
}

// The user-data octets of the block, or a refusal code (negative: -DAL_ERR_*).
int UserDataOctets(const DalSmsSubmit* b) {
  size_t len = strnlen(b->text, sizeof b->text);
  if (len == sizeof b->text) return -DAL_ERR_CONVERSION;
  const char* p = b->text;
  const char* end = b->text + len;
  int header = b->concatenated ? kConcatHeader : 0;
  int septets = 0;
  int units = 0;
  int bytes = 0;
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    if (cp < 0) return -DAL_ERR_CONVERSION;
    uint8_t code[2];
    int k = dalGsmEncodeChar(cp, code);
    // A character for which dalGsmEncodeChar returns 0 still counts as one septet.
    septets += k ? k : 1;
    // Characters above U+FFFF need a surrogate pair, so U+1F600 adds two units, or 4 octets.
    units += cp >= 0x10000 ? 2 : 1;
    // Eight-bit text holds one octet per character, so nothing above U+00FF fits.
    if (cp > 0xFF && b->coding == kDalSmsCoding8Bit) return -DAL_ERR_CONVERSION;
    ++bytes;
  }
  switch (b->coding) {
    case kDalSmsCodingGsm:
      // The 6-octet header and its fill bit take 49 bits, or 7 septets, leaving 153 for a
      // concatenated part: 6 + (1 + 1071 + 7) / 8 = 140 octets.
      if (septets + (b->concatenated ? 7 : 0) > 160) return -DAL_ERR_TEXT_TOO_LONG;
      // A concatenated part: the header and one fill bit, then the septets.
      return b->concatenated ? header + (1 + 7 * septets + 7) / 8 : (7 * septets + 7) / 8;
    case kDalSmsCoding8Bit:
      return header + bytes > kMaxUserData ? -DAL_ERR_TEXT_TOO_LONG : header + bytes;
    case kDalSmsCodingUcs2:
      // 140 octets hold 70 units, or 67 after the concatenation header.
      return header + 2 * units > kMaxUserData ? -DAL_ERR_TEXT_TOO_LONG : header + 2 * units;
    default:
      return -DAL_ERR_CONVERSION;
  }
}

// The service centre number is checked but not counted. Two digits share an octet, an odd one
// rounding up: 11 destination digits and 5 GSM septets give 8 + 6 + 5 = 19. The length is set only
// on success.
int Checked(const DalSmsSubmit* b, int* length) {
  int destDigits = 0, scDigits = 0;
  if (!NumberOk(b->dest, sizeof b->dest, &destDigits) || !NumberOk(b->sca, sizeof b->sca, &scDigits))
    return DAL_ERR_CONVERSION;
  int ud = UserDataOctets(b);
  // Refusals come back negated so that they cannot be mistaken for an octet count; this restores
  // the DAL_ERR code.
  if (ud < 0) return -ud;
  *length = kFixedOctets + (destDigits + 1) / 2 + ud;
  return DAL_OK;
}

int LengthLine(const DalSmsSubmit* b, char* out, size_t outSize) {
  int length = 0;
  int r = Checked(b, &length);
  if (r != DAL_OK) return Refuse(out, outSize, r);
  Out o(out, outSize);
  o.Int(length).Text("\r\n");
  return o.Result();
}

}  // namespace

// Every refusal becomes -1 here; the reason is lost.
int dalTpduLength(const DalSmsSubmit* block) {
  int length = -1;
  return Checked(block, &length) == DAL_OK ? length : -1;
}

int dalFmtSendLength(const uint8_t* args, char* out, size_t outSize) {
  return LengthLine(reinterpret_cast<const DalSmsSubmit*>(args), out, outSize);
}

int dalFmtWriteLength(const uint8_t* args, char* out, size_t outSize) {
  return LengthLine(&reinterpret_cast<const DalSmsWriteArgs*>(args)->sms, out, outSize);
}
