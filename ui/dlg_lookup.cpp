#include "ui/dlg_lookup.h"

#include <set>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "ui/wx_text.h"

namespace ui {

DlgLookup::DlgLookup(wxWindow* parent, CGuiDoc& doc) : DlgBase(kTemplateId), doc_(doc) {
  doc_.SetLookupDialog(this);
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgLookup: %s", error.c_str());
    return;
  }
  Bind(wxEVT_LIST_COL_CLICK, &DlgLookup::OnColumnClick, this, IDC_LIST);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, &DlgLookup::OnDblClk, this, IDC_LIST);
}

DlgLookup::~DlgLookup() {
  if (doc_.GetLookupDialog() == this) doc_.SetLookupDialog(nullptr);
}

wxListCtrl* DlgLookup::List() const { return dynamic_cast<wxListCtrl*>(FindWindow(IDC_LIST)); }

void DlgLookup::OnInitDialog() {
  wxListCtrl* list = List();
  if (!list) return;
  std::vector<std::string> titles;
  LoadStringList(kColumnsId, &titles);
  titles.resize(2);
  const int half = list->GetClientSize().x / 2;
  list->InsertColumn(0, ToWx(titles[0]), wxLIST_FORMAT_LEFT, half);
  list->InsertColumn(1, ToWx(titles[1]), wxLIST_FORMAT_LEFT, half);
  // Report lists select whole rows and keep showing the selection.
  list->SetSingleStyle(wxLC_SINGLE_SEL, !m_multipleSelection);
  FillList();
}

void DlgLookup::FillList() {
  wxListCtrl* list = List();
  // Before the dialog opens its list has no columns yet; it fills itself when it opens.
  if (!list || list->GetColumnCount() < 2) return;
  std::set<std::string> chosen;
  for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    chosen.insert(rows_[list->GetItemData(item)].name);
  list->DeleteAllItems();

  const bool simRead = doc_.GetPhonebookEntriesState() == SMS_REQ_DONE;
  if (!simRead) doc_.RequestPhonebookEntries();
  rows_ = LookupRows(simRead ? doc_.SimPhoneBook() : nullptr, doc_.FilePhoneBook());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const long item = list->InsertItem(static_cast<long>(i), ToWx(rows_[i].name));
    list->SetItem(item, 1, ToWx(rows_[i].number));
    list->SetItemData(item, static_cast<long>(i));
  }
  wxWindow* ok = FindWindow(IDOK);
  if (rows_.empty()) {
    if (ok) ok->Enable(false);
    return;
  }
  if (ok) ok->Enable(true);
  sortColumn_ = 0;
  ascending_ = true;
  Sort();
  for (long item = 0; item < list->GetItemCount(); ++item)
    if (chosen.count(rows_[list->GetItemData(item)].name))
      list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void DlgLookup::Sort() {
  wxListCtrl* list = List();
  if (!list) return;
  // The list forgets its selection when it sorts: it is put back by row.
  std::set<wxUIntPtr> chosen;
  for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    chosen.insert(list->GetItemData(item));
  list->SortItems(
      [](wxIntPtr a, wxIntPtr b, wxIntPtr self) -> int {
        const auto* d = reinterpret_cast<const DlgLookup*>(self);
        return CompareLookupRows(d->rows_[static_cast<size_t>(a)], d->rows_[static_cast<size_t>(b)], d->sortColumn_,
                                 d->ascending_);
      },
      reinterpret_cast<wxIntPtr>(this));
  for (long item = 0; item < list->GetItemCount(); ++item)
    list->SetItemState(item, chosen.count(list->GetItemData(item)) ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void DlgLookup::OnColumnClick(wxListEvent& event) {
  const int column = event.GetColumn();
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  Sort();
}

void DlgLookup::OnDblClk(wxListEvent&) {
  TransferDataFromWindow();
  End(IDOK);
}

std::vector<LookupRow> DlgLookup::ListedRows() const {
  std::vector<LookupRow> listed;
  if (wxListCtrl* list = List())
    for (long item = 0; item < list->GetItemCount(); ++item) listed.push_back(rows_[list->GetItemData(item)]);
  return listed;
}

bool DlgLookup::TransferDataFromWindow() {
  std::vector<LookupRow> chosen;
  if (wxListCtrl* list = List())
    for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
      chosen.push_back(rows_[list->GetItemData(item)]);
  JoinLookupResult(chosen, &names_, &numbers_);
  return true;
}

void DlgLookup::GetResult(std::string* names, std::string* numbers) const {
  *names = names_;
  *numbers = numbers_;
}

bool LookupPhoneBook(wxWindow* parent, CGuiDoc& doc, bool multipleSelection, std::string* names,
                     std::string* numbers) {
  DlgLookup dialog(parent, doc);
  if (!dialog.IsOk()) return false;
  dialog.m_multipleSelection = multipleSelection;
  if (dialog.DoModal() != IDOK) return false;
  dialog.GetResult(names, numbers);
  return true;
}

std::function<std::optional<std::string>(wxWindow*)> LookupRecipients(CGuiDoc& doc) {
  return [&doc](wxWindow* parent) -> std::optional<std::string> {
    std::string names;
    std::string numbers;
    if (!LookupPhoneBook(parent, doc, true, &names, &numbers)) return std::nullopt;
    return numbers;
  };
}

}  // namespace ui
