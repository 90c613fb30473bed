// Packing and unpacking of GSM 7-bit septets, least significant bit first.
#include "dal/dal_codec.h"

// Septet i occupies the seven bits from position fillBits + 7 * i, so both directions must be
// given the same fillBits. Packing returns -1 before writing anything if the octets do not fit.
// Unpacking returns how many whole septets it found, which may be fewer than `count`.
int dalPackSeptets(const uint8_t* septets, size_t count, int fillBits, uint8_t* out,
                   size_t outSize) {
  size_t bits = static_cast<size_t>(fillBits) + 7 * count;
  size_t octets = (bits + 7) / 8;
  if (octets > outSize) return -1;
  for (size_t i = 0; i < octets; ++i) out[i] = 0;
  size_t bit = static_cast<size_t>(fillBits);
  for (size_t i = 0; i < count; ++i, bit += 7) {
    unsigned v = septets[i] & 0x7F;
    size_t o = bit / 8;
    unsigned shift = bit % 8;
    out[o] = static_cast<uint8_t>(out[o] | (v << shift));
    if (shift > 1) out[o + 1] = static_cast<uint8_t>(out[o + 1] | (v >> (8 - shift)));
  }
  return static_cast<int>(octets);
}

size_t dalUnpackSeptets(const uint8_t* octets, size_t octetCount, int fillBits, size_t count,
                        uint8_t* out) {
  size_t bit = static_cast<size_t>(fillBits);
  size_t n = 0;
  while (n < count && bit + 7 <= octetCount * 8) {
    size_t o = bit / 8;
    unsigned shift = bit % 8;
    unsigned v = octets[o] >> shift;
    // At shift 0 or 1 the septet ends within this octet, and the next one may lie past the data.
    if (shift > 1) v |= static_cast<unsigned>(octets[o + 1]) << (8 - shift);
    out[n++] = static_cast<uint8_t>(v & 0x7F);
    bit += 7;
  }
  return n;
}
