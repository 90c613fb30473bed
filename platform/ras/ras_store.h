// Inside remote access: the phone book in the user hive and the helpers that its users share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ras/ras.h"

namespace platform::rasstore {

// 0 for the default phone book (null or empty path), else ERROR_CANNOT_OPEN_PHONEBOOK.
DWORD CheckPhonebook(const char* phonebook);
// True when `name` may name an entry (its form only).
bool ValidName(const char* name);
// Reads an entry: 0, ERROR_CANNOT_FIND_PHONEBOOK_ENTRY or ERROR_CANNOT_OPEN_PHONEBOOK.
DWORD LoadEntry(const char* name, RasEntry* entry);
bool EntryExists(const char* name);

// Copies `text` into a field of `size` bytes, cut at a character boundary, terminated.
void CopyText(char* field, size_t size, std::string_view text);
// The text of a field, up to its terminator or its end.
std::string FieldText(const char* field, size_t size);

template <size_t N>
void Set(char (&field)[N], std::string_view text) {
  CopyText(field, N, text);
}
template <size_t N>
std::string Text(const char (&field)[N]) {
  return FieldText(field, N);
}

}  // namespace platform::rasstore
