// Bytes from outside the program (a network's name as an adapter reports it) made safe to
// show and to use as a name.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// The bytes as a UTF-8 text that shows: valid UTF-8 stays, each byte of a broken sequence
// and each control character (NUL among them) becomes U+FFFD.
std::string DisplayableText(std::string_view bytes);
// True when the bytes are valid UTF-8 without control characters.
bool IsDisplayableText(std::string_view bytes);

}  // namespace ui
