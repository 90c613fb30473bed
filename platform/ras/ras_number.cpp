// The number a dial sends after "ATD".
#include <cstring>

#include "platform/ras/ras_call.h"
#include "platform/ras/ras_store.h"

namespace platform::rascall {
namespace {

// An empty string passes, so the caller tests for that itself. Lower-case letters are refused.
bool DialStringOnly(const std::string& s) {
  for (char c : s) {
    // strchr also finds the terminator of its list, so a zero character needs its own test.
    if (!std::strchr("0123456789+*#,WPT", c) || c == '\0') return false;
  }
  return true;
}

}  // namespace

// A number in the parameters wins over the entry. Otherwise country code 49, area code "30" and
// local number "1234" give "+49301234". The output is set even when the result is false.
bool DialNumber(const RasEntry& entry, const RasDialParams& params, std::string* number) {
  std::string given = rasstore::Text(params.phoneNumber);
  if (!given.empty()) {
    *number = given;
  } else if (entry.options & RASEO_UseCountryAndAreaCodes) {
    *number = "+" + std::to_string(entry.countryCode) + rasstore::Text(entry.areaCode) +
              rasstore::Text(entry.localPhoneNumber);
  } else {
    *number = rasstore::Text(entry.localPhoneNumber);
  }
  return !number->empty() && DialStringOnly(*number);
}

}  // namespace platform::rascall
