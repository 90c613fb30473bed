#include "ui/modal_loop.h"

#include <algorithm>

#include "document/gui_doc_ui.h"

namespace ui {

namespace {

int g_depth = 0;

std::vector<wxDialog*>& Registry() {
  static std::vector<wxDialog*> dialogs;
  return dialogs;
}

}  // namespace

ModalLoopScope::ModalLoopScope() { ++g_depth; }
ModalLoopScope::~ModalLoopScope() { --g_depth; }

int ModalLoopDepth() { return g_depth; }

const std::vector<wxDialog*>& OpenModalDialogs() { return Registry(); }

int ToWindowsResult(int wxResult) {
  switch (wxResult) {
    case wxID_OK:
      return IDOK;
    case wxID_CANCEL:
      return IDCANCEL;
    case wxID_YES:
      return IDYES;
    case wxID_NO:
      return IDNO;
    default:
      return wxResult;
  }
}

int RunModal(wxDialog& dialog) {
  ModalLoopScope scope;
  Registry().push_back(&dialog);
  const int result = dialog.ShowModal();
  auto& dialogs = Registry();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), &dialog), dialogs.end());
  return ToWindowsResult(result);
}

}  // namespace ui
