// The status view's pictures from the resource library: icons, and the strips cut into
// image lists. White (RGB 255, 255, 255) is their mask colour.
#pragma once

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <cstdint>

namespace ui {

// Icon resource `id` of the current resource module (then the program's table), with
// white as its transparent colour; not Ok when no module has it or it is no picture.
wxBitmap LoadResIcon(uint32_t id);

// Fills `list` (re-created at `width` by `height`) with the pictures of bitmap resource
// `id`, cut from left to right; each is cropped to the list's height. A missing or broken
// strip leaves the list empty. The count of pictures added.
int LoadPictureStrip(wxImageList& list, uint32_t id, int width, int height);
// The same with another mask colour.
int LoadPictureStrip(wxImageList& list, uint32_t id, int width, int height, const wxColour& mask);

}  // namespace ui
