// The usage record that the WLAN adapter's packet counters go into (the document's "WLAN"
// record, which it names, loads and saves). The document implements it over its record;
// tests fake it. Counts wrap at 2^32, as the record's unsigned 32-bit fields do.
#pragma once

#include <cstdint>

class CWlanUsageRecord {
 public:
  virtual ~CWlanUsageRecord() = default;
  // Adds packets to the transmitted (or received) count.
  virtual void AddTx(uint32_t packets) = 0;
  virtual void AddRx(uint32_t packets) = 0;
};
