// The fields of the customisation INI file's lines.
//
// A field: leading blanks are skipped; outside double quotes every blank and tab is
// dropped; a field that starts with a double quote keeps everything up to the closing
// quote (the quotes are dropped); the field ends at "," or at the end of the line (and,
// for the names of a section header, at "]"). "%n%" with a decimal n becomes the folder of
// directory id n, inside quotes too; a "%" not followed by digits and a "%" stays.
// A field that does not fit its buffer, holds a NUL or names a directory id without a
// folder is not usable: the line it is on is skipped whole, so nothing cut or half-expanded
// is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Buffer sizes in characters, terminator included: a field holds one character less.
inline constexpr size_t kHomolNameField = 50;   // root, value name, flags
inline constexpr size_t kHomolPathField = 644;  // key path, device id, header names
inline constexpr size_t kHomolDataField = 512;  // the data
// The longest line, in characters; a longer one is skipped whole.
inline constexpr size_t kHomolLineChars = 639;

enum class HomolFieldEnd { kComma, kLineEnd, kHeaderEnd };

struct HomolField {
  std::string text;
  HomolFieldEnd end = HomolFieldEnd::kLineEnd;
  bool usable = true;
  // No field follows on the line.
  bool Last() const { return end != HomolFieldEnd::kComma; }
};

// Reads the field at the start of `*rest` into a buffer of `bufferChars` and moves `*rest`
// past it and its separator. `headerName`: "]" ends the field too.
HomolField HomolParseField(std::string_view* rest, size_t bufferChars, bool headerName = false);

// The number that a text of hexadecimal digits (either case) gives; nullopt for an empty
// text, any other character ("0x10") or a number above 32 bits.
std::optional<uint32_t> HomolParseHex(std::string_view text);

// The number of UTF-8 characters of a text (a byte that is not UTF-8 counts as one).
size_t HomolCharCount(std::string_view text);
