// What one kind of connection has carried since the user last reset its counters: bytes
// (packets for the WLAN adapter) each way and seconds connected, kept in the user's
// profile section "Usage\<name>". The counters are unsigned 32-bit and wrap.
#pragma once

#include <cstdint>
#include <string>

class CUsageRecord {
 public:
  uint32_t Tx = 0;
  uint32_t Rx = 0;
  uint32_t Duration = 0;  // seconds
  int32_t LastReset = 0;  // seconds since 1970

  // The profile section becomes "Usage\" + name; until then Load and Save do nothing.
  void SetName(const std::string& name);
  const std::string& Section() const { return section_; }

  // Counters 0, LastReset now.
  void Reset();
  // Missing values give 0, and LastReset the time of loading.
  void Load();
  void Save() const;

 private:
  std::string section_;
};

// Seconds since 1970 on the platform clock, as a 32-bit time.
int32_t UsageTimeNow();
