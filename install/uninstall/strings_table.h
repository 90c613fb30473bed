// The removal tool's own string table: ids 1 to 16 in the 20 languages it ships.
#pragma once

#include <cstdint>

inline constexpr int ZIRA_TABLE_FIRST_ID = 1;
inline constexpr int ZIRA_TABLE_LAST_ID = 16;

// The text of `id` in exactly the table language `language` (a language number as the
// table lists it: a primary language alone, or with its sub-language); null when the
// table has no such language or id.
const char* ZIRATableText(uint16_t language, int id);
