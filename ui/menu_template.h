// Menus and accelerator tables of the resource library, read from their text form
// (ui/res/menus/*.mnu, ui/res/menus/*.acc); menu_builder.h makes the wx objects.
//
// Menu text form (statements as in dialog_template.h):
//   MENU                                 first line
//   POPUP "text"        ... END          a submenu; POPUPs nest
//   MENUITEM "text" id [GRAYED] [CHECKED]
//   MENUITEM SEPARATOR
// The top level holds POPUPs (a menu bar, or the submenus of a context menu); "\t" in a
// text starts its shortcut text, as on Windows.
//
// Accelerator text form:
//   ACCELERATORS                         first line
//   key id [CONTROL] [SHIFT] [ALT]
// where key is one character in quotes ("A") or a key name: F1 ... F12, DELETE, INSERT,
// RETURN, ESCAPE, TAB, BACK, HOME, END, PRIOR, NEXT, LEFT, RIGHT, UP, DOWN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct MenuItemTemplate {
  std::string text;
  int id = 0;
  bool separator = false;
  bool popup = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItemTemplate> children;  // a POPUP's items
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> popups;
};

enum : uint32_t {
  kAccelControl = 1u << 0,
  kAccelShift = 1u << 1,
  kAccelAlt = 1u << 2,
};

struct AccelTemplate {
  std::string key;  // one character, or a key name
  bool named = false;
  int id = 0;
  uint32_t modifiers = 0;
};

// False, with "line N: what" in `error`, when the text does not read whole (`out` empty).
bool ParseMenuTemplate(std::string_view text, MenuTemplate* out, std::string* error);
bool ParseAccelTemplate(std::string_view text, std::vector<AccelTemplate>* out, std::string* error);

// Resource `id` of the current resource module (then the program's table).
bool LoadMenuTemplate(uint32_t id, MenuTemplate* out, std::string* error = nullptr);
bool LoadAccelTemplate(uint32_t id, std::vector<AccelTemplate>* out, std::string* error = nullptr);

// The key names that the accelerator form knows.
bool IsAccelKeyName(std::string_view name);

}  // namespace ui
