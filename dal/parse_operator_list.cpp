// The card's operator-name list (DAL_RSP_GET_OPERATOR_LIST): rows packed inside the
// record itself, so that the record stays valid whatever the DAL does afterwards.
#include <cstring>
#include <string>

#include "dal/dal_parsers.h"
#include "dal/parse_basic.h"
#include "dal/parse_tokens.h"

namespace dalparse {

// Appends a row as two terminated strings, numeric then name. For 46001 and Net that takes 5+1+3+1
// = 10 bytes, so used grows by 10.
void ParseOperatorListRow(DalRspEvtRecord* rsp, const char* text) {
  auto* list = DalPayload<DalOperatorListPayload>(rsp);
  // Zero means no row has set it yet; the first one fills it in.
  if (list->capacity == 0) list->capacity = static_cast<int32_t>(kDalOperatorListBytes);
  Tokens t(text);
  std::string numericToken, nameToken;
  if (!t.Next(&numericToken)) return;
  // The result is not checked: only the numeric part is required for a row.
  t.Next(&nameToken);
  // Four bytes is the longest UTF-8 character, so the character limit is reached before the buffer
  // runs out.
  char numeric[kDalOperatorNumericChars * 4 + 1];
  char name[kDalOperatorNameChars * 4 + 1];
  CopyText(numeric, sizeof numeric, kDalOperatorNumericChars, numericToken);
  CopyCardText(name, sizeof name, kDalOperatorNameChars, nameToken);
  const size_t need = std::strlen(numeric) + 1 + std::strlen(name) + 1;
  const size_t used = list->used < 0 ? 0 : static_cast<size_t>(list->used);
  // A row goes in whole or not at all, so a reader never meets half of one. A shorter row may
  // still fit later.
  if (used + need > kDalOperatorListBytes) {
    ++list->dropped;  // the list keeps its earlier rows and count
    return;
  }
  char* at = list->rows + used;
  std::memcpy(at, numeric, std::strlen(numeric) + 1);
  at += std::strlen(numeric) + 1;
  std::memcpy(at, name, std::strlen(name) + 1);
  list->used = static_cast<int32_t>(used + need);
  ++list->count;
}

}  // namespace dalparse

// Rows differ in length, so the walk starts at the first one each time. The returned pointers
// point into the list and last only as long as it does. False leaves both outputs untouched.
bool dalOperatorListRow(const DalOperatorListPayload* list, int32_t index, const char** numeric,
                        const char** name) {
  if (!list || index < 0 || index >= list->count || list->used < 0 ||
      static_cast<size_t>(list->used) > kDalOperatorListBytes)
    return false;
  const char* p = list->rows;
  const char* end = list->rows + list->used;
  for (int32_t i = 0;; ++i) {
    const char* n = p;
    // Each search is bounded by the used bytes, so a row without its terminator ends in false
    // instead of reading on.
    const char* z = static_cast<const char*>(std::memchr(p, '\0', end - p));
    if (!z) return false;
    const char* nm = z + 1;
    if (nm >= end) return false;
    const char* z2 = static_cast<const char*>(std::memchr(nm, '\0', end - nm));
    if (!z2) return false;
    if (i == index) {
      if (numeric) *numeric = n;
      if (name) *name = nm;
      return true;
    }
    p = z2 + 1;
    // Ends the walk when count promises more rows than the bytes hold.
    if (p >= end) return false;
  }
}
