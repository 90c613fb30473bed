/*
 * Expands the folder placeholders of a description entry in one pass from left to right. Inserted
 * folder text is not scanned again, and the caller's string changes only when the whole entry
 * succeeds.
 */
#include <string>
#include <string_view>

#include "install/uninstall/uninstall.h"
#include "install/windows_dir.h"
#include "platform/case_fold.h"

namespace {

constexpr size_t kMaxEntryChars = 512;

// Skips UTF-8 continuation bytes: the two bytes C3 A9 count as one character.
size_t Characters(const std::string& text) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars;
}

}  // namespace

bool ZIRAReplacePlaceholders(const std::string& entry, std::string* out) {
  struct Placeholder {
    std::string_view name;
    unsigned dirId;
  };
  static constexpr Placeholder kPlaceholders[] = {{"%WIN_DIR%", DIRID_WINDOWS}, {"%WIN_SYS_DIR%", DIRID_SYSTEM}};
  std::string text;
  size_t pos = 0;
  while (pos < entry.size()) {
    bool replaced = false;
    for (const Placeholder& p : kPlaceholders) {
      if (entry.size() - pos >= p.name.size() &&
          platform::EqualsNoCase(std::string_view(entry).substr(pos, p.name.size()), p.name)) {
        std::string folder;
        if (ExpandDirId(p.dirId, &folder) == 0) return false;
        text += folder;
        pos += p.name.size();
        replaced = true;
        break;
      }
    }
    // A "%" that begins no known placeholder is copied like other text.
    if (!replaced) text += entry[pos++];
  }
  // The limit holds for the expanded text: 512 characters pass, 513 fail.
  if (Characters(text) > kMaxEntryChars) return false;
  *out = std::move(text);
  return true;
}
