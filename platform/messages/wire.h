// The datagram that carries one window message between programs: fixed-width
// little-endian fields, packed, 24 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/message_target.h"

namespace platform::messages {

inline constexpr uint32_t kWireMagic = 0x314D5751;  // "QWM1"

#pragma pack(push, 1)
struct WireMessage {
  uint32_t magic;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};
#pragma pack(pop)
static_assert(sizeof(WireMessage) == 24, "the datagram layout is fixed");

// The datagram's bytes for a message.
std::string EncodeWire(const Message& message);

// The message a datagram holds; nullopt for a wrong size or magic.
std::optional<Message> DecodeWire(const unsigned char* data, size_t size);

}  // namespace platform::messages
