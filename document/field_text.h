// A text field of a payload or buffer, read up to its terminator or the field's end,
// whichever comes first, so an unterminated field never reads past its room.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

inline std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
