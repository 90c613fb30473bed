// GUIDs as the device store keeps them: "{4D36E96D-E325-11CE-BFC1-08002BE10318}".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
  friend bool operator==(const GUID&, const GUID&) = default;
};

// The braced upper-case text.
std::string GuidToString(const GUID& guid);
// Parses the braced form (either case); nullopt for anything else.
std::optional<GUID> GuidFromString(std::string_view text);

}  // namespace platform
