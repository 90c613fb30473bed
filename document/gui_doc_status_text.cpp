// The status line's text and the last message: set outright, from a string list or from a
// string, shown in the line or in a box.
#include <vector>

#include "common/res_util.h"
#include "document/gui_doc.h"

void CGuiDoc::SetStatusMessage(const std::string& text, bool box) {
  if (!text.empty()) lastMessage_ = text;
  if (box) {
    statusText_.clear();
    ui_.MessageBoxText(text, std::string(), MB_ICONEXCLAMATION);
    return;
  }
  statusText_ = text.substr(0, text.find_first_of("\r\n"));
}

void CGuiDoc::SetStatusFromList(uint32_t listId, int index, bool box) {
  std::vector<std::string> list;
  LoadStringList(listId, &list);
  const bool inList = index >= 0 && static_cast<size_t>(index) < list.size();
  SetStatusMessage(inList ? list[static_cast<size_t>(index)] : std::string(), box);
}

void CGuiDoc::SetStatusFromResource(uint32_t stringId, bool box) { SetStatusMessage(LoadResString(stringId), box); }
