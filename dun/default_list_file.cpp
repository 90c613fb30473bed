// The two list formats and the reading of a list file.
#include "dun/default_list_file.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/debug_trace.h"
#include "dun/default_lists.h"
#include "dun/text_checks.h"
#include "platform/path.h"
#include "platform/trace.h"

namespace {

// Splits `line` in place into its fields; missing trailing fields are empty.
template <size_t N>
void SplitFields(char* line, char* (&fields)[N]) {
  char* cursor = line;
  for (char*& field : fields) field = DunNextCsvField(&cursor, ',');
}

void Text(char* field, size_t width, const char* text) { DunSetProfileText(field, width, text); }

// A signed decimal number: leading blanks skipped, reading stops at the first other
// character; empty or non-numeric gives 0 (kept within 32 bits).
int32_t Number(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;  // saturate
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

uint32_t Word(const char* text) { return static_cast<uint32_t>(Number(text)); }
uint32_t Flag(const char* text) { return Number(text) != 0 ? 1 : 0; }

// A dotted IPv4 address ("10.0.0.1"): false for an empty or invalid text and for the
// broadcast address, which count as absent.
bool Address(const char* text, uint8_t address[4]) {
  uint8_t octets[4];
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && *p++ != '.') return false;
    int value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) value = value * 10 + (*p - '0');
    if (digits == 0 || digits > 3 || value > 255) return false;
    octets[i] = static_cast<uint8_t>(value);
  }
  if (*p != '\0') return false;
  if (octets[0] == 255 && octets[1] == 255 && octets[2] == 255 && octets[3] == 255) return false;
  std::memcpy(address, octets, 4);
  return true;
}

// The speed columns of the CSD list and the bit of the speed set each adds.
struct SpeedBit {
  const char* text;
  uint32_t bit;
};
constexpr SpeedBit kSpeeds[] = {{"9600", 1},   {"14400", 2},  {"19200", 4}, {"28800", 8},
                                {"38400", 16}, {"43200", 32}, {"57600", 64}};

// The columns that both lists share: 1 name, 3 user name, 4 password, 5 save password
// (empty gives 1), 6 DNS address (static DNS when present), on an all-zero profile.
void SharedColumns(char* const* f, uint32_t type, DunConnectionProfile* p) {
  std::memset(p, 0, sizeof *p);
  p->type = type;
  Text(p->networkName, sizeof p->networkName, f[0]);
  Text(p->userName, sizeof p->userName, f[2]);
  Text(p->password, sizeof p->password, f[3]);
  p->savePassword = *f[4] ? Word(f[4]) : 1;
  if (Address(f[5], p->dns)) p->options |= DUN_OPT_STATIC_DNS;
}

uint32_t LineType(const char* text) {
  if (std::strcmp(text, "v110") == 0) return DUN_LINE_ISDN_V110;
  if (std::strcmp(text, "v120") == 0) return DUN_LINE_ISDN_V120;
  return DUN_LINE_ANALOGUE;  // "analog", and anything else
}

// Reads a file in lines, a long line in pieces.
class ListLines {
 public:
  explicit ListLines(std::FILE* file) : file_(file) {}

  // The next piece without its line end; false at the end of the file.
  bool Next(std::string* piece) {
    for (;;) {
      const int c = std::getc(file_);
      if (c == EOF) {
        if (buffer_.empty()) return false;
        Take(buffer_.size(), piece);
        return true;
      }
      if (c == '\n') {
        if (!buffer_.empty() && buffer_.back() == '\r') buffer_.pop_back();
        Take(buffer_.size(), piece);
        return true;
      }
      buffer_.push_back(static_cast<char>(c));
      if (buffer_.size() > kDunListPieceMax) {
        // A piece ends before the character that the next one starts with.
        size_t cut = kDunListPieceMax;
        while (cut > kDunListPieceMax - 3 && (static_cast<unsigned char>(buffer_[cut]) & 0xC0) == 0x80) --cut;
        if ((static_cast<unsigned char>(buffer_[cut]) & 0xC0) == 0x80) cut = kDunListPieceMax;  // not UTF-8
        Take(cut, piece);
        return true;
      }
    }
  }

 private:
  void Take(size_t length, std::string* piece) {
    piece->assign(buffer_, 0, length);
    buffer_.erase(0, length);
  }

  std::FILE* file_;
  std::string buffer_;
};

std::FILE* OpenListFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

const char* DunParseDefaultGprsLine(char* line, DunConnectionProfile* p) {
  char* f[kDunGprsListColumns];
  SplitFields(line, f);
  SharedColumns(f, DUN_PROFILE_GPRS, p);
  Text(p->gprs.apn, sizeof p->gprs.apn, f[1]);
  if (Address(f[6], p->altDns)) p->options |= DUN_OPT_STATIC_DNS;
  p->dataCompression = Flag(f[7]);
  p->headerCompression = Flag(f[8]);
  for (size_t i = 0; i < kDunQosCount; ++i) {
    p->gprs.requestedQos[i] = Word(f[9 + i]);
    p->gprs.minimumQos[i] = Word(f[14 + i]);
  }
  if (Flag(f[19])) p->disableWizardPages |= DUN_SKIP_USER_PAGE;
  if (Flag(f[20])) p->disableWizardPages |= DUN_SKIP_APN_PAGE;
  p->gprs.useSecondaryApn = Flag(f[21]);
  Text(p->gprs.secondaryApn, sizeof p->gprs.secondaryApn, f[22]);
  p->installAtStartup = Word(f[23]);

  // The APNs go into the card's context command as they stand.
  if (!DunIsApnText(p->gprs.apn)) return "APN";
  if (!DunIsApnText(p->gprs.secondaryApn)) return "secondary APN";
  return nullptr;
}

const char* DunParseDefaultCsdLine(char* line, DunConnectionProfile* p) {
  char* f[kDunCsdListColumns];
  SplitFields(line, f);
  SharedColumns(f, DUN_PROFILE_CSD, p);
  Text(p->csd.phoneNumber, sizeof p->csd.phoneNumber, f[1]);
  Address(f[6], p->altDns);  // an alternate address alone does not make the DNS static
  p->csd.lineType = LineType(f[7]);
  for (size_t column = 8; column < 15; ++column) {
    for (const SpeedBit& speed : kSpeeds) {
      if (std::strcmp(f[column], speed.text) == 0) p->csd.bitRate |= speed.bit;
    }
  }
  if (p->csd.bitRate == 0) p->csd.bitRate = 1;
  if (Flag(f[15])) p->disableWizardPages |= DUN_SKIP_USER_PAGE;
  p->installAtStartup = Word(f[16]);

  // The number is dialled as it stands.
  if (!DunIsDialText(p->csd.phoneNumber)) return "phone number";
  return nullptr;
}

bool DunReadDefaultList(const std::filesystem::path& folder, bool csd, std::vector<DunConnectionProfile>* entries) {
  const char* name = csd ? kDunDefaultCsdFile : kDunDefaultGprsFile;
  const std::filesystem::path path = platform::JoinName(folder, name).value_or(folder / name);
  std::FILE* file = OpenListFile(path);
  if (!file) {
    DebugTrace("Can't open %s", platform::TraceEscape(path.string()).c_str());
    return false;
  }
  ListLines lines(file);
  std::string piece;
  while (lines.Next(&piece)) {
    if (piece.empty() || piece[0] == ';' || piece[0] == '#') continue;
    DunConnectionProfile entry;
    const char* refused = csd ? DunParseDefaultCsdLine(piece.data(), &entry) : DunParseDefaultGprsLine(piece.data(), &entry);
    if (refused) {
      DebugTrace("%s: entry %s skipped: its %s holds a character it cannot hold", name,
                 platform::TraceEscape(entry.networkName).c_str(), refused);
    } else {
      entries->push_back(entry);
    }
    explicit_bzero(entry.password, sizeof entry.password);
    explicit_bzero(piece.data(), piece.size());
  }
  std::fclose(file);
  return true;
}
