#include "install/uninstall/strings.h"

#include <string_view>

#include "install/uninstall/run_state.h"

namespace {

constexpr std::string_view kProductPlaceholder = "%OEM_FULL_PRODUCT_NAME%";

// The English (United States) table.
const char* EnglishText(int id) {
  switch (id) {
    case 1: return "Confirm Removal";
    case 2: return "This will remove the %OEM_FULL_PRODUCT_NAME% from your computer. Continue?";
    case 3: return "Removing the %OEM_FULL_PRODUCT_NAME%";
    case 4: return "You must have administrator privileges to remove the %OEM_FULL_PRODUCT_NAME%.";
    case 5: return "Removing devices... (please wait)";
    case 6: return "Removing devices and services...";
    case 7: return "Stopping support applications...";
    case 8: return "Removing the %OEM_FULL_PRODUCT_NAME% configuration...";
    case 9: return "Removing the %OEM_FULL_PRODUCT_NAME% files...";
    case 10: return "Removing the %OEM_FULL_PRODUCT_NAME% uninstall information...";
    case 11: return "Removing the %OEM_FULL_PRODUCT_NAME% registry keys...";
    case 12: return "Finished removal!";
    case 13: return "Uninstall Error";
    case 14: return "The removal of %OEM_FULL_PRODUCT_NAME% cannot continue due to error code";
    case 15: return "Uninstall needs to restart your system to complete";
    case 16: return "Restart Windows";
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::string> ZIRAFindString(int id) {
  if (id == ZIRA_STR_PRODUCT_NAME) {
    const char* name = ZIRAState().side ? ZIRAState().side->ProductName : nullptr;
    if (!name || !*name) return std::nullopt;
    return std::string(name);
  }
  const char* text = EnglishText(id);
  if (!text || !*text) return std::nullopt;
  return std::string(text);
}

std::string ZIRAReplaceProductName(const std::string& text, const std::string& productName) {
  std::string out;
  size_t pos = 0;
  for (;;) {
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
