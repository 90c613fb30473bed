// The file-name dialog of the manager's import and export commands.
#pragma once

#include <string>

class wxWindow;

namespace ui {

// The wx wildcard of filter kind 0 (string 32919, all files), 1 (32920, registry files) or
// 2 (32921, text files): "description|pattern", the Windows "*.*" becoming "*" (every
// name, with or without a dot); empty for any other kind or a missing string.
std::string BrowseFilter(int kind);

// The open (`open`) or save dialog with the path as the initial file name and the given
// title; no overwrite prompt. With a parent, its controls' values are read into its data
// first (TransferDataFromWindow) and, after OK, the path is set and the data put back into
// the controls (TransferDataToWindow). Returns true on OK; on Cancel the path stays.
bool BrowseForFile(wxWindow* parent, const std::string& title, std::string* path, bool open, int kind);

}  // namespace ui
