/*
 * Finds a bitmap for an operator name by trying ever more stripped spellings of it as file names.
 * LoadNetworkLogo walks the candidates from NetworkLogoFiles and stops at the first that loads, so
 * a damaged file does not hide a later match.
 */
#include "ui/network_logo.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "common/debug_trace.h"
#include "platform/case_fold.h"
#include "platform/folders.h"
#include "ui/display_text.h"
#include "ui/res_bitmap.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// The names tried, in order.
std::vector<std::string> Variants(const std::string& name) {
  std::vector<std::string> out{name};
  std::string current = name;
  for (char c : {' ', '-', '_', '.', '!', '&'}) {
    // Removals accumulate: "A-B C" gives "A-BC" after the space and "ABC" after the hyphen. A
    // character that does not occur just repeats the previous spelling.
    std::erase(current, c);
    out.push_back(current);
  }
  return out;
}

std::optional<fs::path> FindFile(const fs::path& folder, const std::string& fileName) {
  std::error_code ec;
  const fs::path exact = folder / fileName;
  if (fs::is_regular_file(exact, ec)) return exact;
  // The error code ends the scan, so an unreadable folder yields no match instead of an exception.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (platform::EqualsNoCase(it->path().filename().string(), fileName) && it->is_regular_file(ec)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> NetworkLogoFiles(const fs::path& folder, const std::string& name) {
  std::vector<fs::path> files;
  if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos ||
      name.find('\0') != std::string::npos || !IsDisplayableText(name)) {
    return files;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const std::string& variant : Variants(name)) {
    // A name made only of removed characters, such as "-", shrinks to nothing and would otherwise
    // look for a file called ".bmp".
    if (variant.empty()) continue;
    auto found = FindFile(folder, variant + ".bmp");
    // Repeated spellings find the same file again; it is listed once, at its earliest place.
    if (found && std::find(files.begin(), files.end(), *found) == files.end()) files.push_back(*found);
  }
  return files;
}

wxBitmap LoadNetworkLogo(const std::string& name) {
  for (const fs::path& file : NetworkLogoFiles(platform::ProgramFolder() / "Logos", name)) {
    wxBitmap bitmap = LoadBitmapFile(file);
    if (bitmap.IsOk()) {
      DebugTrace("Loaded network logo: %s", file.string().c_str());
      return bitmap;
    }
  }
  return wxBitmap();
}

}  // namespace ui
