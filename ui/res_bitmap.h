// Bitmaps of the resource library and of files, as wx bitmaps.
#pragma once

#include <wx/bitmap.h>

#include <cstdint>
#include <filesystem>

namespace ui {

// Bitmap resource `id` of the current resource module (then the program's table); not Ok
// when no module has it or its bytes are no picture.
wxBitmap LoadResBitmap(uint32_t id);

// A bitmap file (BMP, or any picture kind wx reads); not Ok when it does not load.
wxBitmap LoadBitmapFile(const std::filesystem::path& file);

}  // namespace ui
