// The card's side of the firmware download on the passthrough interface, scriptable per
// test: the identity query and the reset command while the card still runs its firmware,
// the flash utility, the handshake, and the card-paced program of code bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/card.h"

namespace sim {

// One step of the card's program after the handshake. Steps that ask for an answer wait
// for it before the next step runs.
struct PassthroughStep {
  enum class Kind {
    kRequestSize,    // 0xA5, then 8 bytes are awaited
    kRequestSector,  // 0x2E and the length (4 bytes, MSB first), then length + 1 bytes
    kResend,         // 0x2A, then the last sector's length + 1 bytes (nothing before any sector)
    kAccept,         // 0x27, then one byte (0x2D)
    kAckRequest,     // 0x26, then one byte (0x2D)
    kComplete,       // 0x29: the flash is done (the revision changes); the program ends
    kSend,           // `bytes` as they stand; the program ends
    kSilence,        // nothing more; the program ends
  };
  Kind kind;
  uint32_t length = 0;
  std::string bytes;

  static PassthroughStep Size() { return {Kind::kRequestSize, 0, {}}; }
  static PassthroughStep Sector(uint32_t n) { return {Kind::kRequestSector, n, {}}; }
  static PassthroughStep Resend() { return {Kind::kResend, 0, {}}; }
  static PassthroughStep Accept() { return {Kind::kAccept, 0, {}}; }
  static PassthroughStep AckRequest() { return {Kind::kAckRequest, 0, {}}; }
  static PassthroughStep Complete() { return {Kind::kComplete, 0, {}}; }
  static PassthroughStep Send(std::string b) { return {Kind::kSend, 0, std::move(b)}; }
  static PassthroughStep Silence() { return {Kind::kSilence, 0, {}}; }
};

struct PassthroughScript {
  // While the card runs its firmware ("at" lines ending in CR):
  bool identitySilent = false;               // "at+gmr" gets no answer at all
  std::vector<std::string> identityLines;    // else these lines, then "OK"; empty: the echo,
  bool identityDefault = true;               //   the card's revision line, "OK" (when default)
  std::string resetAnswer = "OK";            // to the reset command; empty: no answer
  bool startInDownloadMode = false;          // the card takes the utility at once
  // Download mode:
  size_t utilitySize = 0;                    // utility bytes awaited before the handshake
  uint8_t handshake1 = 0x91;
  uint8_t handshake2 = 0x92;
  std::vector<PassthroughStep> steps;        // empty: DefaultSteps(imageSize, sectorSize)
  uint32_t imageSize = 0;
  uint32_t sectorSize = 1024;
  std::string revisionAfterFlash;            // the card's revision after kComplete (kept when empty)
};

// The size request, then every sector of `sectorSize` (the last one shorter) each accepted,
// then kComplete.
std::vector<PassthroughStep> DefaultSteps(uint32_t imageSize, uint32_t sectorSize);

// What the card received, by phase.
struct PassthroughLog {
  std::string atText;                 // bytes received while answering "at" lines
  std::string utility;                // the utility bytes
  int codeByte = -1;                  // the byte after the first handshake byte
  int startByte = -1;                 // the byte after the second handshake byte (0x5A)
  std::string sizeAnswer;             // the 8 bytes after 0xA5
  std::vector<std::string> sectors;   // each sector as received, its checksum byte last
  int acks = 0;                       // 0x2D after 0x27 or 0x26
  std::string unexpected;             // bytes that came when the card awaited none
  bool completed = false;             // 0x29 was sent
};

// Sets the script of the card's passthrough (and forgets what it received).
void SetPassthroughScript(Card& card, PassthroughScript script);
// A copy of what the passthrough received so far.
PassthroughLog PassthroughReceived(Card& card);

}  // namespace sim
