// Filters for what the user types into number fields: characters outside an allowed set
// go, and a lead-only character ("+") stays only in first place. Window-free; the edit
// controls call them with the number sets of the resource library (string 32823
// "0123456789+*#" for numbers, 32824 ";" for list separators).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// String ids of the number sets.
inline constexpr uint32_t kIdNumberChars = 32823;
inline constexpr uint32_t kIdNumberSeparators = 32824;

// Removes every character of `text` that is not in `allowed`; true when any went.
bool RemoveInvalidChars(std::string* text, std::string_view allowed);

// RemoveInvalidChars, then removes `lead` from every place but the first; true when any
// character went.
bool RemoveInvalidCharsLead(std::string* text, char lead, std::string_view allowed);

// Filters one number in place with the allowed set of string `allowedId`; true when it
// changed.
bool FilterInputText(uint32_t allowedId, char lead, std::string* text);

// Filters a list of numbers split by the separators of string `separatorId`: each number
// keeps only allowed characters and a "+" only in its first place. Replaces the text and
// returns true when the result differs.
bool FilterInputList(uint32_t allowedId, uint32_t separatorId, std::string* text);

// `text` filtered as a list into `out`, with the separators of string `separatorId`.
void FilterList(std::string* out, uint32_t separatorId, std::string_view allowed, std::string_view text);

// `text` filtered as a list into `out`: the allowed set is `allowed` plus `separators`;
// each segment up to and with its separator is filtered with "+" as its lead-only
// character.
void FilterListSegments(std::string* out, std::string_view separators, std::string_view allowed,
                        std::string_view text);
