// SMS-STATUS-REPORT decoding: the TPDU of a stored status report (no service-centre part).
#include <cstring>

#include "dal/codec_pdu_reader.h"
#include "dal/dal_codec.h"

using dalcodec::PduOctets;
using dalcodec::PduReader;

namespace {

// TP-Status to its status class.
int32_t StatusClass(int32_t st) {
  // Any status not listed falls into class 5, including the -1 that dalDecodeStatusReport passes
  // for a status not yet read.
  switch (st) {
    case 0: case 2: case 67: return 0;
    case 64: case 66: case 70: case 71: case 72: case 73: return 1;
    case 32: case 33: case 96: case 97: return 2;
    case 65: return 3;
    case 68: case 69: return 4;
    default: return 5;
  }
}

constexpr uint8_t kMtiMask = 0x03;
constexpr uint8_t kMtiStatusReport = 0x02;

// DAL_OK, DAL_ERR_CONVERSION (malformed or short) or DAL_ERR_PDU_TYPE.
int Decode(const PduOctets& pdu, DalStatusReportRecord* rec) {
  PduReader r{pdu.bytes, pdu.size};
  uint8_t first, mr, raLen, raType;
  if (!r.Byte(&first)) return DAL_ERR_CONVERSION;
  // The type is checked before anything is stored, so a PDU of another type leaves the record at
  // its defaults.
  if ((first & kMtiMask) != kMtiStatusReport) return DAL_ERR_PDU_TYPE;
  if (!r.Byte(&mr)) return DAL_ERR_CONVERSION;
  rec->messageRef = mr;
  if (!r.Byte(&raLen) || !r.Byte(&raType)) return DAL_ERR_CONVERSION;
  rec->recipientType = raType;
  if (raLen > kDalSmsMaxAddressDigits) return DAL_ERR_CONVERSION;
  const uint8_t* ra;
  // raLen counts digits, two to an octet: 11 digits take 6 octets. Passing raLen on as the digit
  // limit keeps the spare half octet out of the number.
  if (!r.Span((raLen + 1u) / 2, &ra)) return DAL_ERR_CONVERSION;
  dalDecodeSemiOctets(ra, (raLen + 1u) / 2, raLen, rec->recipient, sizeof(rec->recipient));
  const uint8_t* ts;
  if (!r.Span(7, &ts)) return DAL_ERR_CONVERSION;
  bool ok = dalDecodeTimeStamp(ts, &rec->scTimeStamp) == DAL_OK;
  if (!r.Span(7, &ts)) return DAL_ERR_CONVERSION;
  // The decoding call stands before `ok` so that it runs even when the first time stamp was bad.
  ok = dalDecodeTimeStamp(ts, &rec->dischargeTime) == DAL_OK && ok;
  uint8_t st;
  if (!r.Byte(&st)) return DAL_ERR_CONVERSION;
  rec->tpStatus = st;
  rec->statusClass = StatusClass(st);
  // A bad time stamp or incomplete hexadecimal text is reported only here, after the other fields
  // have been filled.
  return ok && pdu.complete ? DAL_OK : DAL_ERR_CONVERSION;
}

}  // namespace

int dalDecodeStatusReport(const char* hexPdu, DalStatusReportRecord* rec) {
  rec->messageRef = 0;
  rec->recipientType = 0;
  rec->recipient[0] = 0;
  std::memset(&rec->scTimeStamp, 0, sizeof(rec->scTimeStamp));
  std::memset(&rec->dischargeTime, 0, sizeof(rec->dischargeTime));
  rec->tpStatus = 0;
  // This gives class 5, which tells an unread status from a received 0, whose class is 0.
  rec->statusClass = StatusClass(-1);
  PduOctets pdu(hexPdu);
  return Decode(pdu, rec);
}
