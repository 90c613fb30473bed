// Id-to-value tables: constant arrays of {id, value} rows ended by the row with id -1.
// Text tables end with "TXT_MAP_UNKNOWN" (or, where a table says so, the empty text);
// the same row form serves integer-to-integer tables.
#pragma once

#include <cstdint>

struct TXT_MAP {
  int32_t id;
  const char* text;
};

struct INT_MAP {
  int32_t id;
  int32_t value;
};

inline constexpr const char* kTxtMapUnknown = "TXT_MAP_UNKNOWN";

// The value of the first row whose id equals `id`, or the end row's value.
inline const char* TxtMapLookup(const TXT_MAP* table, int32_t id) {
  const TXT_MAP* row = table;
  while (row->id != id && row->id != -1) ++row;
  return row->text;
}

inline int32_t TxtMapLookup(const INT_MAP* table, int32_t id) {
  const INT_MAP* row = table;
  while (row->id != id && row->id != -1) ++row;
  return row->value;
}
