// The card's unsolicited result codes and the PDUs it sends with them.
#include "sim/sim_unsolicited.h"

#include <cstdio>

namespace sim {
namespace {

// Builds the result codes the card sends unasked, and the hexadecimal PDUs that go with some of
// them. Hex turns raw octets into digits, and the PDU builders join such pieces with semi-octet
// addresses, time stamps and packed text. The code builders then put a PDU or an index behind its
// prefix, and the Send functions pass the result to Card::SendUnsolicited. Only the incoming call
// looks at the modem settings here, and it takes the card's lock to do so.
std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Keeps the low octet only, so callers can pass a wider value: 0x1234 gives "34".
std::string HexByte(int v) { return Hex(std::string(1, static_cast<char>(v & 0xFF))); }

// The GSM 7-bit code of an ASCII character whose code is the same, else "?".
unsigned char Gsm7(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
  switch (c) {
    // Characters such as '$', '@' and '_' are left out because their GSM codes differ from ASCII;
    // passing them through would show another character.
    case ' ': case '!': case '"': case '#': case '%': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case '-': case '.': case '/': case ':': case ';': case '<':
    case '=': case '>': case '?': case '\n': case '\r':
      return c;
    default:
      return '?';
  }
}

// Semi-octets of a digit string: pairs swapped, an odd count padded with F.
std::string SemiOctets(std::string_view digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    char lo = digits[i];
    // "12345" becomes "2143F5": the last digit has no partner, so F takes the high half of its
    // octet.
    char hi = i + 1 < digits.size() ? digits[i + 1] : 'F';
    out.push_back(hi);
    out.push_back(lo);
  }
  return out;
}

}  // namespace

std::string PackAscii7(std::string_view text) {
  std::string out;
  unsigned bits = 0;
  int n = 0;
  for (char c : text) {
    // Puts each septet above the n bits still waiting, lowest bits first. For "Hi", 0x48 and 0x69
    // << 7 make 0x34C8: C8 is written and the remaining six bits give 34, hence "C834".
    bits |= static_cast<unsigned>(Gsm7(c)) << n;
    n += 7;
    while (n >= 8) {
      out.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      n -= 8;
    }
  }
  // Writes the leftover bits with zeros above them. After a multiple of eight characters nothing
  // is left, as eight septets fill seven octets exactly.
  if (n > 0) out.push_back(static_cast<char>(bits & 0xFF));
  return Hex(out);
}

std::string DeliverPdu(std::string_view originatorDigits, std::string_view text, std::string_view timeStamp) {
  std::string pdu = "00";                         // no service-centre address
  pdu += "04";                                    // SMS-DELIVER, no more messages waiting
  // Counts digits, not octets: eleven digits give "0B" though they take six octets with the
  // filler.
  pdu += HexByte(static_cast<int>(originatorDigits.size()));
  pdu += "91";                                    // international, ISDN
  pdu += SemiOctets(originatorDigits);
  pdu += "00";                                    // protocol identifier
  pdu += "00";                                    // GSM 7-bit
  // The default time stamp 12012113450004 is written as 21101231540040.
  pdu += SemiOctets(timeStamp);
  // PackAscii7 makes one septet of each byte, so the byte count is the septet count. The packed
  // octets alone cannot give it, since seven and eight characters both fill seven octets. The
  // field is one octet, so text must not exceed 255 bytes.
  pdu += HexByte(static_cast<int>(text.size()));  // user-data length in septets
  pdu += PackAscii7(text);
  return pdu;
}

std::string LoopedDeliverPdu(std::string_view submitHex, std::string_view originatorDigits,
                             std::string* recipientDigits, std::string_view timeStamp) {
  // Position in hexadecimal digits, shared by the two lambdas below. Each checks the remaining
  // length before it moves on, so the fields must be read in PDU order.
  size_t at = 0;
  auto byte = [&](int* v) {
    if (at + 2 > submitHex.size() || std::sscanf(std::string(submitHex.substr(at, 2)).c_str(), "%2x", v) != 1)
      return false;
    at += 2;
    return true;
  };
  auto skip = [&](size_t octets) {
    if (at + 2 * octets > submitHex.size()) return false;
    at += 2 * octets;
    return true;
  };
  int sca = 0, first = 0, reference = 0, digits = 0, type = 0, protocol = 0, coding = 0;
  // The first octet counts the service-centre octets to pass over. The low two bits of the octet
  // after them are the message type, and 1 is SMS-SUBMIT.
  if (!byte(&sca) || !skip(static_cast<size_t>(sca)) || !byte(&first) || (first & 3) != 1) return {};
  // The reference and the address type are read only to move past them; the result has no
  // reference and always gives its sender as "91".
  if (!byte(&reference) || !byte(&digits) || !byte(&type)) return {};
  const size_t addressAt = at;
  // Two digits share an octet, so an odd count rounds up: eleven digits take six octets.
  if (!skip(static_cast<size_t>(digits + 1) / 2)) return {};
  std::string recipient;
  // Undoes the pair swap of SemiOctets; the filler of an odd count ends up last, where it can be
  // stripped.
  for (size_t i = addressAt; i < at; i += 2) {
    recipient.push_back(submitHex[i + 1]);
    recipient.push_back(submitHex[i]);
  }
  while (!recipient.empty() && (recipient.back() == 'F' || recipient.back() == 'f')) recipient.pop_back();
  // Set before the remaining fields are checked, so the caller can receive digits even when the
  // returned PDU is empty. A null pointer means they are not wanted.
  if (recipientDigits) *recipientDigits = recipient;
  if (!byte(&protocol) || !byte(&coding)) return {};
  // A first octet of 0x11 gives 2, so one validity octet is skipped. The field has to be passed
  // over because SMS-DELIVER carries a time stamp instead.
  const int validity = (first >> 3) & 3;  // none, enhanced (7), relative (1), absolute (7)
  if (!skip(validity == 0 ? 0 : validity == 2 ? 1 : 7)) return {};
  if (at + 2 > submitHex.size()) return {};  // the user-data length at least
  std::string pdu = "00";
  // A submit starting with 0x51 gives 0x44. Without the header flag the recipient would read a
  // concatenation header as text.
  pdu += HexByte(0x04 | (first & 0x40));  // SMS-DELIVER, the user-data header flag kept
  pdu += HexByte(static_cast<int>(originatorDigits.size()));
  pdu += "91";
  pdu += SemiOctets(originatorDigits);
  pdu += HexByte(protocol);
  pdu += HexByte(coding);
  pdu += SemiOctets(timeStamp);
  // Copied unchanged, which works because the coding octet above is the submit's own and both PDU
  // types end in the same two fields.
  pdu += std::string(submitHex.substr(at));  // user-data length and user data as sent
  return pdu;
}

std::string CellBroadcastPage(int serial, int messageId, int codingScheme, int page, int pages,
                              std::string_view text) {
  std::string out = HexByte(serial >> 8) + HexByte(serial) + HexByte(messageId >> 8) + HexByte(messageId) +
                    HexByte(codingScheme) + HexByte((page << 4) | (pages & 15));
  return out + PackAscii7(text);
}

std::string NewMessageCode(std::string_view storage, int index) {
  return "+CMTI: \"" + std::string(storage) + "\"," + std::to_string(index);
}
void SendNewMessage(Card& card, std::string_view storage, int index, std::string_view interfaceName) {
  card.SendUnsolicited(NewMessageCode(storage, index), interfaceName);
}

std::string DirectMessageCode(std::string_view pduHex) {
  // The service-centre part is its length octet and that many octets.
  int scaOctets = 0;
  if (pduHex.size() >= 2) std::sscanf(std::string(pduHex.substr(0, 2)).c_str(), "%2x", &scaOctets);
  // Takes off the length octet itself and the octets it counts: a 30-octet PDU starting with 07
  // gives 22, while one from DeliverPdu loses just its "00".
  int tpdu = static_cast<int>(pduHex.size() / 2) - 1 - scaOctets;
  return "+CMT: ," + std::to_string(tpdu < 0 ? 0 : tpdu) + "\r\n" + std::string(pduHex);
}
void SendDirectMessage(Card& card, std::string_view pduHex, std::string_view interfaceName) {
  card.SendUnsolicited(DirectMessageCode(pduHex), interfaceName);
}

std::string StatusReportCode(int index) { return "+CDSI: \"SR\"," + std::to_string(index); }
void SendStatusReport(Card& card, int index, std::string_view interfaceName) {
  card.SendUnsolicited(StatusReportCode(index), interfaceName);
}

std::string CellBroadcastCode(std::string_view pageHex) {
  // CellBroadcastPage writes six header octets before the content, so a page with the text "Hi" is
  // eight octets long and is announced as 2.
  int content = static_cast<int>(pageHex.size() / 2) - 6;
  return "+CBM: " + std::to_string(content < 0 ? 0 : content) + "\r\n" + std::string(pageHex);
}
void SendCellBroadcast(Card& card, std::string_view pageHex, std::string_view interfaceName) {
  card.SendUnsolicited(CellBroadcastCode(pageHex), interfaceName);
}
void SendCellBroadcastStored(Card& card, int index, std::string_view interfaceName) {
  card.SendUnsolicited("+CBMI: \"BM\"," + std::to_string(index), interfaceName);
}

void SendSimFull(Card& card, std::string_view interfaceName) {
  card.SendUnsolicited("+CMS ERROR: 322", interfaceName);
}

void SendIncomingCall(Card& card, std::string_view number, bool voice, std::string_view interfaceName) {
  // Held until the end because m refers to the live state; the settings cannot change between the
  // ring and the number line.
  auto lock = card.Lock();
  const ModemSettings& m = card.State().modem;
  // A call that is not voice rings as plain "RING" even while +CRC is on.
  card.SendUnsolicited(voice && m.crc ? "+CRING: VOICE" : "RING", interfaceName);
  if (!m.clip) return;
  // 145 marks an international number and 129 an unknown format; the plus sign stays in the number
  // sent.
  std::string type = !number.empty() && number[0] == '+' ? "145" : "129";
  card.SendUnsolicited("+CLIP: \"" + std::string(number) + "\"," + type, interfaceName);
}

void SendCallWaiting(Card& card, std::string_view number, std::string_view interfaceName) {
  // Chosen as for +CLIP, but sent without consulting the modem settings.
  std::string type = !number.empty() && number[0] == '+' ? "145" : "129";
  card.SendUnsolicited("+CCWA: \"" + std::string(number) + "\"," + type + ",1", interfaceName);
}

void SendCallMonitor(Card& card, int callId, int state, int callType, std::string_view interfaceName) {
  card.SendUnsolicited("*ECAV: " + std::to_string(callId) + "," + std::to_string(state) + "," +
                           std::to_string(callType),
                       interfaceName);
}

void SendCallCode(Card& card, std::string_view code, std::string_view interfaceName) {
  card.SendUnsolicited(code, interfaceName);
}

void SendCardReady(Card& card, int value, std::string_view interfaceName) {
  card.SendUnsolicited("*MRDY: " + std::to_string(value), interfaceName);
}

void SendVoiceMail(Card& card, const std::array<int, 5>& v, std::string_view interfaceName) {
  std::string line = "*MVMIND: ";
  for (size_t i = 0; i < v.size(); ++i) line += (i ? "," : "") + std::to_string(v[i]);
  card.SendUnsolicited(line, interfaceName);
}

}  // namespace sim
