/*
 * Turns a message into its 24-byte datagram and back, working byte by byte with shifts so that
 * neither the host's byte order nor its alignment matters.
 */
#include "platform/messages/wire.h"

namespace platform::messages {
namespace {

void PutLe(std::string* out, uint64_t value, int bytes) {
  // Lowest byte first: kWireMagic, 0x314D5751, goes out as 51 57 4D 31.
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLe(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::string EncodeWire(const Message& message) {
  std::string out;
  out.reserve(sizeof(WireMessage));
  PutLe(&out, kWireMagic, 4);
  PutLe(&out, message.message, 4);
  PutLe(&out, static_cast<uint64_t>(message.wParam), 8);
  PutLe(&out, static_cast<uint64_t>(static_cast<int64_t>(message.lParam)), 8);
  return out;
}

std::optional<Message> DecodeWire(const unsigned char* data, size_t size) {
  // The size is tested first, so the reads below stay within the data.
  if (size != sizeof(WireMessage) || GetLe(data, 4) != kWireMagic) return std::nullopt;
  Message m;
  m.message = static_cast<uint32_t>(GetLe(data + 4, 4));
  m.wParam = static_cast<uintptr_t>(GetLe(data + 8, 8));
  m.lParam = static_cast<intptr_t>(static_cast<int64_t>(GetLe(data + 16, 8)));
  return m;
}

}  // namespace platform::messages
