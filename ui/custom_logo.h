// The custom logos of the About box and the splash window: bitmap files under "Logos" in
// the current folder that take the place of the template's picture.
#pragma once

#include <wx/bitmap.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace ui {

// The first of `names` (Windows relative paths such as "Logos\\AboutLogo.bmp", matched
// without case under `folder`) that loads as a bitmap; `trace` is traced when one did.
// Not Ok when none loads.
wxBitmap LoadCustomLogo(const std::filesystem::path& folder, std::initializer_list<std::string_view> names,
                        const char* trace);

}  // namespace ui
