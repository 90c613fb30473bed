/*
 * Stateless steps over phone books and plain values: a caller turns a book number into one of the
 * document's books, collects the selected rows as book indices and hands both to the export.
 * Import and lookup take their books directly, and both rely on FindEntry to tell whether a book
 * already holds an entry. Strings pass through wxString just for lower-casing.
 */
#include "ui/phone_book_ops.h"

#include <wx/string.h>

#include <algorithm>
#include <cstring>

#include "document/gui_doc.h"
#include "document/phone_book.h"
#include "document/phone_book_file.h"
#include "ui/phone_book_view_access.h"
#include "ui/wx_text.h"

namespace ui {

CPhoneBook* DocPhoneBook(CGuiDoc& doc, int book) {
  if (book == 0) return doc.SimPhoneBook();
  if (book == 1) return doc.FilePhoneBook();
  return nullptr;
}

std::vector<int> SelectedEntries(PhoneBookViewAccess& view) {
  std::vector<int> entries;
  const int rows = view.GetRowCount();
  // The result follows the rows on screen, so an export of a selection is written in the current
  // sort order.
  for (int row = 0; row < rows; ++row)
    if (view.IsRowSelected(row)) entries.push_back(view.GetRowEntry(row));
  return entries;
}

ExportResult ExportPhoneBook(CPhoneBook& book, bool all, const std::vector<int>& selected, const std::string& path) {
  if (all) return book.Save(path) ? ExportResult::kWritten : ExportResult::kFailed;
  CPhoneBookFile chosen;
  for (int index : selected)
    if (const CPhoneBookEntry* entry = book.GetAt(index)) chosen.Add(*entry);
  if (chosen.GetCount() == 0) return ExportResult::kNothingSelected;
  return chosen.Save(path) ? ExportResult::kWritten : ExportResult::kFailed;
}

ImportOutcome ImportIntoBook(CPhoneBook& target, const CPhoneBook& source, bool replace,
                             const std::function<void()>& stepProgress) {
  ImportOutcome outcome;
  // The source must be a different object from the target, since this would empty it before its
  // entries are counted.
  if (replace) target.RemoveAll();
  const int count = source.GetCount();
  for (int i = 0; i < count; ++i) {
    const CPhoneBookEntry* entry = source.GetAt(i);
    if (!entry) continue;
    // The search covers entries added earlier in this loop, so a source of A, A, B into an empty
    // target gives two added and one skipped.
    if (target.FindEntry(*entry) >= 0) {
      ++outcome.skipped;
      stepProgress();
      continue;
    }
    if (target.Add(*entry)) {
      ++outcome.added;
      continue;
    }
    outcome.full = true;
    // Failing at entry 7 of 10 makes three steps, for entries 7, 8 and 9.
    for (int rest = i; rest < count; ++rest) stepProgress();
    break;
  }
  return outcome;
}

bool FindRowMatches(const std::string& name, const std::string& number, const std::string& text) {
  const wxString row = ToWx(name + " " + number).Lower();
  return row.Find(ToWx(text).Lower()) != wxNOT_FOUND;
}

std::vector<LookupRow> LookupRows(const CPhoneBook* simBook, const CPhoneBook* savedBook) {
  std::vector<LookupRow> rows;
  if (simBook)
    for (int i = 0; i < simBook->GetCount(); ++i)
      if (const CPhoneBookEntry* e = simBook->GetAt(i)) rows.push_back({e->GetName(), e->GetNumber()});
  if (savedBook)
    for (int i = 0; i < savedBook->GetCount(); ++i) {
      const CPhoneBookEntry* e = savedBook->GetAt(i);
      if (!e || (simBook && simBook->FindEntry(*e) >= 0)) continue;
      rows.push_back({e->GetName(), e->GetNumber()});
    }
  return rows;
}

int CompareLookupRows(const LookupRow& a, const LookupRow& b, int column, bool ascending) {
  int result = 0;
  if (column == 0) {
    result = std::strcoll(FromWx(ToWx(a.name).Lower()).c_str(), FromWx(ToWx(b.name).Lower()).c_str());
  } else if (column == 1) {
    // Numbers compare as text, so "9" becomes " 9" and sorts before "10", because a blank is less
    // than a digit.
    const size_t width = std::max(a.number.size(), b.number.size());
    const std::string left = std::string(width - a.number.size(), ' ') + a.number;
    const std::string right = std::string(width - b.number.size(), ' ') + b.number;
    result = left.compare(right);
  }
  // strcoll and compare promise just a sign, so the value is brought to -1, 0 or 1 before it may
  // be negated.
  result = result < 0 ? -1 : result > 0 ? 1 : 0;
  return ascending ? result : -result;
}

void JoinLookupResult(const std::vector<LookupRow>& chosen, std::string* names, std::string* numbers) {
  names->clear();
  numbers->clear();
  for (const LookupRow& row : chosen) {
    if (!names->empty()) {
      *names += ';';
      *numbers += ';';
    }
    *names += row.name;
    *numbers += row.number;
  }
}

}  // namespace ui
