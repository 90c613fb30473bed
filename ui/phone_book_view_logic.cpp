/*
 * Works out column widths, sort order, removal order and copies from plain values and books, with
 * no window of its own. For a SIM target, CopyEntries lists the slot of each entry it adds;
 * SimWriteBatch counts writes by slot, so Expect has to come before the Done for the same slot.
 */
#include "ui/phone_book_view_logic.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "document/phone_book.h"
#include "ui/wx_text.h"

namespace ui {

std::pair<int, int> FitColumnWidths(int w0, int w1, int clientWidth) {
  const double sum = static_cast<double>(w0) + static_cast<double>(w1);
  // Guards the division below. Widths 100 and 300 in 200 pixels give 50 and 150; 10 and 390 give
  // 5, raised to 36, and 195, so the pair can exceed the client width.
  if (sum <= 0) return {w0, w1};
  auto fit = [&](int w) {
    const int width = static_cast<int>(static_cast<double>(w) * clientWidth / sum);
    return width < kMinFitColumn ? kNarrowColumn : width;
  };
  return {fit(w0), fit(w1)};
}

int CompareBookEntries(const CPhoneBookEntry& a, const CPhoneBookEntry& b, int column, bool ascending) {
  const wxString left = ToWx(column == 1 ? a.GetNumber() : a.GetName()).Lower();
  const wxString right = ToWx(column == 1 ? b.GetNumber() : b.GetName()).Lower();
  int result = std::wcscoll(left.wc_str(), right.wc_str());
  result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return ascending ? result : -result;
}

std::string SimBookRowText(int entries, int capacity, const std::string& name) {
  char counts[32];
  std::snprintf(counts, sizeof counts, "(%d/%d) ", entries, capacity);
  return counts + name;
}

std::vector<int> RemovalOrder(std::vector<int> indices) {
  std::sort(indices.begin(), indices.end(), [](int x, int y) { return x > y; });
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

CopyRun CopyEntries(const CPhoneBook& source, CPhoneBook& target, const std::vector<int>& entries, bool simTarget,
                    const std::function<void()>& stepDuplicate) {
  CopyRun run;
  for (int index : entries) {
    const CPhoneBookEntry* entry = source.GetAt(index);
    if (entry == nullptr) {  // nothing there to copy
      ++run.processed;
      continue;
    }
    if (target.FindEntry(*entry) >= 0) {
      if (stepDuplicate) stepDuplicate();
    } else {
      CPhoneBookEntry copy(entry->GetName(), entry->GetNumber());
      copy.SetType(entry->GetType());
      // A refused entry counts neither as processed nor as done, so the caller can see where the
      // run stopped.
      if (!target.Add(copy)) break;
      if (simTarget) run.slotsWritten.push_back(target.GetAt(target.GetCount() - 1)->GetSimIndex());
    }
    ++run.processed;
    run.done.push_back(index);
  }
  return run;
}

bool SimWriteBatch::Done(int simIndex, bool written) {
  auto it = pending_.find(simIndex);
  if (it == pending_.end()) return false;
  // Two writes to one slot need two answers before the slot stops pending.
  if (--it->second == 0) pending_.erase(it);
  if (!written) refused_.push_back(simIndex);
  return true;
}

}  // namespace ui
