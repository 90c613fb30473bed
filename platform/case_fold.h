// Case-insensitive names: the one rule by which registry keys and values, INI sections
// and keys, and file names are compared without case. Each UTF-8 character is taken in
// its Unicode simple upper-case form (Unicode 14.0: one code point for one, so "ß" stays
// as it is); bytes that are not UTF-8 are compared as they are.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The simple upper-case mapping of one code point; a code point without one is returned.
char32_t UpperCaseChar(char32_t c);

// `text` with every UTF-8 character upper-cased by UpperCaseChar (the form in which names
// are compared and sorted).
std::string FoldCase(std::string_view text);

// True when the two texts are equal without case (FoldCase(a) == FoldCase(b)).
bool EqualsNoCase(std::string_view a, std::string_view b);

// Decodes the UTF-8 character at text[i]: its length, or 0 (and *cp untouched) when the
// bytes there are not a valid, shortest-form sequence.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t* cp);

// Appends the UTF-8 form of `cp` to `out`.
void AppendUtf8(char32_t cp, std::string* out);

}  // namespace platform
