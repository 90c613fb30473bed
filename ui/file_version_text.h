// The program's file version as the About box, the splash window and the Information
// dialog show it.
#pragma once

#include <string>

namespace ui {

// The version record of GetFileVersionFixed (the resource library's, else the program's)
// as "a.b.c.d": the high and low word of the most significant half, then of the least
// significant half.
std::string FileVersionText();

}  // namespace ui
