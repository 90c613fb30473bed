/*
 * Finds a text by id and fills in the product name. ZIRAFindString walks up to three language ids
 * and asks the registry before the built-in texts for each, so an override beats the table only
 * within the same round. ZIRAGetString runs that search twice, once for the text and once for the
 * product name. The registry path and the product name both come from the side in ZIRAState(),
 * which has to be set before the first lookup that needs them.
 */
#include "install/uninstall/strings.h"

#include <string_view>

#include "install/uninstall/run_state.h"
#include "install/uninstall/strings_table.h"
#include "platform/locale.h"
#include "platform/registry.h"

namespace {

constexpr std::string_view kProductPlaceholder = "%OEM_FULL_PRODUCT_NAME%";
constexpr uint16_t kEnglishUs = 1033;

// A Windows language id keeps the primary language in its low 10 bits and the sub-language above
// them: 1033 splits into 9 and 1.
uint16_t Primary(uint16_t language) { return language & 0x3FF; }
uint16_t Sub(uint16_t language) { return language >> 10; }

// The program's name without folder and extension.
std::string ProgramStem() {
  std::string name = ZIRAState().programName;
  size_t dot = name.rfind('.');
  // A leading dot is no extension: ".exe" stays whole, while "a.b.exe" becomes "a.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::optional<std::string> ReadValue(platform::HKEY key, int id) {
  std::string text;
  // An empty value counts as no override, so the search goes on.
  if (platform::RegGetString(key, std::to_string(id).c_str(), &text) != platform::ERROR_SUCCESS || text.empty())
    return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> ZIRAFindRegistryString(int id, uint16_t language) {
  const ZIRASide* side = ZIRAState().side;
  const std::string stem = ProgramStem();
  if (!side || stem.empty()) return std::nullopt;
  const std::string primaryPath = std::string(side->ProductKey) + "\\LocalizedStrings\\" + stem + "\\" +
                                  std::to_string(Primary(language));
  platform::HKEY primary = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, primaryPath.c_str(), platform::KEY_READ, &primary) !=
      platform::ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::string> text;
  platform::HKEY sub = nullptr;
  std::string subName = std::to_string(Sub(language));
  bool opened = platform::RegOpenKeyEx(primary, subName.c_str(), platform::KEY_READ, &sub) == platform::ERROR_SUCCESS;
  // The default sub-language takes whichever sub-language the overrides were stored for.
  if (!opened && Sub(language) == 1 && platform::RegEnumKeyEx(primary, 0, &subName) == platform::ERROR_SUCCESS)
    opened = platform::RegOpenKeyEx(primary, subName.c_str(), platform::KEY_READ, &sub) == platform::ERROR_SUCCESS;
  if (opened) {
    text = ReadValue(sub, id);
    platform::RegCloseKey(sub);
  }
  platform::RegCloseKey(primary);
  return text;
}

std::optional<std::string> ZIRAFindResourceString(int id, uint16_t language) {
  if (id == ZIRA_STR_PRODUCT_NAME) {
    const ZIRASide* side = ZIRAState().side;
    // The side's name exists for 1033 only, so on other systems it is found in the last round.
    if (language != kEnglishUs || !side || !side->ProductName || !*side->ProductName) return std::nullopt;
    return std::string(side->ProductName);
  }
  // A language's default sub-language also finds the table's entry for the primary
  // language alone; any other sub-language only its exact entry.
  const char* text = ZIRATableText(language, id);
  // 1031 has no entry of its own and falls back to 7, German.
  if (!text && Sub(language) == 1) text = ZIRATableText(Primary(language), id);
  if (!text || !*text) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> ZIRAFindString(int id) {
  const uint16_t language = platform::UserLanguageId();
  const uint16_t primaryDefault = static_cast<uint16_t>(Primary(language) | 0x400);
  // For 2055 the rounds are 2055, 1031 and 1033.
  for (uint16_t l : {language, primaryDefault, kEnglishUs}) {
    if (std::optional<std::string> text = ZIRAFindRegistryString(id, l)) return text;
    if (std::optional<std::string> text = ZIRAFindResourceString(id, l)) return text;
  }
  return std::nullopt;
}

std::string ZIRAReplaceProductName(const std::string& text, const std::string& productName) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    // The search resumes behind the placeholder in the source text, so a placeholder inside
    // productName is not expanded again and cannot loop.
    size_t at = text.find(kProductPlaceholder, pos);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos).append(productName);
    pos = at + kProductPlaceholder.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

std::optional<std::string> ZIRAGetString(int id) {
  std::optional<std::string> text = ZIRAFindString(id);
  if (!text) return std::nullopt;
  std::optional<std::string> product = ZIRAFindString(ZIRA_STR_PRODUCT_NAME);
  if (!product) return text;
  return ZIRAReplaceProductName(*text, *product);
}
