// Icons of the resource modules as wx icons, at the size asked for.
#pragma once

#include <wx/icon.h>

#include <cstdint>

namespace ui {

// Icon resource `id` of the current resource module (then the program's table), scaled to
// `size` x `size` pixels; not Ok when no module has it or its bytes are no picture.
wxIcon LoadResIcon(uint32_t id, int size);
// The same from the program's own table only.
wxIcon LoadProgramIcon(uint32_t id, int size);

}  // namespace ui
