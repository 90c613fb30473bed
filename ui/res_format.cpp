/*
 * Expands numbered placeholders in a single left-to-right pass, for plain texts and for strings
 * that name the configuration.
 */
#include "ui/res_format.h"

#include <vector>

#include "common/modem_config.h"
#include "common/res_util.h"

namespace ui {

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' in last place has no partner and is copied as it is.
    if (text[i] == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next >= '1' && next <= '9') {
        const size_t n = static_cast<size_t>(next - '1');
        // With two arguments "%3" gives n = 2 and adds nothing, yet its digit is skipped.
        if (n < list.size()) out += list[n];
        ++i;
        continue;
      }
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string LoadConfigString(const CModemConfig& config, uint32_t id) {
  return FillPlaceholders(LoadResString(id), {config.Name, config.OEM});
}

}  // namespace ui
