/*
 * Looks up icon bytes, either with the module fallback or in the program's table alone, and passes
 * them to one shared decoder that scales and converts them. A failed lookup or decode gives an
 * empty wxIcon.
 */
#include "ui/res_icon.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string_view>

#include "platform/resources.h"

namespace ui {

namespace {

wxIcon IconFromBytes(std::string_view data, int size) {
  if (data.empty() || size <= 0) return wxIcon();
  // wxImage decodes only formats with a registered handler. The check avoids registering one
  // twice, and wxImage owns the handler once added.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
  wxMemoryInputStream in(data.data(), data.size());
  wxLogNull quiet;  // a broken picture is reported by the result, not by a log window
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY)) return wxIcon();
  // Both sides are forced to size, so a 32 x 16 picture asked for at 16 is squeezed to 16 x 16.
  if (image.GetWidth() != size || image.GetHeight() != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

}  // namespace

wxIcon LoadResIcon(uint32_t id, int size) {
  std::string_view data;
  if (!platform::FindResData(platform::ResKind::kIcon, id, &data)) return wxIcon();
  return IconFromBytes(data, size);
}

wxIcon LoadProgramIcon(uint32_t id, int size) {
  std::string_view data;
  if (!platform::FindResDataIn(platform::ProgramResourceModule(), platform::ResKind::kIcon, id, &data))
    return wxIcon();
  return IconFromBytes(data, size);
}

}  // namespace ui
