/*
 * Builds a wildcard from a string resource and runs the modal file dialog, moving the path between
 * it and the parent's data.
 */
#include "ui/browse_file.h"

#include <wx/filedlg.h>

#include <vector>

#include "common/res_util.h"
#include "document/gui_doc_ui.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace ui {

std::string BrowseFilter(int kind) {
  if (kind < 0 || kind > 2) return std::string();
  std::vector<std::string> list;
  LoadStringList(32919 + static_cast<uint32_t>(kind), &list);
  if (list.size() < 2) return std::string();
  std::string pattern = list[1] == "*.*" ? "*" : list[1];
  return list[0] + "|" + pattern;
}

bool BrowseForFile(wxWindow* parent, const std::string& title, std::string* path, bool open, int kind) {
  // If path points to data bound to the parent's controls, this makes the dialog start from what
  // they show now, not from an older value.
  if (parent) parent->TransferDataFromWindow();
  const long style = open ? wxFD_OPEN : wxFD_SAVE;
  wxFileDialog dialog(parent, ToWx(title), wxString(), ToWx(*path), ToWx(BrowseFilter(kind)), style);
  if (RunModal(dialog) != IDOK) return false;
  *path = FromWx(dialog.GetPath());
  if (parent) parent->TransferDataToWindow();
  return true;
}

}  // namespace ui
