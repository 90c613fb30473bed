// wx menus and accelerator tables from the resource library's templates (menu_template.h).
// Items and entries carry the commands' wx ids (command_ids.h: ToWxCommandId).
#pragma once

#include <wx/accel.h>
#include <wx/menu.h>

#include <cstdint>

#include "ui/menu_template.h"

namespace ui {

// One wx menu of a POPUP's items (submenus nested); the caller owns it.
wxMenu* BuildMenu(const MenuItemTemplate& popup);
// A menu bar with one top-level entry per POPUP; the caller owns it.
wxMenuBar* BuildMenuBar(const MenuTemplate& t);
// Submenu `index` of menu `id` of the resource library (a context menu: the third submenu
// of menu 130 is index 2); null when the menu or the submenu is missing.
wxMenu* LoadPopupMenu(uint32_t id, size_t index);

wxAcceleratorTable BuildAcceleratorTable(const std::vector<AccelTemplate>& entries);
// Accelerator table `id` of the resource library; not Ok when it is missing.
wxAcceleratorTable LoadAcceleratorTable(uint32_t id);

}  // namespace ui
