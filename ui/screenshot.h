// Screenshots for the GUI tests: what a window shows on the (virtual) display, saved as a
// PNG file, so a person can look at what a test saw.
#pragma once

#include <wx/window.h>

#include <filesystem>

namespace ui {

// Shows the window when it is hidden, lets it draw, and saves the screen area of its
// window (with no window manager, as under Xvfb, a frame has no border) as PNG to `file`, making the folder.
// The screen is read from the X server itself (the toolkit's own screen reads keep their
// first picture). False when the area is empty, the display does not open or the file does
// not write.
bool SaveWindowScreenshot(wxWindow* window, const std::filesystem::path& file);

}  // namespace ui
