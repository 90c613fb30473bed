// SMS-SUBMIT encoding: one part of an outgoing message as the hexadecimal PDU the card
// takes in PDU mode, service-centre part first.
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"
#include "dal/dal_formatters.h"

namespace {

// Builds one SMS-SUBMIT PDU from a filled argument block and writes it as hexadecimal text.
// dalEncodeSmsSubmit checks both numbers, has BuildUserData turn the UTF-8 text into septets,
// octets or UCS-2 with the matching length and coding octets, then lays out the fields in their
// fixed order. The checks must come first because the later strlen calls rely on the terminators
// they prove. The 140 octets include the concatenation header, which leaves 134 for text in a
// concatenated part.
constexpr size_t kMaxUserData = 140;
constexpr size_t kConcatHeader = 6;

// Gives the relative one-octet form, where a value up to 143 means (value + 1) * 5 minutes: 0x8F
// (143) is 720 minutes. 0xAD (173) lies in the range counted in days, 173 - 166 = 7. Any other
// index gets the longest period.
uint8_t ValidityPeriod(int32_t index) {
  switch (index) {
    case 0: return 0x0C;  // one hour
    case 1: return 0x8F;  // 12 hours
    case 2: return 0xA7;  // one day
    case 3: return 0xAD;  // one week
    default: return 0xFF;
  }
}

bool ValidNumber(const char* digits, size_t maxSize) {
  size_t n = strnlen(digits, maxSize);
  // A length equal to maxSize means the field holds no terminator.
  if (n == maxSize || n > kDalSmsMaxAddressDigits) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = digits[i];
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) return false;
  }
  return true;
}

// The user data of the block (header included) and its length field.
struct UserData {
  uint8_t bytes[kMaxUserData];
  size_t octets = 0;
  uint8_t length = 0;  // TP-UDL: septets for 7-bit, octets otherwise
  uint8_t dcs = 0;
};

int BuildUserData(const DalSmsSubmit* b, UserData* ud) {
  const char* text = b->text;
  size_t textLen = strnlen(text, sizeof(b->text));
  if (textLen == sizeof(b->text)) return DAL_ERR_CONVERSION;
  const char* end = text + textLen;
  bool concat = b->concatenated != 0;
  size_t head = concat ? kConcatHeader : 0;
  if (concat) {
    // Five octets follow the first; element 0 carries three octets of data. A reference of 0x1234
    // goes out as 0x34.
    const uint8_t h[kConcatHeader] = {0x05, 0x00, 0x03, static_cast<uint8_t>(b->concatRef),
                                      static_cast<uint8_t>(b->totalParts),
                                      static_cast<uint8_t>(b->sequence)};
    std::memcpy(ud->bytes, h, kConcatHeader);
  }
  switch (b->coding) {
    case kDalSmsCodingGsm: {
      uint8_t septets[kMaxUserData * 8 / 7 + 8];
      size_t n = 0;
      const char* p = text;
      while (p < end) {
        int32_t cp = dalUtf8Next(&p, end);
        if (cp < 0) return DAL_ERR_CONVERSION;
        uint8_t code[2];
        int k = dalGsmEncodeChar(cp, code);
        if (k == 0) {  // no code: a blank, as the GSM conversion gives
          code[0] = ' ';
          k = 1;
        }
        // Tested before storing, so n cannot run past the array; an extension character takes two
        // septets.
        if (n + static_cast<size_t>(k) > 160) return DAL_ERR_TEXT_TOO_LONG;
        for (int i = 0; i < k; ++i) septets[n++] = code[i] == kGsmAtSignUnpacked ? 0 : code[i];
      }
      // The 6 header octets are 48 bits, and one fill bit moves the text to the septet boundary at
      // 49, so the header counts as 7 septets. That leaves 153 for text: 1 + 153 * 7 = 1072 bits,
      // or 134 octets.
      size_t total = n + (concat ? 7 : 0);
      if (total > 160) return DAL_ERR_TEXT_TOO_LONG;
      int packed = dalPackSeptets(septets, n, concat ? 1 : 0, ud->bytes + head,
                                  kMaxUserData - head);
      if (packed < 0) return DAL_ERR_TEXT_TOO_LONG;
      ud->octets = head + static_cast<size_t>(packed);
      ud->length = static_cast<uint8_t>(total);
      ud->dcs = 0x00;
      return DAL_OK;
    }
    case kDalSmsCoding8Bit: {
      size_t n = head;
      const char* p = text;
      while (p < end) {
        int32_t cp = dalUtf8Next(&p, end);
        if (cp < 0 || cp > 0xFF) return DAL_ERR_CONVERSION;
        if (n >= kMaxUserData) return DAL_ERR_TEXT_TOO_LONG;
        ud->bytes[n++] = static_cast<uint8_t>(cp);
      }
      ud->octets = n;
      ud->length = static_cast<uint8_t>(n);
      ud->dcs = 0x04;
      return DAL_OK;
    }
    case kDalSmsCodingUcs2: {
      size_t n = head;
      const char* p = text;
      while (p < end) {
        int32_t cp = dalUtf8Next(&p, end);
        if (cp < 0) return DAL_ERR_CONVERSION;
        uint16_t units[2] = {static_cast<uint16_t>(cp), 0};
        size_t k = 1;
        // Beyond U+FFFF a surrogate pair is needed: U+1F600 gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
          units[0] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
          units[1] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
          k = 2;
        }
        // The pair is tested as a whole; 70 units fit, or 67 after a header.
        if (n + 2 * k > kMaxUserData) return DAL_ERR_TEXT_TOO_LONG;
        for (size_t i = 0; i < k; ++i) {
          ud->bytes[n++] = static_cast<uint8_t>(units[i] >> 8);
          ud->bytes[n++] = static_cast<uint8_t>(units[i] & 0xFF);
        }
      }
      ud->octets = n;
      ud->length = static_cast<uint8_t>(n);
      ud->dcs = 0x08;
      return DAL_OK;
    }
    default:
      return DAL_ERR_CONVERSION;
  }
}

}  // namespace

int dalEncodeSmsSubmit(const DalSmsSubmit* b, char* hexOut, size_t outSize, int* tpduLength) {
  if (outSize) hexOut[0] = 0;
  if (!ValidNumber(b->sca, sizeof(b->sca)) || !ValidNumber(b->dest, sizeof(b->dest)))
    return DAL_ERR_CONVERSION;
  UserData ud;
  int r = BuildUserData(b, &ud);
  if (r != DAL_OK) return r;

  uint8_t pdu[12 + 12 + 7 + kMaxUserData];
  size_t n = 0;
  // Service-centre part: an empty number gives length 0 (the card's stored centre).
  size_t scDigits = std::strlen(b->sca);
  if (scDigits == 0) {
    pdu[n++] = 0;
  } else {
    // Counts octets, the type octet included: 11 digits give 6 + 1 = 7.
    pdu[n++] = static_cast<uint8_t>((scDigits + 1) / 2 + 1);
    pdu[n++] = static_cast<uint8_t>(b->scaType);
    n += static_cast<size_t>(dalEncodeSemiOctets(b->sca, pdu + n, 10));
  }
  size_t tpduStart = n;
  // 0x11 is SMS-SUBMIT with a relative validity period; the extra 0x40 announces the user data
  // header.
  uint8_t first = b->concatenated ? 0x51 : 0x11;
  if (b->statusReport) first |= 0x20;
  pdu[n++] = first;
  pdu[n++] = 0x00;  // message reference: the card assigns it
  size_t destDigits = std::strlen(b->dest);
  // Counts digits, not octets as the service-centre length does.
  pdu[n++] = static_cast<uint8_t>(destDigits);
  pdu[n++] = static_cast<uint8_t>(b->destType);
  n += static_cast<size_t>(dalEncodeSemiOctets(b->dest, pdu + n, 10));
  pdu[n++] = 0x00;  // protocol identifier
  pdu[n++] = ud.dcs;
  pdu[n++] = ValidityPeriod(b->validity);
  pdu[n++] = ud.length;
  std::memcpy(pdu + n, ud.bytes, ud.octets);
  n += ud.octets;

  if (dalBytesToHex(pdu, n, hexOut, outSize) < 0) return DAL_ERR_TEXT_TOO_LONG;
  // The service-centre part stays out of this count.
  if (tpduLength) *tpduLength = static_cast<int>(n - tpduStart);
  return DAL_OK;
}
