// UTF-8 texts of the lower layers to and from wx strings.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

namespace ui {

inline wxString ToWx(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
inline std::string FromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return std::string(utf8.data(), utf8.length());
}

}  // namespace ui
