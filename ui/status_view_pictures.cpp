/*
 * Turns picture resources into wx bitmaps and image lists. Both loaders go through LoadResImage,
 * which finds the bytes, decodes them from memory and sets a colour mask when the picture has no
 * alpha. The strip loader then cuts one wide picture into equal cells and counts those the list
 * accepted.
 */
#include "ui/status_view_pictures.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string_view>

#include "platform/resources.h"

namespace ui {

namespace {

const wxColour kMaskColour(255, 255, 255);

// The picture of a resource, with the mask colour set; not Ok when it does not load.
wxImage LoadResImage(platform::ResKind kind, uint32_t id, const wxColour& mask = kMaskColour) {
  std::string_view data;
  if (!platform::FindResData(kind, id, &data) || data.empty()) return wxImage();
  wxMemoryInputStream in(data.data(), data.size());
  // While this object lives wx logs nothing, so a resource that is no picture shows the user no
  // error.
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY)) return wxImage();
  if (!image.HasAlpha()) image.SetMaskColour(mask.Red(), mask.Green(), mask.Blue());
  return image;
}

}  // namespace

wxBitmap LoadResIcon(uint32_t id) {
  const wxImage image = LoadResImage(platform::ResKind::kIcon, id);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

int LoadPictureStrip(wxImageList& list, uint32_t id, int width, int height) {
  return LoadPictureStrip(list, id, width, height, kMaskColour);
}

int LoadPictureStrip(wxImageList& list, uint32_t id, int width, int height, const wxColour& mask) {
  list.Create(width, height, true, 6);
  const wxImage strip = LoadResImage(platform::ResKind::kBitmap, id, mask);
  if (!strip.IsOk() || strip.GetWidth() < width) return 0;
  const int cropped = strip.GetHeight() < height ? strip.GetHeight() : height;
  int added = 0;
  // Only whole cells are cut, and width must be above zero for x to advance. A strip 100 wide at
  // width 48 gives cells at 0 and 48; the last 4 columns are dropped.
  for (int x = 0; x + width <= strip.GetWidth(); x += width) {
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), mask.Red(), mask.Green(), mask.Blue());
    picture.Paste(strip.GetSubImage(wxRect(x, 0, width, cropped)), 0, 0);
    picture.SetMaskColour(mask.Red(), mask.Green(), mask.Blue());
    if (list.Add(wxBitmap(picture)) >= 0) ++added;
  }
  return added;
}

}  // namespace ui
