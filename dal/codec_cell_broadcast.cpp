// Cell-broadcast page decoding: the hexadecimal line that follows a "+CBM" header.
#include <cstring>

#include "dal/codec_pdu_reader.h"
#include "dal/dal_codec.h"

using dalcodec::PduOctets;

namespace {

constexpr size_t kHeaderOctets = 6;
constexpr int kMaxContentLength = 83;  // pages of this length and above carry no text

}  // namespace

int dalDecodeCellBroadcast(const char* hexPage, int pageLength, DalCellBroadcastPage* page) {
  std::memset(page, 0, sizeof(*page));
  page->pageLength = static_cast<uint8_t>(pageLength);
  PduOctets pdu(hexPage);
  if (pdu.size < kHeaderOctets) return DAL_ERR_CONVERSION;
  const uint8_t* b = pdu.bytes;
  uint16_t serial = static_cast<uint16_t>((b[0] << 8) | b[1]);
  page->geographicalScope = static_cast<uint8_t>(serial >> 14);
  page->messageCode = static_cast<uint16_t>((serial >> 4) & 0x3FF);
  page->updateNumber = static_cast<uint8_t>(serial & 15);
  page->messageId = static_cast<uint16_t>((b[2] << 8) | b[3]);
  uint8_t dcs = b[4];
  page->pageNumber = static_cast<uint8_t>(b[5] >> 4);
  page->pageCount = static_cast<uint8_t>(b[5] & 15);
  if (pageLength < kMaxContentLength && (dcs & 0x30) == 0) {
    size_t content = pdu.size - kHeaderOctets;
    uint8_t septets[PduOctets::kMax * 8 / 7 + 1];
    size_t n = dalUnpackSeptets(b + kHeaderOctets, content, 0, content * 8 / 7, septets);
    while (n > 0 && septets[n - 1] == 0x0D) --n;  // the page is padded with carriage returns
    dalGsmToUtf8(septets, n, page->text, sizeof(page->text));
  }
  return pdu.complete ? DAL_OK : DAL_ERR_CONVERSION;
}
