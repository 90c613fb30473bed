// Splitting an outgoing text into SMS parts: GSM 7-bit when every character has a GSM
// code, else UCS-2. Parts are counted in septets or in UTF-16 units; an escape pair or a
// surrogate pair never straddles two parts. Part texts are UTF-8.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

namespace {

constexpr size_t kGsmSinglePart = 160;
constexpr size_t kGsmPart = 152;
constexpr size_t kUcs2SinglePart = 70;
constexpr size_t kUcs2Part = 67;

struct Char {
  size_t offset;    // byte offset in the UTF-8 text
  uint8_t septets;  // GSM septets it takes (0: no GSM code)
  uint8_t utf16;    // UTF-16 units it takes
  uint8_t units;    // what the chosen coding counts
};

// Cuts `chars` into parts of at most `partUnits` units (one part when the whole fits in
// `singleUnits`), copying each part's UTF-8 bytes.
int Cut(const char* text, size_t textLen, const std::vector<Char>& chars, size_t total,
        size_t singleUnits, size_t partUnits, DalSmsParts* parts) {
  if (total == 0) return DAL_OK;
  size_t limit = total <= singleUnits ? singleUnits : partUnits;
  size_t i = 0;
  while (i < chars.size()) {
    if (parts->count >= kDalSmsMaxParts) return DAL_ERR_TEXT_TOO_LONG;
    size_t units = 0;
    size_t j = i;
    while (j < chars.size() && units + chars[j].units <= limit) units += chars[j++].units;
    size_t begin = chars[i].offset;
    size_t end = j < chars.size() ? chars[j].offset : textLen;
    char* part = static_cast<char*>(std::malloc(end - begin + 1));
    if (!part) return DAL_ERR_NO_MEMORY;
    std::memcpy(part, text + begin, end - begin);
    part[end - begin] = 0;
    parts->parts[parts->count++] = part;
    i = j;
  }
  return DAL_OK;
}

}  // namespace

int dalSplitSmsText(const char* utf8, DalSmsParts* parts) {
  std::memset(parts, 0, sizeof(*parts));
  size_t len = std::strlen(utf8);
  std::vector<Char> chars;
  chars.reserve(len);
  bool gsm = true;
  size_t septets = 0;
  size_t units = 0;
  const char* p = utf8;
  const char* end = utf8 + len;
  while (p < end) {
    size_t offset = static_cast<size_t>(p - utf8);
    int32_t cp = dalUtf8Next(&p, end);
    if (cp < 0) return DAL_ERR_CONVERSION;
    uint8_t code[2];
    uint8_t k = static_cast<uint8_t>(dalGsmEncodeChar(cp, code));
    if (k == 0) gsm = false;
    uint8_t u = cp >= 0x10000 ? 2 : 1;
    septets += k;
    units += u;
    chars.push_back({offset, k, u, 0});
    if (chars.size() > kDalSmsMaxParts * kGsmPart) return DAL_ERR_TEXT_TOO_LONG;
  }
  int r;
  if (gsm) {
    if (septets > kDalSmsMaxParts * kGsmPart) return DAL_ERR_TEXT_TOO_LONG;
    for (Char& c : chars) c.units = c.septets;
    parts->coding = kDalSmsCodingGsm;
    r = Cut(utf8, len, chars, septets, kGsmSinglePart, kGsmPart, parts);
  } else {
    if (units > kDalSmsMaxParts * kUcs2Part) return DAL_ERR_TEXT_TOO_LONG;
    for (Char& c : chars) c.units = c.utf16;
    parts->coding = kDalSmsCodingUcs2;
    r = Cut(utf8, len, chars, units, kUcs2SinglePart, kUcs2Part, parts);
  }
  if (r != DAL_OK) {
    dalFreeSmsParts(parts);
    parts->count = 0;
  }
  return r;
}

void dalFreeSmsParts(DalSmsParts* parts) {
  for (int i = 0; i < parts->count && i < kDalSmsMaxParts; ++i) {
    std::free(parts->parts[i]);
    parts->parts[i] = nullptr;
  }
}
