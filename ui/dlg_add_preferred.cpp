#include "ui/dlg_add_preferred.h"

#include <wx/listbox.h>

#include "common/debug_trace.h"
#include "document/network_names.h"
#include "ui/wx_text.h"

namespace ui {

namespace {
bool StartsWithControl(const std::string& name) {
  if (name.empty()) return false;
  const auto c = static_cast<unsigned char>(name[0]);
  return c < 32 || c == 127;
}
}  // namespace

std::string ShownNetworkName(const std::string& name) { return StartsWithControl(name) ? " " + name : name; }

// Only the blank that the list put in front goes: a name of the table that starts with a
// blank of its own keeps it, so it still finds its code.
std::string NetworkNameOfRow(const std::string& shown) {
  if (shown.size() > 1 && shown[0] == ' ' && StartsWithControl(shown.substr(1))) return shown.substr(1);
  return shown;
}

DlgAddPreferred::DlgAddPreferred(wxWindow* parent, const CNetworkNames& names)
    : DlgBase(kTemplateId), names_(names) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) DebugTrace("DlgAddPreferred: %s", error.c_str());
}

void DlgAddPreferred::OnInitDialog() {
  auto* list = dynamic_cast<wxListBox*>(FindWindow(IDC_NAMES));
  if (!list) return;
  list->Freeze();
  for (int i = 0; i < names_.GetCount(); ++i) list->Append(ToWx(ShownNetworkName(names_.GetName(i))));
  list->Thaw();
}

bool DlgAddPreferred::TransferDataFromWindow() {
  m_chosen.clear();
  auto* list = dynamic_cast<wxListBox*>(FindWindow(IDC_NAMES));
  if (!list) return true;
  for (unsigned i = 0; i < list->GetCount(); ++i)
    if (list->IsSelected(static_cast<int>(i))) m_chosen.push_back(NetworkNameOfRow(FromWx(list->GetString(i))));
  return true;
}

}  // namespace ui
