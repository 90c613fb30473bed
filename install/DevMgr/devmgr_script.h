// The device script RVQZ.DMS in the Windows folder: one entry a line, "key=value".
//
//   Class=...        (8 entries of at most 32 characters)   stored only
//   Desc=...         (64 of 64)    remove: device-description prefixes
//   ServiceName=...  (8 of 32)     stored only
//   ServiceDesc=...  (8 of 64)     stored only
//   INFFile=...      (8 of 256)    install: the INF files, in script order
//   HardwareID=...   (256 of 64)   hardware-id patterns, longest first after loading
//   DriverFile=...   (16 of 256)   stored only
//
// The key is the text up to the first "=" (compared exactly), the value the rest of the
// line, cut to the entry's width at a character boundary. Lines end with CR LF or LF alone
// and hold at most 1023 bytes; the text is UTF-8 (the system's code page). Every key may
// repeat up to its capacity; entries keep their file order (HardwareID is then sorted).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The script's keys, in the order of their table.
enum class DevMgrKey { kClass, kDesc, kServiceName, kServiceDesc, kInfFile, kHardwareId, kDriverFile };
inline constexpr size_t kDevMgrKeyCount = 7;

// One key: its name, capacity in entries, entry width in characters, and the location
// line of a list that is already full.
struct DevMgrKeyInfo {
  const char* name;
  size_t entries;
  size_t chars;
  unsigned fullLine;
};
const DevMgrKeyInfo& DevMgrKeyTable(DevMgrKey key);

// The loaded script: per key its entries (never more than the key's capacity).
struct DevMgrScript {
  std::vector<std::string> Class, Desc, ServiceName, ServiceDesc, INFFile, HardwareID, DriverFile;
  std::vector<std::string>& List(DevMgrKey key);
  const std::vector<std::string>& List(DevMgrKey key) const;
};

// The script's name and the result's, in the Windows folder (matched there without case).
inline constexpr char kDevMgrScriptName[] = "RVQZ.DMS";
inline constexpr char kDevMgrResultName[] = "RVQZ.DMR";
// Longest line, without its line end.
inline constexpr size_t kDevMgrMaxLineBytes = 1023;

// Clears `script` and loads the Windows folder's script into it: 0, or -1 with the error
// location set (no Windows folder: 71; no script: 86; an unknown key, an empty or too long
// line: 184; a full list: the key's line) or left as it was (text that is not UTF-8).
int DevMgrLoadScript(DevMgrScript* script);
