/*
 * Decodes picture data from a resource or a file through wxImage and turns it into a wxBitmap.
 * Each step that fails returns a default-constructed bitmap, so callers learn of trouble only
 * through IsOk().
 */
#include "ui/res_bitmap.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <system_error>

#include "platform/resources.h"

namespace ui {

wxBitmap LoadResBitmap(uint32_t id) {
  std::string_view data;
  if (!platform::FindResData(platform::ResKind::kBitmap, id, &data) || data.empty()) return wxBitmap();
  wxMemoryInputStream in(data.data(), data.size());
  wxLogNull quiet;  // a broken picture is reported by the result, not by a log window
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY)) return wxBitmap();
  return wxBitmap(image);
}

wxBitmap LoadBitmapFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code form turns a failed file query into false where the plain form would throw.
  if (!std::filesystem::is_regular_file(file, ec)) return wxBitmap();
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_ANY)) return wxBitmap();
  return wxBitmap(image);
}

}  // namespace ui
