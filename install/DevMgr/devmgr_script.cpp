/*
 * Turns the script text into per-key lists, stopping at the first line it refuses. Each line
 * passes a length test, a UTF-8 test, a key lookup and a capacity test before its cut value is
 * appended, so the lists hold only valid text. The key table drives this and supplies the limits
 * and the error line of a full list. After the last line the hardware-id patterns are sorted by
 * length.
 */
#include "install/DevMgr/devmgr_script.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "install/DevMgr/devmgr_error.h"
#include "install/DevMgr/devmgr_text.h"
#include "install/windows_dir.h"
#include "platform/atomic_file.h"
#include "platform/case_fold.h"
#include "platform/path.h"
#include "platform/text_file.h"

namespace {

constexpr unsigned kNoWindowsFolderLine = 71;
constexpr unsigned kNoScriptLine = 86;
constexpr unsigned kUnknownKeyLine = 184;

// Rows stand in the order of DevMgrKey, because FindKey turns a row index into a key and
// DevMgrKeyTable turns it back; a row out of place would store values in the wrong list.
constexpr std::array<DevMgrKeyInfo, kDevMgrKeyCount> kKeys{{
    {"Class", 8, 32, 109},
    {"Desc", 64, 64, 142},
    {"ServiceName", 8, 32, 120},
    {"ServiceDesc", 8, 64, 131},
    {"INFFile", 8, 256, 153},
    {"HardwareID", 256, 64, 164},
    {"DriverFile", 16, 256, 175},
}};

// The number of characters of valid UTF-8 text; nullopt when it is not valid.
std::optional<size_t> CountChars(std::string_view text) {
  size_t n = 0;
  // The count rises by one per character while the index moves by its bytes, so a two-byte
  // character counts as 1.
  for (size_t i = 0; i < text.size(); ++n) {
    char32_t cp;
    const size_t len = platform::DecodeUtf8(text, i, &cp);
    if (len == 0) return std::nullopt;
    i += len;
  }
  return n;
}

// `text` (valid UTF-8) cut to at most `chars` characters.
std::string CutChars(std::string_view text, size_t chars) {
  size_t i = 0;
  for (size_t n = 0; n < chars && i < text.size(); ++n) {
    char32_t cp;
    i += platform::DecodeUtf8(text, i, &cp);
  }
  return std::string(text.substr(0, i));
}

std::optional<DevMgrKey> FindKey(std::string_view name) {
  for (size_t k = 0; k < kKeys.size(); ++k) {
    if (DevMgrEquals(name, kKeys[k].name)) return static_cast<DevMgrKey>(k);
  }
  return std::nullopt;
}

// Adds one line's entry; false (with the location set, except for text that is not
// UTF-8) when the line does not fit the script.
bool AddLine(DevMgrScript* script, std::string_view line) {
  if (line.size() > kDevMgrMaxLineBytes) {
    DevMgrSetError(kDevMgrModule, kUnknownKeyLine);
    return false;
  }
  // This must come before the cut, since CutChars and the later sort both rely on text that
  // decodes.
  if (!CountChars(line)) return false;
  const size_t eq = line.find('=');
  // Without an "=" the whole line is the name and the value is empty, so the line Class adds an
  // empty entry. Later signs stay in the value: Desc=a=b stores a=b.
  const std::string_view name = line.substr(0, eq);
  const std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
  const std::optional<DevMgrKey> key = FindKey(name);
  if (!key) {
    DevMgrSetError(kDevMgrModule, kUnknownKeyLine);
    return false;
  }
  const DevMgrKeyInfo& info = DevMgrKeyTable(*key);
  std::vector<std::string>& list = script->List(*key);
  if (list.size() >= info.entries) {
    DevMgrSetError(kDevMgrModule, info.fullLine);
    return false;
  }
  list.push_back(CutChars(value, info.chars));
  return true;
}

}  // namespace

const DevMgrKeyInfo& DevMgrKeyTable(DevMgrKey key) { return kKeys[static_cast<size_t>(key)]; }

std::vector<std::string>& DevMgrScript::List(DevMgrKey key) {
  return const_cast<std::vector<std::string>&>(static_cast<const DevMgrScript*>(this)->List(key));
}

const std::vector<std::string>& DevMgrScript::List(DevMgrKey key) const {
  switch (key) {
    case DevMgrKey::kClass: return Class;
    case DevMgrKey::kDesc: return Desc;
    case DevMgrKey::kServiceName: return ServiceName;
    case DevMgrKey::kServiceDesc: return ServiceDesc;
    case DevMgrKey::kInfFile: return INFFile;
    case DevMgrKey::kHardwareId: return HardwareID;
    case DevMgrKey::kDriverFile: break;
  }
  return DriverFile;
}

int DevMgrLoadScript(DevMgrScript* script) {
  *script = DevMgrScript{};
  std::string windows;
  std::error_code ec;
  // The error_code form makes a folder that cannot be queried count as missing instead of
  // throwing.
  if (GetWindowsDirW(&windows) == 0 || !std::filesystem::is_directory(windows, ec)) {
    DevMgrSetError(kDevMgrModule, kNoWindowsFolderLine);
    return -1;
  }
  const std::optional<std::filesystem::path> path = platform::JoinName(windows, kDevMgrScriptName);
  std::string text;
  if (!path || platform::ReadWholeFileResult(*path, &text) != platform::ReadResult::kRead) {
    DevMgrSetError(kDevMgrModule, kNoScriptLine);
    return -1;
  }
  for (const std::string& line : platform::SplitTextLines(text)) {
    // Entries added before the refused line stay in the script, so its lists are complete only
    // after a 0.
    if (!AddLine(script, line)) return -1;
  }
  // Longest first, so the most particular pattern is tried before the ones it contains.
  std::stable_sort(script->HardwareID.begin(), script->HardwareID.end(),
                   [](const std::string& a, const std::string& b) { return *CountChars(a) > *CountChars(b); });
  return 0;
}
