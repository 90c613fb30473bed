/*
 * Edits the preferred-network list with the list box itself as the working copy: each action reads
 * the rows out, changes them and shows them again. loaded_ holds the names last known to be on the
 * SIM, and the pane is modified when the rows differ from it. An apply turns the rows into slot
 * writes, kept in written_ until OnApplied merges them into the cached answer and rebuilds loaded_
 * from it. Names and network codes are matched through the document's name table, which must
 * therefore exist before the rows are filled.
 */
#include "ui/settings_prefer.h"

#include <wx/listbox.h>

#include <cstring>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "ui/dlg_add_preferred.h"
#include "ui/wx_text.h"

namespace ui {

namespace {
constexpr int32_t kFormatNumeric = 2;
}  // namespace

void SettingsPrefer::OnInitialUpdate() {
  // Stays null if the control isn't found or isn't a list box, so the methods that use list_ test
  // it first.
  list_ = dynamic_cast<wxListBox*>(FindWindow(IDC_LIST));
  SettingsView::OnInitialUpdate();
}

void SettingsPrefer::AddRetrieveRequests(CGuiDoc& doc) {
  RetrieveList().AddGetOptional(&doc.Item(GUIDOC_ITEM_PREFER_NET_SLOTS));
  RetrieveList().AddGetOptional(&doc.Item(GUIDOC_ITEM_PREFER_NET));
  RetrieveList().AddGetOptional(&doc.Item(GUIDOC_ITEM_OPERATOR_LIST));
}

void SettingsPrefer::OnRetrieveDone() {
  // The names are built before the base class goes on, because UpdateControls looks them up to
  // fill the rows.
  if (CGuiDoc* doc = Document()) doc->BuildNetworkNames();
  SettingsView::OnRetrieveDone();
}

void SettingsPrefer::UpdateControls(CGuiDoc& doc) {
  const auto* list = doc.Item(GUIDOC_ITEM_PREFER_NET).response.As<DalPreferNetPayload>();
  // Without an answer the list is shown empty and loaded_ is empty too, so the pane doesn't count
  // as modified.
  loaded_ = list ? PreferredNames(*list, doc.NetworkNames()) : std::vector<std::string>{};
  ShowRows(loaded_, {});
}

std::vector<std::string> SettingsPrefer::ListedNames() const {
  std::vector<std::string> rows;
  if (!list_) return rows;
  for (unsigned i = 0; i < list_->GetCount(); ++i) rows.push_back(FromWx(list_->GetString(i)));
  return rows;
}

std::vector<int> SettingsPrefer::SelectedRows() const {
  std::vector<int> rows;
  if (!list_) return rows;
  for (unsigned i = 0; i < list_->GetCount(); ++i)
    if (list_->IsSelected(static_cast<int>(i))) rows.push_back(static_cast<int>(i));
  return rows;
}

// Clearing the box also drops its selection, so callers collect the rows to select beforehand. Row
// numbers outside the new list are skipped. Freeze and Thaw hold back repainting while the rows
// are replaced.
void SettingsPrefer::ShowRows(const std::vector<std::string>& rows, const std::vector<int>& selected) {
  if (!list_) return;
  list_->Freeze();
  list_->Clear();
  for (const std::string& row : rows) list_->Append(ToWx(row));
  for (int row : selected)
    if (row >= 0 && static_cast<size_t>(row) < rows.size()) list_->SetSelection(row);
  list_->Thaw();
  list_->Refresh();
}

bool SettingsPrefer::IsModified(CGuiDoc&) { return ListedNames() != loaded_; }

int SettingsPrefer::Slots() const {
  CGuiDoc* doc = Document();
  if (!doc) return 0;
  CDalData& slots = doc->Item(GUIDOC_ITEM_PREFER_NET_SLOTS);
  const auto* answer = slots.response.As<DalIntPayload>();
  // An answer counts only while its item is valid. The 0 returned otherwise also disables Add,
  // since no row count is below it.
  return slots.IsValid() && answer ? answer->value : 0;
}

bool SettingsPrefer::CanDo(int controlId) const {
  if (State() != STATE_READY || !Document() || !list_) return false;
  const std::vector<int> selected = SelectedRows();
  const int count = static_cast<int>(list_->GetCount());
  // SelectedRows returns ascending rows, so front is the topmost and back the lowest. With 4 rows
  // and rows 1 and 3 selected, moving up is allowed (1 is not 0) but moving down is not (3 is the
  // last row).
  switch (controlId) {
    case IDC_ADD: return count < Slots();
    case IDC_MOVE_UP: return !selected.empty() && selected.front() != 0;
    case IDC_MOVE_DOWN: return !selected.empty() && selected.back() != count - 1;
    case IDC_REMOVE: return !selected.empty();
    default: return false;
  }
}

bool SettingsPrefer::HandlesCommand(int controlId) const {
  return controlId == IDC_ADD || controlId == IDC_MOVE_UP || controlId == IDC_MOVE_DOWN || controlId == IDC_REMOVE ||
         SettingsView::HandlesCommand(controlId);
}

bool SettingsPrefer::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId != IDC_ADD && controlId != IDC_MOVE_UP && controlId != IDC_MOVE_DOWN && controlId != IDC_REMOVE)
    return SettingsView::UpdateCommand(controlId, control);
  control->Enable(CanDo(controlId));
  return true;
}

void SettingsPrefer::OnCommand(int controlId) {
  // Tested again here because a command may arrive when its button's enabled state is out of date.
  if (!CanDo(controlId)) return;
  switch (controlId) {
    case IDC_ADD: OnAdd(); break;
    case IDC_MOVE_UP: OnMoveUp(); break;
    case IDC_MOVE_DOWN: OnMoveDown(); break;
    case IDC_REMOVE: OnRemove(); break;
    default: break;
  }
}

void SettingsPrefer::OnAdd() {
  CGuiDoc* doc = Document();
  if (!doc) return;
  DlgAddPreferred dialog(wxGetTopLevelParent(this), doc->NetworkNames());
  if (!dialog.IsOk() || dialog.DoModal() != 1) return;
  // The pane may have been replaced while the dialog ran.
  if (IsRetired()) return;
  std::vector<std::string> rows = ListedNames();
  AddPreferredNames(&rows, dialog.m_chosen, Slots());
  // The argument SelectedRows() is evaluated before ShowRows clears the box, so the earlier
  // selection is still there to be read.
  ShowRows(rows, SelectedRows());
}

void SettingsPrefer::Move(bool up) {
  std::vector<std::string> rows = ListedNames();
  std::vector<int> selected = SelectedRows();
  // The selection is passed by pointer along with the rows, so it can follow them to their new
  // places and the same move can be repeated.
  MovePreferredRows(&rows, &selected, up);
  ShowRows(rows, selected);
}

void SettingsPrefer::OnRemove() {
  std::vector<std::string> rows = ListedNames();
  // A negative result means there is no row to select next, for instance when the list is now
  // empty.
  const int next = RemovePreferredRows(&rows, SelectedRows());
  ShowRows(rows, next >= 0 ? std::vector<int>{next} : std::vector<int>{});
}

bool SettingsPrefer::AddApplyRequests(CGuiDoc& doc) {
  const auto* cached = doc.Item(GUIDOC_ITEM_PREFER_NET).response.As<DalPreferNetPayload>();
  // Kept in a member because OnApplied needs the same writes to bring the cached answer up to
  // date.
  written_ = PreferredWrites(ListedNames(), doc.NetworkNames(), cached, Slots());
  ApplyList().Clear();
  for (const PreferredWrite& w : written_) {
    CDalData& item = doc.PreferredNetWrite(w.slot);
    auto* args = item.setParams.As<DalPreferNetWriteArgs>();
    if (!args) continue;
    // The block is zeroed and at most size - 1 bytes of the code are copied, so the name stays
    // terminated. A write with an empty code leaves the name empty, and nothing of an earlier
    // write to this slot remains.
    std::memset(args, 0, sizeof *args);
    args->index = w.slot;
    args->format = kFormatNumeric;
    std::memcpy(args->operatorName, w.code.data(), std::min(w.code.size(), sizeof args->operatorName - 1));
    ApplyList().AddSet(&item);
  }
  return true;
}

void SettingsPrefer::OnApplied(CGuiDoc& doc) {
  auto* cached = doc.Item(GUIDOC_ITEM_PREFER_NET).response.As<DalPreferNetPayload>();
  if (!cached) return;
  // The cache is updated from the writes themselves, and loaded_ is then derived from the cache,
  // so IsModified compares with the list as written.
  StorePreferredWrites(written_, cached);
  loaded_ = PreferredNames(*cached, doc.NetworkNames());
}

}  // namespace ui
