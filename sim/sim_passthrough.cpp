// The card's side of the firmware download on the passthrough interface.
#include "sim/sim_passthrough.h"

#include <algorithm>
#include <cctype>

namespace sim {
namespace {

// Plays the card's part of the download as a state machine fed by the bytes that arrive. Input
// acts on the current phase: text lines go to AtLine, whose accepted reset leads to the utility
// bytes, then two handshake bytes, then the program. RunProgram sends the card's requests and
// stops at a step that needs an answer; Await notes what is due, and Input resumes the program
// once it is complete. Script, log and progress sit in one Passthrough object per card, which
// SetPassthroughScript starts afresh.
enum class Phase { kAt, kUtility, kCodeByte, kStartByte, kExpect, kDone };

struct Passthrough {
  PassthroughScript script;
  PassthroughLog log;
  Phase phase = Phase::kAt;
  std::string line;          // the "at" line being collected
  size_t step = 0;           // the next step of the program
  size_t expect = 0;         // bytes awaited in kExpect
  // Points into the log, at the size answer or the newest sector, and is null for
  // acknowledgements. It stays valid because sectors are added only by RunProgram, which does not
  // run again until the awaited answer has been stored.
  std::string* into = nullptr;
  std::string pending;       // bytes of the awaited answer so far
  bool intoAck = false;      // the awaited byte is an acknowledgement
  uint32_t lastSector = 0;
};

// Most significant byte first: 1024 (0x400) becomes 00 00 04 00.
std::string Be32(uint32_t n) {
  return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                     static_cast<char>(n)};
}

void Send(Card& card, const std::string& name, const std::string& bytes) { card.SendRaw(bytes, name); }

void Await(Passthrough& pt, size_t n, std::string* into, bool ack = false) {
  pt.phase = Phase::kExpect;
  pt.expect = n;
  pt.into = into;
  pt.intoAck = ack;
  pt.pending.clear();
}

// Runs steps until one awaits an answer or the program ends.
void RunProgram(Card& card, const std::string& name, Passthrough& pt) {
  while (pt.step < pt.script.steps.size()) {
    // The step is advanced before it runs, so the call that follows its answer goes on with the
    // next one.
    const PassthroughStep s = pt.script.steps[pt.step++];
    switch (s.kind) {
      case PassthroughStep::Kind::kRequestSize:
        Send(card, name, "\xA5");
        Await(pt, 8, &pt.log.sizeAnswer);
        return;
      case PassthroughStep::Kind::kRequestSector:
        pt.lastSector = s.length;
        Send(card, name, "\x2E" + Be32(s.length));
        pt.log.sectors.emplace_back();
        // The extra byte is the checksum, so a sector of 1024 awaits 1025 bytes. Widening to
        // size_t before the addition keeps the largest length from wrapping to 0.
        Await(pt, size_t{s.length} + 1, &pt.log.sectors.back());
        return;
      case PassthroughStep::Kind::kResend:
        Send(card, name, "\x2A");
        if (pt.log.sectors.empty()) continue;  // nothing was sent before: nothing comes
        // A resent sector gets an entry of its own, so the log keeps the first copy too.
        pt.log.sectors.emplace_back();
        Await(pt, size_t{pt.lastSector} + 1, &pt.log.sectors.back());
        return;
      case PassthroughStep::Kind::kAccept:
        Send(card, name, "\x27");
        Await(pt, 1, nullptr, true);
        return;
      case PassthroughStep::Kind::kAckRequest:
        Send(card, name, "\x26");
        Await(pt, 1, nullptr, true);
        return;
      case PassthroughStep::Kind::kComplete:
        Send(card, name, "\x29");
        pt.log.completed = true;
        if (!pt.script.revisionAfterFlash.empty()) card.State().identity.revision = pt.script.revisionAfterFlash;
        pt.phase = Phase::kDone;
        return;
      case PassthroughStep::Kind::kSend:
        Send(card, name, s.bytes);
        pt.phase = Phase::kDone;
        return;
      case PassthroughStep::Kind::kSilence:
        pt.phase = Phase::kDone;
        return;
    }
  }
  // Steps that run out without kComplete also end the program, but leave the log's completed flag
  // false.
  pt.phase = Phase::kDone;
}

void EnterUtility(Card& card, const std::string& name, Passthrough& pt) {
  pt.phase = Phase::kUtility;
  // With no utility to wait for, no byte would trigger the first handshake byte, so it goes out
  // now.
  if (pt.script.utilitySize == 0) {
    Send(card, name, std::string(1, static_cast<char>(pt.script.handshake1)));
    pt.phase = Phase::kCodeByte;
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void AtLine(Card& card, const std::string& name, Passthrough& pt, const std::string& rawLine) {
  std::string line = Lower(rawLine);
  // A host that ends lines in CR LF leaves the LF at the start of the next line. A line of only
  // blanks is erased whole, since the search then returns npos.
  line.erase(0, line.find_first_not_of("\n "));
  if (line.empty()) return;
  if (line == "at+gmr") {
    if (pt.script.identitySilent) return;
    std::string answer;
    if (pt.script.identityDefault) {
      answer = rawLine + "\r\r\n" + card.State().identity.revision + "\r\n\r\nOK\r\n";
    } else {
      for (const std::string& l : pt.script.identityLines) answer += l + "\r\n";
    }
    Send(card, name, answer);
    return;
  }
  if (line == "at+cfun=213,132" || line == "at+cfun=5,1") {
    if (pt.script.resetAnswer.empty()) return;
    Send(card, name, "\r\n" + pt.script.resetAnswer + "\r\n");
    // Any other answer, such as "ERROR", leaves the card reading "at" lines.
    if (pt.script.resetAnswer == "OK") EnterUtility(card, name, pt);
    return;
  }
  Send(card, name, "\r\nERROR\r\n");
}

// One chunk may span several phases, so the phase is looked up again on each pass of the loop.
void Input(Card& card, const std::string& name, std::string_view bytes) {
  Passthrough& pt = card.Service<Passthrough>();
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    switch (pt.phase) {
      case Phase::kAt:
        pt.log.atText.push_back(c);
        if (c == '\r') {
          std::string line = std::move(pt.line);
          pt.line.clear();
          AtLine(card, name, pt, line);
        } else {
          pt.line.push_back(c);
        }
        break;
      case Phase::kUtility: {
        size_t want = pt.script.utilitySize - pt.log.utility.size();
        size_t take = std::min(want, bytes.size() - i);
        pt.log.utility.append(bytes.substr(i, take));
        // The loop adds the last 1 itself. With a utility of 4000 bytes, 1500 of them logged, and
        // a chunk of 3000, 2500 are taken, i becomes 2499 and the next pass reads byte 2500 as the
        // code byte.
        i += take - 1;
        if (pt.log.utility.size() == pt.script.utilitySize) {
          Send(card, name, std::string(1, static_cast<char>(pt.script.handshake1)));
          pt.phase = Phase::kCodeByte;
        }
        break;
      }
      case Phase::kCodeByte:
        pt.log.codeByte = static_cast<unsigned char>(c);
        Send(card, name, std::string(1, static_cast<char>(pt.script.handshake2)));
        pt.phase = Phase::kStartByte;
        break;
      case Phase::kStartByte:
        pt.log.startByte = static_cast<unsigned char>(c);
        if (pt.log.startByte == 0x5A) RunProgram(card, name, pt);
        else pt.phase = Phase::kDone;
        break;
      case Phase::kExpect: {
        size_t take = std::min(pt.expect - pt.pending.size(), bytes.size() - i);
        pt.pending.append(bytes.substr(i, take));
        i += take - 1;
        if (pt.pending.size() == pt.expect) {
          if (pt.intoAck) {
            // A wrong acknowledgement is only logged; the program goes on either way.
            if (pt.pending == "\x2D") ++pt.log.acks;
            else pt.log.unexpected += pt.pending;
          } else if (pt.into) {
            *pt.into = pt.pending;
          }
          pt.pending.clear();
          RunProgram(card, name, pt);
        }
        break;
      }
      case Phase::kDone:
        pt.log.unexpected.push_back(c);
        break;
    }
  }
}

}  // namespace

// An image of 2500 bytes in sectors of 1024 gives sectors of 1024, 1024 and 452: eight steps with
// the size request, three accepts and the completion.
std::vector<PassthroughStep> DefaultSteps(uint32_t imageSize, uint32_t sectorSize) {
  std::vector<PassthroughStep> steps{PassthroughStep::Size()};
  // A sector size of 0 would keep the loop below from advancing.
  if (sectorSize == 0) sectorSize = 1024;
  for (uint32_t at = 0; at < imageSize; at += sectorSize) {
    steps.push_back(PassthroughStep::Sector(std::min(sectorSize, imageSize - at)));
    steps.push_back(PassthroughStep::Accept());
  }
  steps.push_back(PassthroughStep::Complete());
  return steps;
}

void SetPassthroughScript(Card& card, PassthroughScript script) {
  auto lock = card.Lock();
  Passthrough& pt = card.Service<Passthrough>();
  pt = Passthrough{};
  // An empty list means the default program, so a card that should fall silent after the handshake
  // needs a kSilence step.
  if (script.steps.empty()) script.steps = DefaultSteps(script.imageSize, script.sectorSize);
  pt.script = std::move(script);
  pt.phase = Phase::kAt;
  if (pt.script.startInDownloadMode) pt.phase = Phase::kUtility;
}

PassthroughLog PassthroughReceived(Card& card) {
  auto lock = card.Lock();
  return card.Service<Passthrough>().log;
}

}  // namespace sim

SIM_SERVICE(passthrough) {
  card.SetRawHandler(sim::InterfaceKind::kPassthrough,
                     [](sim::Card& c, const std::string& name, std::string_view bytes) {
                       // Input takes no lock of its own, and the test's thread may be setting the
                       // script or copying the log.
                       auto lock = c.Lock();
                       sim::Input(c, name, bytes);
                     });
}
