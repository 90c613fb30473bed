// Throughput of the SMS codec: SMS-SUBMIT PDUs encoded and SMS-DELIVER PDUs decoded per
// second, for one-part and 3-part messages in GSM 7-bit and UCS-2 (the split included in
// the encode figure).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dal/dal_codec.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Repeat(const std::string& s, size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

// `part` counts from 0 but the sequence field from 1, so the last of 3 parts comes in as 2 and
// carries 3. All parts share reference 42, which ties them into one message.
DalSmsSubmit Block(const char* text, int coding, int part, int parts) {
  DalSmsSubmit b;
  std::memset(&b, 0, sizeof b);
  std::strcpy(b.sca, "447785016005");
  b.scaType = 145;
  std::strcpy(b.dest, "46708251358");
  b.destType = 145;
  b.coding = coding;
  b.concatenated = parts > 1;
  b.concatRef = 42;
  b.totalParts = parts;
  b.sequence = part + 1;
  std::strcpy(b.text, text);
  return b;
}

// The DELIVER PDU with the same user data as a SUBMIT PDU that has a service centre.
std::string ToDeliver(const std::string& submit) {
  uint8_t s[200];
  int n = dalHexToBytes(submit.c_str(), submit.size(), s, sizeof s);
  // s[0] counts the octets of the service centre address that follow it. For the 12-digit centre
  // in Block that is 7 (one type octet, six of digits), so the message's first octet is at index
  // 8.
  size_t i = 1 + s[0];
  uint8_t first = s[i];
  // Skips the first octet and the message reference, which a DELIVER does not have.
  i += 2;
  // The address length is given in digits, packed two to an octet and rounded up; the 2 covers the
  // length and type octets. 11 digits give 2 + 6 = 8.
  size_t da = 2 + (s[i] + 1u) / 2;
  char hex[400];
  std::string out(submit.substr(0, 2 * (1 + s[0])));
  out += (first & 0x40) ? "44" : "04";
  dalBytesToHex(s + i, da, hex, sizeof hex);
  out += hex;
  i += da;
  dalBytesToHex(s + i, 2, hex, sizeof hex);
  out += hex;
  // Passes the two octets just copied and a one-octet validity period, in whose place a DELIVER
  // has a seven-octet timestamp.
  i += 3;
  out += "62112212345640";
  dalBytesToHex(s + i, static_cast<size_t>(n) - i, hex, sizeof hex);
  out += hex;
  return out;
}

void Run(const char* name, const std::string& text) {
  DalSmsParts parts;
  if (dalSplitSmsText(text.c_str(), &parts) != DAL_OK) {
    std::printf("%s: split failed\n", name);
    return;
  }
  int count = parts.count;
  int coding = parts.coding;
  std::vector<std::string> delivers;
  for (int k = 0; k < count; ++k) {
    DalSmsSubmit b = Block(parts.parts[k], coding, k, count);
    char hex[kDalSmsPduHexSize];
    dalEncodeSmsSubmit(&b, hex, sizeof hex, nullptr);
    delivers.push_back(ToDeliver(hex));
  }
  dalFreeSmsParts(&parts);

  const double seconds = 1.0;
  // Encode: split the text, encode each part.
  long messages = 0;
  // Volatile, so that the compiler has to keep the reads of each result.
  volatile size_t sink = 0;
  auto start = Clock::now();
  std::chrono::duration<double> elapsed{};
  do {
    // The clock is read once per 100 messages to keep its cost out of the figure; the rate divides
    // by the time really elapsed, so overshooting the second does no harm.
    for (int rep = 0; rep < 100; ++rep) {
      DalSmsParts p;
      dalSplitSmsText(text.c_str(), &p);
      for (int k = 0; k < p.count; ++k) {
        DalSmsSubmit b = Block(p.parts[k], p.coding, k, p.count);
        char hex[kDalSmsPduHexSize];
        dalEncodeSmsSubmit(&b, hex, sizeof hex, nullptr);
        sink = sink + static_cast<size_t>(hex[3]);
      }
      dalFreeSmsParts(&p);
      ++messages;
    }
    elapsed = Clock::now() - start;
  } while (elapsed.count() < seconds);
  double encodeRate = static_cast<double>(messages) * count / elapsed.count();

  long pdus = 0;
  start = Clock::now();
  do {
    for (int rep = 0; rep < 100; ++rep) {
      for (const std::string& d : delivers) {
        DalSmsRecord r;
        dalDecodeSmsDeliver(d.c_str(), &r);
        sink = sink + static_cast<size_t>(r.text[0]);
        ++pdus;
      }
    }
    elapsed = Clock::now() - start;
  } while (elapsed.count() < seconds);
  double decodeRate = static_cast<double>(pdus) / elapsed.count();
  std::printf("%-18s %d part(s): encode %10.0f PDU/s (split included), decode %10.0f PDU/s\n",
              name, count, encodeRate, decodeRate);
}

}  // namespace

int main() {
  // Each brace takes two septets, so 18 characters cost 20 and eight repeats fill the 160 of a
  // single part.
  Run("GSM 1-part", Repeat("Hello world @ {1} ", 8));                 // 152 septets
  Run("GSM 3-part", Repeat("The quick brown fox. ", 21));              // 441 septets
  Run("UCS-2 1-part", Repeat("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ", 10));  // 70
  Run("UCS-2 3-part", Repeat("\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8 ", 40));  // 200
  return 0;
}
