/*
 * Finds the backend for an interface name by reading and scanning the ini file on each call;
 * nothing is cached, so an edited file counts from the next open. LookUpDevice chooses between the
 * file and the built-in default, and LookUpDeviceIn does the parsing on plain text without
 * touching the disk.
 */
#include "platform/device_map.h"

#include <cctype>

#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace platform {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for the negative values a plain char can hold.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

DeviceMapEntry EntryFor(std::string_view target) {
  DeviceMapEntry e;
  if (EqualNoCase(target, "sim")) {
    e.sim = true;
  } else {
    e.path = std::string(target);
  }
  return e;
}

}  // namespace

std::optional<DeviceMapEntry> LookUpDeviceIn(std::string_view text, std::string_view name) {
  bool inDevices = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole, and the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // For "[Devices]" the bracket is at 8, so 7 characters from position 1 are compared. A
      // header without "]" ends the section.
      inDevices = close != std::string_view::npos && EqualNoCase(Trim(line.substr(1, close - 1)), "Devices");
      continue;
    }
    if (!inDevices) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!EqualNoCase(Trim(line.substr(0, eq)), name)) continue;
    std::string_view value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // An empty target ends the search as not mapped; a later line for the same name is not
    // consulted.
    if (value.empty()) return std::nullopt;
    return EntryFor(value);
  }
  return std::nullopt;
}

std::optional<DeviceMapEntry> LookUpDevice(std::string_view name) {
  std::string text;
  std::error_code ec;
  fs::path file = RootFolder() / "devices.ini";
  if (!fs::exists(file, ec)) {
    for (std::string_view d : {"qorww_CTRL0", "qorww_LOG0", "qorww_PASSTHRU0"}) {
      if (EqualNoCase(d, name)) return EntryFor("sim");
    }
    return std::nullopt;
  }
  // The defaults stand in for an absent file only, not for one that fails to read.
  if (!ReadWholeFile(file, &text)) return std::nullopt;
  return LookUpDeviceIn(text, name);
}

}  // namespace platform
