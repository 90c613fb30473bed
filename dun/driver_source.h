// The card driver's queries that the dial-up layer reads: its GPRS state and sub-code, the
// number of GPRS requests it accepted, its IP address, its traffic counters. The layer asks
// the DAL unless the layer state names another source (tests give a fake driver).
#pragma once

#include <cstdint>

class DunDriverSource {
 public:
  virtual ~DunDriverSource() = default;
  // Presets state 8 and sub-code 0; 1 with both words on success, else 0.
  virtual int GetGprsState(int32_t* state, int32_t* subCode) = 0;
  // GPRS connect and disconnect controls accepted since the program started.
  virtual uint32_t GetGprsRequestCount() = 0;
  // 1 and the IPv4 address (first octet in the lowest byte), else 0 (also: a driver too old
  // to answer the query).
  virtual int GetIpAddress(uint32_t* address) = 0;
  // 1 and the driver's six traffic counters of the current GPRS connection (bytes sent,
  // bytes received, frames sent, frames received, errors, connection time), else 0 (also: a
  // source that does not answer the query).
  virtual int GetStatistics(uint32_t counters[6]) {
    (void)counters;
    return 0;
  }
};

// The DAL's queries.
DunDriverSource& DunDalDriver();
// The source in use: the layer state's, else the DAL's.
DunDriverSource& DunDriver();
