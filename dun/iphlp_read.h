// Reading an IP Helper table by its two-call size protocol: a first call with room for
// `initial` bytes (0: the call only tells the size), then again with the size the table
// asked for, while it keeps asking for more (a table may grow between two calls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/iphlp/iphlp.h"

class DunIpTable {
 public:
  // The table's result code; `call(record, &size)` is the table's function.
  template <class Record, class Call>
  uint32_t Read(uint32_t initial, Call call) {
    uint32_t size = initial;
    uint32_t rc = platform::iphlp::ERROR_INSUFFICIENT_BUFFER;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      words_.assign((size + 7) / 8, 0);
      bytes_ = size;
      uint32_t asked = size;
      rc = call(size ? reinterpret_cast<Record*>(words_.data()) : nullptr, &asked);
      if (rc != platform::iphlp::ERROR_INSUFFICIENT_BUFFER && rc != platform::iphlp::ERROR_BUFFER_OVERFLOW) break;
      if (asked <= size) break;  // the table asks for no more room: it will not fit
      size = asked;
    }
    return rc;
  }

  // The record read (valid after Read returned NO_ERROR).
  template <class Record>
  const Record* As() const {
    return reinterpret_cast<const Record*>(words_.data());
  }

  // How many of `count` rows of `rowSize` bytes, starting `offset` bytes into the record,
  // lie within what was read.
  size_t Rows(int64_t count, size_t offset, size_t rowSize) const {
    if (count <= 0 || bytes_ < offset) return 0;
    size_t fit = (bytes_ - offset) / rowSize;
    return static_cast<uint64_t>(count) < fit ? static_cast<size_t>(count) : fit;
  }

 private:
  static constexpr int kAttempts = 4;
  std::vector<uint64_t> words_;  // 8-byte aligned storage for the record
  uint32_t bytes_ = 0;
};
