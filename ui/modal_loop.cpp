/*
 * Keeps a stack of the dialogs running modally, a depth counter and a list of postponed closes,
 * all shared by the whole process. RunModal pushes a dialog, blocks in ShowModal, then pops it and
 * takes up a close that was waiting for the dialog below. A forced close is always queued to the
 * event loop first, and DeliverClose decides there whether it can happen now or must wait.
 */
#include "ui/modal_loop.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "document/gui_doc_ui.h"

namespace ui {

namespace {

int g_depth = 0;

std::vector<wxDialog*>& Registry() {
  static std::vector<wxDialog*> dialogs;
  return dialogs;
}

// Modal dialogs whose forced close waits until they are innermost.
std::vector<wxDialog*>& PendingCloses() {
  static std::vector<wxDialog*> dialogs;
  return dialogs;
}

bool Contains(const std::vector<wxDialog*>& list, wxDialog* dialog) {
  return std::find(list.begin(), list.end(), dialog) != list.end();
}

void Erase(std::vector<wxDialog*>& list, wxDialog* dialog) {
  list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
}

// Compares addresses without dereferencing the pointer, so it can be asked about a dialog that was
// destroyed while its close was queued.
bool IsLiveTopLevel(wxDialog* dialog) {
  for (wxWindow* w : wxTopLevelWindows) {
    if (w == dialog) return true;
  }
  return false;
}

void CloseNow(wxDialog* dialog) {
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog->GetId());
  close.SetEventObject(dialog);
  close.SetCanVeto(false);
  dialog->GetEventHandler()->ProcessEvent(close);
}

// Runs from the event loop: closes the dialog when it may be closed now.
void DeliverClose(wxDialog* dialog) {
  auto& open = Registry();
  if (Contains(open, dialog)) {
    if (open.back() != dialog) {
      // Not innermost: parked once, however often it is asked for, until RunModal finds this
      // dialog on top again.
      if (!Contains(PendingCloses(), dialog)) PendingCloses().push_back(dialog);
      return;
    }
    Erase(PendingCloses(), dialog);
    CloseNow(dialog);
    return;
  }
  // Outside the modal list the pointer may be stale, so the live check has to come before IsShown.
  if (IsLiveTopLevel(dialog) && dialog->IsShown()) CloseNow(dialog);
}

void Defer(wxDialog* dialog) {
  if (wxTheApp) wxTheApp->CallAfter([dialog] { DeliverClose(dialog); });
}

}  // namespace

void RequestForcedClose(wxDialog* dialog) { Defer(dialog); }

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
  // Removed before the check below, so that back() is then the dialog underneath. Dropping the
  // pending entry as well keeps no pointer to a dialog that has ended.
  Erase(Registry(), &dialog);
  Erase(PendingCloses(), &dialog);
  // The dialog below may have been asked to close while this one was open.
  if (!Registry().empty() && Contains(PendingCloses(), Registry().back())) Defer(Registry().back());
  return ToWindowsResult(result);
}

}  // namespace ui
