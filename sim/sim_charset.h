// The simulated card's character set (+CSCS) and the conversion of its stored texts
// (kept as UTF-8) to and from what goes over the AT interface.
#pragma once

#include <string>

namespace sim {

struct CharsetState {
  std::string name = "GSM";  // as the host selected it with +CSCS
};

// A stored text as the card sends it in `charset`: UCS2 as upper-case hexadecimal UTF-16
// big-endian, every other set as it stands.
std::string ToCardText(const std::string& charset, const std::string& utf8);
// A text from the host in `charset` back to UTF-8 (UCS2 hexadecimal decoded; a text that
// is not hexadecimal in groups of four is taken as it stands).
std::string FromCardText(const std::string& charset, const std::string& text);

}  // namespace sim
