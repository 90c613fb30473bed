// SMS-DELIVER decoding: the PDU line that follows a "+CMGR", "+CMGL" or "+CMT" header.
#include <cstring>

#include "dal/codec_pdu_reader.h"
#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

using dalcodec::PduOctets;
using dalcodec::PduReader;

namespace {

constexpr size_t kMaxUserData = 200;  // octets looked at
constexpr size_t kMaxAddressDigits = 20;

enum Alphabet { kGsm, k8Bit, kUcs2, kNone };

Alphabet AlphabetOf(uint8_t dcs) {
  if ((dcs & 0xC0) == 0) {
    switch ((dcs >> 2) & 3) {
      case 0: return kGsm;
      case 1: return k8Bit;
      case 2: return kUcs2;
      default: return kNone;
    }
  }
  if ((dcs & 0xF0) == 0xF0) return (dcs & 0x04) ? k8Bit : kGsm;
  return kNone;
}

// Decodes user data of `udl` (septets or octets) into the record's text and concatenation
// fields. Returns false when the data are shorter than their lengths say.
bool DecodeUserData(PduReader& r, bool hasHeader, Alphabet alphabet, uint8_t udl,
                    DalSmsRecord* rec) {
  size_t udOctets = alphabet == kGsm ? (static_cast<size_t>(udl) * 7 + 7) / 8 : udl;
  bool complete = true;
  if (udOctets > r.Left()) {
    udOctets = r.Left();
    complete = false;
  }
  if (udOctets > kMaxUserData) udOctets = kMaxUserData;
  const uint8_t* ud = nullptr;
  r.Span(udOctets, &ud);

  size_t headerOctets = 0;  // with its length octet
  if (hasHeader) {
    if (udOctets == 0 || static_cast<size_t>(ud[0]) + 1 > udOctets) return false;
    headerOctets = static_cast<size_t>(ud[0]) + 1;
    if (ud[0] >= 5 && ud[1] == 0x00 && ud[2] == 0x03) {
      rec->concatenated = 1;
      rec->concatRef = ud[3];
      rec->totalParts = ud[4];
      rec->sequence = ud[5];
    }
  }
  size_t len = 0;
  switch (alphabet) {
    case kGsm: {
      uint8_t septets[kMaxUserData * 8 / 7 + 1];
      size_t n = dalUnpackSeptets(ud, udOctets, 0, udl, septets);
      size_t skip = (headerOctets * 8 + 6) / 7;
      if (skip > n) skip = n;
      dalGsmToUtf8(septets + skip, n - skip, rec->text, sizeof(rec->text));
      if (n < udl) complete = false;
      break;
    }
    case k8Bit:
      for (size_t i = headerOctets; i < udOctets; ++i)
        if (!dalUtf8Append(ud[i], rec->text, sizeof(rec->text), &len)) break;
      break;
    case kUcs2:
      for (size_t i = headerOctets; i + 1 < udOctets; i += 2) {
        int32_t u = (ud[i] << 8) | ud[i + 1];
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < udOctets) {
          int32_t lo = (ud[i + 2] << 8) | ud[i + 3];
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
          }
        }
        if (!dalUtf8Append(u, rec->text, sizeof(rec->text), &len)) break;
      }
      if ((udOctets - headerOctets) % 2) complete = false;
      break;
    case kNone:
      break;
  }
  return complete;
}

bool DecodeDeliver(const PduOctets& pdu, DalSmsRecord* rec) {
  PduReader r{pdu.bytes, pdu.size};
  uint8_t scLen;
  if (!r.Byte(&scLen)) return false;
  if (scLen > 0) {
    const uint8_t* sc;
    if (!r.Span(scLen, &sc)) return false;
    rec->scaType = sc[0];
    dalDecodeSemiOctets(sc + 1, scLen - 1u, kMaxAddressDigits, rec->sca, sizeof(rec->sca));
  }
  uint8_t first, oaLen, oaType;
  if (!r.Byte(&first) || !r.Byte(&oaLen) || !r.Byte(&oaType)) return false;
  bool hasHeader = (first & 0x40) != 0;
  rec->replyPath = (first & 0x80) ? 1 : 0;
  if (oaLen > kMaxAddressDigits) return false;
  size_t oaOctets = (oaLen + 1u) / 2;
  const uint8_t* oa;
  if (!r.Span(oaOctets, &oa)) return false;
  if ((oaType & 0x70) == 0x50) {
    uint8_t septets[kMaxAddressDigits];
    size_t n = dalUnpackSeptets(oa, oaOctets, 0, oaOctets * 8 / 7, septets);
    dalGsmToUtf8(septets, n, rec->originator, sizeof(rec->originator));
  } else {
    size_t at = 0;
    if (oaType == 145) rec->originator[at++] = '+';
    dalDecodeSemiOctets(oa, oaOctets, oaLen, rec->originator + at, sizeof(rec->originator) - at);
  }
  uint8_t pid, dcs, udl;
  const uint8_t* scts;
  if (!r.Byte(&pid) || !r.Byte(&dcs) || !r.Span(7, &scts)) return false;
  bool tsOk = dalDecodeTimeStamp(scts, &rec->timeStamp) == DAL_OK;
  if (!r.Byte(&udl)) return false;
  bool udOk = DecodeUserData(r, hasHeader, AlphabetOf(dcs), udl, rec);
  return tsOk && udOk;
}

}  // namespace

int dalDecodeSmsDeliver(const char* hexPdu, DalSmsRecord* rec) {
  rec->concatenated = 0;
  rec->concatRef = 0;
  rec->totalParts = 0;
  rec->sequence = 0;
  rec->replyPath = 0;
  rec->scaType = 0;
  rec->sca[0] = 0;
  rec->originator[0] = 0;
  std::memset(&rec->timeStamp, 0, sizeof(rec->timeStamp));
  rec->text[0] = 0;
  PduOctets pdu(hexPdu);
  bool ok = DecodeDeliver(pdu, rec);
  return ok && pdu.complete ? DAL_OK : DAL_ERR_CONVERSION;
}
