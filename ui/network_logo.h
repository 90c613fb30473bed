// Operator logos: bitmaps named for the operator in the Logos folder beside the program.
#pragma once

#include <wx/bitmap.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// The files that may stand for an operator name in `folder`, in the order they are tried
// (the first that loads is the logo): name + ".bmp", then the name
// with every " " removed, then also every "-", "_", ".", "!" and "&" in that order, each
// removal tried in turn; a file name is matched without regard to case (an exact match
// first). A name holding "/", "\", "..", a control character or broken UTF-8 finds
// nothing.
std::vector<std::filesystem::path> NetworkLogoFiles(const std::filesystem::path& folder, const std::string& name);

// The logo of an operator from the program folder's "Logos" (NetworkLogoFiles), traced
// "Loaded network logo: %s" with its path; not Ok when no variant exists and loads.
wxBitmap LoadNetworkLogo(const std::string& name);

}  // namespace ui
