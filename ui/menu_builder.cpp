/*
 * Turns parsed menu and accelerator templates into wx menus, menu bars and accelerator tables.
 * BuildMenu and AddItems call each other, so a popup's tree is built depth first and a submenu is
 * filled before its parent takes it. The Load functions read a template by resource id and pass it
 * to the Build functions; a failed read gives null or an empty table.
 */
#include "ui/menu_builder.h"

#include <map>
#include <string_view>

#include "ui/command_ids.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

// A quoted key gives its character's code, so "A" becomes 65; the unsigned cast keeps a byte above
// 127 from turning negative. A named key missing from this map gives 0, so a name added to
// kKeyNames in menu_template.cpp needs a row here too.
int KeyCode(const AccelTemplate& a) {
  if (!a.named) return static_cast<unsigned char>(a.key[0]);
  static const std::map<std::string_view, int> keys = {
      {"F1", WXK_F1},         {"F2", WXK_F2},         {"F3", WXK_F3},          {"F4", WXK_F4},
      {"F5", WXK_F5},         {"F6", WXK_F6},         {"F7", WXK_F7},          {"F8", WXK_F8},
      {"F9", WXK_F9},         {"F10", WXK_F10},       {"F11", WXK_F11},        {"F12", WXK_F12},
      {"DELETE", WXK_DELETE}, {"INSERT", WXK_INSERT}, {"RETURN", WXK_RETURN},  {"ESCAPE", WXK_ESCAPE},
      {"TAB", WXK_TAB},       {"BACK", WXK_BACK},     {"HOME", WXK_HOME},      {"END", WXK_END},
      {"PRIOR", WXK_PAGEUP},  {"NEXT", WXK_PAGEDOWN}, {"LEFT", WXK_LEFT},      {"RIGHT", WXK_RIGHT},
      {"UP", WXK_UP},         {"DOWN", WXK_DOWN},
  };
  auto it = keys.find(a.key);
  return it == keys.end() ? 0 : it->second;
}

void AddItems(wxMenu* menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& item : items) {
    if (item.separator) {
      menu->AppendSeparator();
    } else if (item.popup) {
      // The parent menu owns the submenu from here on.
      menu->AppendSubMenu(BuildMenu(item), ToWx(item.text));
    } else {
      const int id = ToWxCommandId(item.id);
      // wx fixes an item's kind when it is appended, and only a checkable item can carry the mark
      // set below.
      wxMenuItem* added = item.checked ? menu->AppendCheckItem(id, ToWx(item.text)) : menu->Append(id, ToWx(item.text));
      if (item.checked) added->Check(true);
      if (item.grayed) added->Enable(false);
    }
  }
}

}  // namespace

// Uses only the popup's children; its text is the title that the caller gives to the parent menu
// or bar.
wxMenu* BuildMenu(const MenuItemTemplate& popup) {
  auto* menu = new wxMenu;
  AddItems(menu, popup.children);
  return menu;
}

wxMenuBar* BuildMenuBar(const MenuTemplate& t) {
  auto* bar = new wxMenuBar;
  for (const MenuItemTemplate& popup : t.popups) bar->Append(BuildMenu(popup), ToWx(popup.text));
  return bar;
}

wxMenu* LoadPopupMenu(uint32_t id, size_t index) {
  MenuTemplate t;
  // The index is tested only after a successful load, and before it reaches into `popups`.
  if (!LoadMenuTemplate(id, &t) || index >= t.popups.size()) return nullptr;
  return BuildMenu(t.popups[index]);
}

wxAcceleratorTable BuildAcceleratorTable(const std::vector<AccelTemplate>& entries) {
  std::vector<wxAcceleratorEntry> list;
  for (const AccelTemplate& a : entries) {
    int flags = wxACCEL_NORMAL;
    if (a.modifiers & kAccelControl) flags |= wxACCEL_CTRL;
    if (a.modifiers & kAccelShift) flags |= wxACCEL_SHIFT;
    if (a.modifiers & kAccelAlt) flags |= wxACCEL_ALT;
    list.emplace_back(flags, KeyCode(a), ToWxCommandId(a.id));
  }
  // The table keeps its own copy of the entries, so the local list may go.
  return wxAcceleratorTable(static_cast<int>(list.size()), list.data());
}

wxAcceleratorTable LoadAcceleratorTable(uint32_t id) {
  std::vector<AccelTemplate> entries;
  if (!LoadAccelTemplate(id, &entries)) return wxAcceleratorTable();
  return BuildAcceleratorTable(entries);
}

}  // namespace ui
