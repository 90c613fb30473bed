// A bounded reader over the octets of a hexadecimal PDU, shared by the decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dal/dal_codec.h"

namespace dalcodec {

// The octets of a hexadecimal text: the longest run of valid digit pairs from its start.
// `complete` is false when the text had an odd digit count or a non-hexadecimal digit.
struct PduOctets {
  static constexpr size_t kMax = 512;
  uint8_t bytes[kMax];
  size_t size = 0;
  bool complete = true;

  explicit PduOctets(const char* hex) {
    size_t len = strnlen(hex, 2 * kMax + 1);
    if (len > 2 * kMax) complete = false;
    size_t pairs = len / 2 > kMax ? kMax : len / 2;
    for (size_t i = 0; i < pairs; ++i) {
      int hi = Val(hex[2 * i]);
      int lo = Val(hex[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        complete = false;
        return;
      }
      bytes[size++] = static_cast<uint8_t>((hi << 4) | lo);
    }
    if (len % 2) complete = false;
  }

  static int Val(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
};

struct PduReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  size_t Left() const { return size - pos; }
  bool Byte(uint8_t* v) {
    if (pos >= size) return false;
    *v = data[pos++];
    return true;
  }
  bool Span(size_t n, const uint8_t** p) {
    if (n > Left()) return false;
    *p = data + pos;
    pos += n;
    return true;
  }
};

}  // namespace dalcodec
