#include "dun/country_list.h"

#include <cstring>

#include "common/str_util.h"
#include "dun/dun_result.h"
#include "platform/ras/ras.h"

int DunGetCountryList(DunCountryRow* rows, int* count) {
  if (!rows || !count) return DUN_ERR_FAILED;
  const int room = *count;
  *count = 0;
  // The record and its name, as remote access answers one country.
  alignas(platform::RasCtryInfo) char buffer[256];
  platform::DWORD next = 1;
  // A list that names a country twice would never end: it cannot be longer than this.
  for (int steps = 0; next != 0 && steps < 100000; ++steps) {
    std::memset(buffer, 0, sizeof buffer);
    auto* info = reinterpret_cast<platform::RasCtryInfo*>(buffer);
    info->size = sizeof(platform::RasCtryInfo);
    info->countryId = next;
    platform::DWORD size = sizeof buffer;
    if (platform::RasGetCountryInfoA(info, &size) != platform::RAS_SUCCESS) return DUN_ERR_FAILED;
    if (*count >= room) return DUN_ERR_LIST_FULL;
    DunCountryRow& row = rows[(*count)++];
    row.countryId = info->countryId;
    row.countryCode = info->countryCode;
    const size_t offset = info->countryNameOffset;
    const char* name = offset >= sizeof(platform::RasCtryInfo) && offset < sizeof buffer ? buffer + offset : "";
    buffer[sizeof buffer - 1] = '\0';
    BoundedStrCopy(row.name, name, sizeof row.name);
    next = info->nextCountryId;
  }
  return DUN_OK;
}
