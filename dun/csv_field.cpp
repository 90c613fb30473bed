#include "dun/default_lists.h"

char* DunNextCsvField(char** cursor, char separator) {
  char* start = *cursor;
  char* p = start;
  while (*p) {
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') ++p;
      if (!*p) break;  // an open quote runs to the end of the text
    } else if (*p == separator) {
      *p = '\0';
      *cursor = p + 1;
      return start;
    }
    ++p;
  }
  *cursor = p;
  return start;
}
