#include "ui/dlg_cell_broadcast.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <deque>

#include "common/debug_trace.h"
#include "document/gui_doc_ui.h"
#include "ui/modeless_dialog.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

// The open windows, oldest first.
std::deque<DlgCellBroadcast*>& OpenWindows() {
  static std::deque<DlgCellBroadcast*> windows;
  return windows;
}

}  // namespace

DlgCellBroadcast::DlgCellBroadcast(wxWindow* parent) : DlgBase(kTemplateId) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgCellBroadcast: %s", error.c_str());
    return;
  }
  MakeSelfDeleting(this, IDOK);
  BindOwnButton(this, IDOK, [this] { Destroy(); });
  OpenWindows().push_back(this);
}

namespace {

void Forget(DlgCellBroadcast* window) {
  auto& open = OpenWindows();
  open.erase(std::remove(open.begin(), open.end(), window), open.end());
}

}  // namespace

DlgCellBroadcast::~DlgCellBroadcast() { Forget(this); }

bool DlgCellBroadcast::Destroy() {
  Forget(this);
  return DlgBase::Destroy();
}

void DlgCellBroadcast::SetChannel(int channel) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_CHANNEL))) edit->ChangeValue(wxString::Format("%d", channel));
}

void DlgCellBroadcast::SetText(const std::string& text) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_TEXT))) edit->ChangeValue(ToWx(text));
}

DlgCellBroadcast* ShowCellBroadcast(wxWindow* parent, int channel, const std::string& text) {
  auto& open = OpenWindows();
  DlgCellBroadcast* window = nullptr;
  if (open.size() >= kMaxCellBroadcastWindows) {
    window = open.front();
    open.pop_front();
    open.push_back(window);
    DebugTrace("DlgCellBroadcast: %zu windows open, the oldest shows the new page\n", open.size());
  } else {
    window = new DlgCellBroadcast(parent);
    if (!window->IsOk()) {
      window->Destroy();
      return nullptr;
    }
  }
  window->SetChannel(channel);
  window->SetText(text);
  window->Show();
  window->Raise();
  if (wxWindow* ok = window->FindWindow(IDOK)) ok->SetFocus();
  return window;
}

size_t OpenCellBroadcastWindows() { return OpenWindows().size(); }

}  // namespace ui
