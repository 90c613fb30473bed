// The removal tool's own texts: ids 1 to 16 in 20 languages and 25 (the product's full
// name, the side's) in English (United States), each of which the registry can override.
//
// A lookup takes, in this order, the first text found: the registry override for the
// user's language, the table in that language, the override for its primary language with
// the default sub-language, the table in that one, the override for 1033, the table in
// 1033. Overrides live under HKEY_LOCAL_MACHINE\<product key>\LocalizedStrings\<program
// name without extension>\<primary language>\<sub-language> (decimal numbers), one value
// per string id in decimal; when the sub-language key is missing and sub-language 1 is asked
// for, the primary language's first sub-key serves. Texts are data: no lookup result is
// ever used as a format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum ZIRAStringId : int {
  ZIRA_STR_CONFIRM_CAPTION = 1,   // "Confirm Removal"
  ZIRA_STR_CONFIRM_TEXT = 2,
  ZIRA_STR_PROGRESS_TITLE = 3,
  ZIRA_STR_NOT_ADMIN = 4,
  ZIRA_STR_REMOVING_DEVICES_WAIT = 5,
  ZIRA_STR_REMOVING_DEVICES = 6,
  ZIRA_STR_STOPPING_APPLETS = 7,
  ZIRA_STR_REMOVING_CONFIGURATION = 8,
  ZIRA_STR_REMOVING_FILES = 9,
  ZIRA_STR_REMOVING_UNINSTALL_INFO = 10,
  ZIRA_STR_REMOVING_KEYS = 11,
  ZIRA_STR_FINISHED = 12,
  ZIRA_STR_ERROR_CAPTION = 13,    // "Uninstall Error"
  ZIRA_STR_ERROR_TEXT = 14,
  ZIRA_STR_RESTART_TEXT = 15,
  ZIRA_STR_RESTART_CAPTION = 16,
  ZIRA_STR_PRODUCT_NAME = 25,
};

// The text with the product name put in; nullopt when the text is missing.
std::optional<std::string> ZIRAGetString(int id);
// The same text (text is UTF-8 here, so the 16-bit form is the same call).
inline std::optional<std::string> ZIRAGetStringW(int id) { return ZIRAGetString(id); }

// The text as found, without the product name put in; nullopt when missing.
std::optional<std::string> ZIRAFindString(int id);
// The registry override of `id` for a Windows language id; nullopt when there is none.
std::optional<std::string> ZIRAFindRegistryString(int id, uint16_t language);
// The table's text of `id` for a Windows language id: the exact language; for a default
// sub-language also the table's entry for the primary language alone; nullopt when
// missing or empty.
std::optional<std::string> ZIRAFindResourceString(int id, uint16_t language);
// Every "%OEM_FULL_PRODUCT_NAME%" of the text replaced by `productName`; other "%" texts
// stay as they are.
std::string ZIRAReplaceProductName(const std::string& text, const std::string& productName);
