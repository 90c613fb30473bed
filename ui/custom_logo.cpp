/*
 * Tries the candidate files in the given order and returns the first that decodes; a name that
 * does not resolve or load just passes the turn on.
 */
#include "ui/custom_logo.h"

#include "common/debug_trace.h"
#include "platform/path.h"
#include "ui/res_bitmap.h"

namespace ui {

wxBitmap LoadCustomLogo(const std::filesystem::path& folder, std::initializer_list<std::string_view> names,
                        const char* trace) {
  for (std::string_view name : names) {
    const auto file = platform::JoinRelative(folder, name);
    if (!file) continue;
    wxBitmap bitmap = LoadBitmapFile(*file);
    if (!bitmap.IsOk()) continue;
    DebugTrace("%s", trace);
    return bitmap;
  }
  return wxBitmap();
}

}  // namespace ui
