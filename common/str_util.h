// Bounded copies into fixed buffers and small text functions. Texts are UTF-8: a cut
// never splits a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Copies src into dst, a buffer of `size` bytes, always terminated: at most size - 1
// bytes, cut back to a character boundary. Reads at most size - 1 bytes of src, so src
// may be a fixed field without a terminator. Size 0: dst is not touched and a constant
// empty text is returned; otherwise dst.
const char* BoundedStrCopy(char* dst, const char* src, size_t size);

// Appends src to the text in dst within `size` bytes in all, always terminated (cut at a
// character boundary). When dst already fills the buffer (no terminator in its first
// `size` bytes) nothing is written. Returns dst.
char* BoundedStrCat(char* dst, const char* src, size_t size);

// secondary alone when primary is empty, else primary + " (" + secondary + ")".
std::string AppendParenthesized(std::string_view primary, std::string_view secondary);

// Empties `list` and splits `text` at commas: a run of commas separates once, a leading
// comma gives an empty first item, a trailing comma no empty last item; blanks stay.
void SplitCommaList(std::string_view text, std::vector<std::string>* list);

// Upper-cases the first character in place (its simple upper case, platform/case_fold.h).
void CapitalizeFirst(std::string* text);
