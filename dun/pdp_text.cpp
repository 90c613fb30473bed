/*
 * Checks APN and address texts against fixed ASCII rules in one pass, changing nothing.
 */
#include "dun/pdp_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool DunIsPlainApn(std::string_view apn, size_t maxLength) {
  if (apn.size() > maxLength) return false;
  for (char c : apn) {
    if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '.') return false;
  }
  return true;
}

bool DunIsPdpAddress(std::string_view address) {
  if (address.empty()) return true;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t digits = 0;
    int value = 0;
    // Stopping after three digits keeps `value` at 999 or less. In "1921.1.1.1" the fourth digit
    // then fails the dot check.
    while (i < address.size() && IsDigit(address[i]) && digits < 3) {
      value = value * 10 + (address[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    if (parts == 4) break;
    if (i >= address.size() || address[i] != '.') return false;
    ++i;
  }
  return i == address.size();
}
