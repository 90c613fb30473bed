// The IP information of the current data connection: the card adapter's IPv4 address and
// its DNS servers, from IP Helper.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kDunDnsTextSize = 200;  // at most 199 characters and the terminator

struct DunIpInfo {
  uint8_t ipAddress[4];        // first octet first
  char dns[kDunDnsTextSize];   // the DNS servers, dotted, joined by ", "
};

// 0 when filled; 1 when `info` is null, the dial-up layer is not initialised or a query
// fails (traced).
int DunGetIpInfo(DunIpInfo* info);

// The query behind it: the address of the first address-table row on the card's adapter
// (the field is left as it was when the adapter has none) and the adapter's DNS servers
// (the system's when the per-adapter query is missing). 0, or 1 (traced) when a table
// cannot be read or the adapter is not found.
int DunNDISGetIpInfo(DunIpInfo* info);

// Appends `text` to the DNS text in `dns` (kDunDnsTextSize bytes), ", " before it unless
// `dns` is empty, never beyond 199 bytes (cut at a character boundary).
void DunAppendDnsText(char dns[kDunDnsTextSize], const char* text);
