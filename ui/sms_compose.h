// What the New Message dialog decides without a window: its recipients, whether it can
// send, the characters of a text as the SMS codec counts them, the counter line and the
// numbers that Lookup appends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The recipients of a To text cut at every separator character: empty pieces count (and
// make the list invalid), one separator at the very end adds none, blanks stay. An empty
// text has none.
std::vector<std::string> SplitRecipients(std::string_view to, std::string_view separators);

// A number the composer sends to: one optional leading "+", then at least one decimal
// digit and nothing else.
bool IsValidNumber(std::string_view recipient);

// Send is allowed with at least one recipient, every one valid, and a text.
bool CanSendMessage(std::string_view to, std::string_view separators, std::string_view text);

// The characters of the text as the codec counts them: septets when every character has a
// GSM code (an extension character takes two), else UTF-16 units (a character beyond the
// basic plane takes two). Never UTF-8 bytes.
size_t SmsCharacterCount(std::string_view text);

// The SMS blocks the text is split into; 0 when the codec refuses it (too long, not
// convertible).
int SmsBlockCount(std::string_view text);

// The counter line from the two formats of string list 32797: empty for an empty text; the
// first format with the characters while `blocks` is -1, the second with the characters
// and the blocks otherwise. Each "%d" takes the next number (a format from the resource
// library is never handed to printf).
std::string SmsCounterText(const std::vector<std::string>& formats, std::string_view text, int blocks);

// The To text after Lookup: the chosen numbers (already joined) appended, after the first
// of the separators when the text was not empty and does not end with one already (which
// would make an empty recipient).
std::string AppendRecipients(std::string_view to, std::string_view chosen, std::string_view separators);

}  // namespace ui
