// The dialling list of countries: the country id, the international dialling code and the
// name, walked from id 1 by each row's next id. Countries that share a dialling code with
// another one carry ids of their own.
#include <atomic>
#include <cstring>
#include <iterator>

#include "platform/ras/ras.h"
#include "platform/ras/ras_test.h"

namespace platform {
namespace {

// Answers a query for one country from a fixed table by filling the caller's record and placing
// the name right behind it. A query passes the null checks, any error set through the test hook,
// the record size check, the lookup by id and the buffer check; the record is written only after
// all of them pass. The next id is not stored in a row but taken from table order, so a caller
// walks the list by putting each next id into countryId for the following call.
struct Country {
  DWORD id;
  DWORD code;
  const char* name;
};

// Row order is the walk order. Ids must stay unique, since the lookup takes the first match, and
// nonzero, since 0 ends the walk.
constexpr Country kCountries[] = {
    {1, 1, "United States of America"},
    {2, 1, "Canada"},
    {7, 7, "Russia"},
    {20, 20, "Egypt"},
    {27, 27, "South Africa"},
    {30, 30, "Greece"},
    {31, 31, "Netherlands"},
    {32, 32, "Belgium"},
    {33, 33, "France"},
    {34, 34, "Spain"},
    {36, 36, "Hungary"},
    {39, 39, "Italy"},
    {40, 40, "Romania"},
    {41, 41, "Switzerland"},
    {43, 43, "Austria"},
    {44, 44, "United Kingdom"},
    {45, 45, "Denmark"},
    {46, 46, "Sweden"},
    {47, 47, "Norway"},
    {48, 48, "Poland"},
    {49, 49, "Germany"},
    {51, 51, "Peru"},
    {52, 52, "Mexico"},
    {54, 54, "Argentina"},
    {55, 55, "Brazil"},
    {56, 56, "Chile"},
    {57, 57, "Colombia"},
    {58, 58, "Venezuela"},
    {60, 60, "Malaysia"},
    {61, 61, "Australia"},
    {62, 62, "Indonesia"},
    {63, 63, "Philippines"},
    {64, 64, "New Zealand"},
    {65, 65, "Singapore"},
    {66, 66, "Thailand"},
    {81, 81, "Japan"},
    {82, 82, "Korea (South)"},
    {84, 84, "Vietnam"},
    {86, 86, "China"},
    {90, 90, "Turkey"},
    {91, 91, "India"},
    {92, 92, "Pakistan"},
    {212, 212, "Morocco"},
    {213, 213, "Algeria"},
    {216, 216, "Tunisia"},
    {234, 234, "Nigeria"},
    {254, 254, "Kenya"},
    {351, 351, "Portugal"},
    {352, 352, "Luxembourg"},
    {353, 353, "Ireland"},
    {354, 354, "Iceland"},
    {356, 356, "Malta"},
    {357, 357, "Cyprus"},
    {358, 358, "Finland"},
    {359, 359, "Bulgaria"},
    {370, 370, "Lithuania"},
    {371, 371, "Latvia"},
    {372, 372, "Estonia"},
    {380, 380, "Ukraine"},
    {381, 381, "Serbia"},
    {385, 385, "Croatia"},
    {386, 386, "Slovenia"},
    {420, 420, "Czech Republic"},
    {421, 421, "Slovakia"},
    {852, 852, "Hong Kong"},
    {886, 886, "Taiwan"},
    {961, 961, "Lebanon"},
    {966, 966, "Saudi Arabia"},
    {971, 971, "United Arab Emirates"},
    {972, 972, "Israel"},
    {705, 7, "Kazakhstan"},
};

std::atomic<DWORD> g_countryError{0};

const Country* Find(DWORD id) {
  for (const Country& c : kCountries) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

}  // namespace

DWORD RasGetCountryInfoA(RasCtryInfo* info, DWORD* bufferSize) {
  if (!info || !bufferSize) return RAS_ERROR_INVALID_PARAMETER;
  // A set error stays in force for later calls until 0 is stored.
  if (const DWORD error = g_countryError.load()) return error;
  if (info->size != sizeof(RasCtryInfo)) return ERROR_INVALID_SIZE;
  const Country* c = Find(info->countryId);
  if (!c) return RAS_ERROR_INVALID_PARAMETER;
  // Canada needs 20 + 6 + 1 = 27 bytes: five 32-bit fields, the name and its terminator.
  const DWORD needed = static_cast<DWORD>(sizeof(RasCtryInfo) + std::strlen(c->name) + 1);
  if (*bufferSize < needed) {
    *bufferSize = needed;
    return ERROR_BUFFER_TOO_SMALL;
  }
  const size_t index = static_cast<size_t>(c - kCountries);
  // Id 1 is row 0 and yields 2; 972 yields 705, and 705, the last row, yields 0.
  info->nextCountryId = index + 1 < std::size(kCountries) ? kCountries[index + 1].id : 0;
  info->countryCode = c->code;
  info->countryNameOffset = sizeof(RasCtryInfo);
  // The cast makes the offset count bytes, not whole records.
  std::memcpy(reinterpret_cast<char*>(info) + sizeof(RasCtryInfo), c->name, std::strlen(c->name) + 1);
  *bufferSize = needed;
  return RAS_SUCCESS;
}

namespace rastest {

void SetCountryInfoError(DWORD error) { g_countryError.store(error); }

}  // namespace rastest

}  // namespace platform
