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

enum Alphabet { kGsm, k8Bit, kUcs2, kCompressed };

// The alphabet of a data coding scheme. The groups marked for automatic deletion
// (0x40-0x7F) read as their 0x00-0x3F twins; reserved alphabets and reserved groups are
// taken as the GSM 7-bit default alphabet, as a receiving entity must.
Alphabet AlphabetOf(uint8_t dcs) {
  switch (dcs >> 4) {
    case 0x0: case 0x1: case 0x2: case 0x3:
    case 0x4: case 0x5: case 0x6: case 0x7:
      if (dcs & 0x20) return kCompressed;
      switch ((dcs >> 2) & 3) {
        case 1: return k8Bit;
        case 2: return kUcs2;
        default: return kGsm;
      }
    case 0xC: case 0xD: return kGsm;  // message waiting: discard / store
    case 0xE: return kUcs2;           // message waiting: store, UCS-2
    case 0xF: return (dcs & 0x04) ? k8Bit : kGsm;
    default: return kGsm;             // reserved groups 0x80-0xBF
  }
}

constexpr uint8_t kIeiConcat8 = 0x00;
constexpr uint8_t kIeiConcat16 = 0x08;

// Looks for a concatenation element (8-bit or 16-bit reference) among the header's
// elements. One whose total or sequence number is 0, or whose sequence number is above its
// total, is ignored, as is an element that runs past the header.
void FindConcatenation(const uint8_t* header, size_t length, DalSmsRecord* rec) {
  size_t at = 0;
  while (at + 2 <= length) {
    const uint8_t iei = header[at];
    const size_t ieLen = header[at + 1];
    const uint8_t* data = header + at + 2;
    if (at + 2 + ieLen > length) return;
    int32_t ref = -1, total = 0, seq = 0;
    if (iei == kIeiConcat8 && ieLen == 3) {
      ref = data[0];
      total = data[1];
      seq = data[2];
    } else if (iei == kIeiConcat16 && ieLen == 4) {
      ref = (data[0] << 8) | data[1];
      total = data[2];
      seq = data[3];
    }
    if (ref >= 0 && total > 0 && seq > 0 && seq <= total) {
      rec->concatenated = 1;
      rec->concatRef = ref;
      rec->totalParts = total;
      rec->sequence = seq;
      return;
    }
    at += 2 + ieLen;
  }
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
    FindConcatenation(ud + 1, ud[0], rec);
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
    case kCompressed:
      break;
  }
  return complete;
}

constexpr uint8_t kMtiMask = 0x03;
constexpr uint8_t kMtiDeliver = 0x00;

// DAL_OK, DAL_ERR_CONVERSION (malformed or short), DAL_ERR_PDU_TYPE or DAL_ERR_NOT_DECODABLE.
int DecodeDeliver(const PduOctets& pdu, DalSmsRecord* rec) {
  PduReader r{pdu.bytes, pdu.size};
  uint8_t scLen;
  if (!r.Byte(&scLen)) return DAL_ERR_CONVERSION;
  if (scLen > 0) {
    const uint8_t* sc;
    if (!r.Span(scLen, &sc)) return DAL_ERR_CONVERSION;
    rec->scaType = sc[0];
    dalDecodeSemiOctets(sc + 1, scLen - 1u, kMaxAddressDigits, rec->sca, sizeof(rec->sca));
  }
  uint8_t first, oaLen, oaType;
  if (!r.Byte(&first)) return DAL_ERR_CONVERSION;
  if ((first & kMtiMask) != kMtiDeliver) return DAL_ERR_PDU_TYPE;
  if (!r.Byte(&oaLen) || !r.Byte(&oaType)) return DAL_ERR_CONVERSION;
  bool hasHeader = (first & 0x40) != 0;
  rec->replyPath = (first & 0x80) ? 1 : 0;
  if (oaLen > kMaxAddressDigits) return DAL_ERR_CONVERSION;
  size_t oaOctets = (oaLen + 1u) / 2;
  const uint8_t* oa;
  if (!r.Span(oaOctets, &oa)) return DAL_ERR_CONVERSION;
  if ((oaType & 0x70) == 0x50) {
    // n semi-octets of an alphanumeric address hold n * 4 / 7 septets.
    uint8_t septets[kMaxAddressDigits];
    size_t n = dalUnpackSeptets(oa, oaOctets, 0, oaLen * 4u / 7, septets);
    dalGsmToUtf8(septets, n, rec->originator, sizeof(rec->originator));
  } else {
    size_t at = 0;
    if ((oaType & 0x70) == 0x10) rec->originator[at++] = '+';  // international, any plan
    dalDecodeSemiOctets(oa, oaOctets, oaLen, rec->originator + at, sizeof(rec->originator) - at);
  }
  uint8_t pid, dcs, udl;
  const uint8_t* scts;
  if (!r.Byte(&pid) || !r.Byte(&dcs) || !r.Span(7, &scts)) return DAL_ERR_CONVERSION;
  bool tsOk = dalDecodeTimeStamp(scts, &rec->timeStamp) == DAL_OK;
  if (!r.Byte(&udl)) return DAL_ERR_CONVERSION;
  const Alphabet alphabet = AlphabetOf(dcs);
  bool udOk = DecodeUserData(r, hasHeader, alphabet, udl, rec);
  if (!tsOk || !udOk || !pdu.complete) return DAL_ERR_CONVERSION;
  return alphabet == kCompressed ? DAL_ERR_NOT_DECODABLE : DAL_OK;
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
  return DecodeDeliver(pdu, rec);
}
