/*
 * Turns the payloads of an operator scan and of the SIM's preferred list into rows, and edited
 * rows back into slot writes. On the preferred side, PreferredNames fills the rows, the add, move
 * and remove functions edit them in place, PreferredWrites numbers them into slots, and
 * StorePreferredWrites rebuilds the cached payload from those writes. Counts read from a payload
 * are clamped to its array size before they bound a loop.
 */
#include "ui/network_panes_logic.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/network_names.h"

namespace ui {

namespace {

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // The length is bounded by the array, so a field filled to its last byte without a terminator is
  // still read correctly.
  return std::string(field, strnlen(field, N));
}

size_t CharCount(const std::string& text) {
  size_t n = 0;
  for (const char* p = text.c_str(); p < text.c_str() + text.size(); ++n) dalUtf8Next(&p, text.c_str() + text.size());
  return n;
}

}  // namespace

std::string DecodeScanName(const char* text) {
  const size_t size = std::strlen(text) + 1;
  std::string out(size * 2 + 4, '\0');  // a UCS2 group of 4 digits gives at most 4 bytes
  if (dalDecodeAlphaText(out.size(), text, out.data()) != DAL_OK) return text;
  // Cuts the zero padding left by the oversized buffer; otherwise it would count as part of the
  // name.
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::vector<ScanRow> BuildScanRows(const DalNetOpPayload& scan, const std::vector<std::string>& statusWords) {
  std::vector<ScanRow> rows;
  const int count = std::clamp(scan.count, 0, kDalNetOpMax);
  for (int i = 0; i < count; ++i) {
    const DalNetOpEntry& e = scan.entry[i];
    ScanRow row;
    row.entry = i;
    row.status = e.status;
    row.longName = DecodeScanName(FieldText(e.longName).c_str());
    // Skipped entries make row positions and scan positions differ, which is why each row carries
    // its own entry index.
    if (CharCount(row.longName) < 2) continue;
    // A status outside 1 to 3 uses word 0. If the word list is too short the brackets stay empty,
    // as in "Name ()".
    const size_t word = e.status >= 1 && e.status <= 3 ? static_cast<size_t>(e.status) : 0;
    row.text = row.longName + " (" + (word < statusWords.size() ? statusWords[word] : std::string()) + ")";
    rows.push_back(std::move(row));
  }
  return rows;
}

int CurrentScanEntry(const DalNetOpPayload& scan) {
  const int count = std::clamp(scan.count, 0, kDalNetOpMax);
  for (int i = 0; i < count; ++i)
    if (scan.entry[i].status == 2) return i;
  return -1;
}

bool IsQuotableName(const std::string& name) {
  const char* p = name.c_str();
  const char* end = p + name.size();
  while (p < end) {
    const int32_t cp = dalUtf8Next(&p, end);
    // The value is signed, so a negative one is refused by the same test as the low control
    // characters. The last range is the second block of control characters, 0x80 to 0x9F.
    if (cp < 0x20 || cp == '"' || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
  }
  return true;
}

std::vector<std::string> PreferredNames(const DalPreferNetPayload& list, const CNetworkNames& names) {
  std::vector<std::string> out;
  const int count = std::clamp(list.count, 0, kDalPreferNetMax);
  for (int i = 0; i < count; ++i) {
    const std::string code = FieldText(list.entry[i].name);
    if (code.empty()) continue;
    std::string name = names.NameFromCode(code);
    if (!name.empty()) out.push_back(std::move(name));
  }
  return out;
}

void AddPreferredNames(std::vector<std::string>* rows, const std::vector<std::string>& chosen, int slots) {
  for (const std::string& name : chosen) {
    if (static_cast<int>(rows->size()) >= slots) return;
    // Searches the growing list, so a name that occurs twice in the choice is also added only
    // once.
    if (std::find(rows->begin(), rows->end(), name) == rows->end()) rows->push_back(name);
  }
}

void MovePreferredRows(std::vector<std::string>* rows, std::vector<int>* selected, bool up) {
  const int n = static_cast<int>(rows->size());
  std::vector<int>& sel = *selected;
  // The edge test and both loops below rely on ascending, distinct row numbers within the list.
  std::sort(sel.begin(), sel.end());
  sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
  sel.erase(std::remove_if(sel.begin(), sel.end(), [n](int r) { return r < 0 || r >= n; }), sel.end());
  if (sel.empty() || (up && sel.front() == 0) || (!up && sel.back() == n - 1)) return;
  if (up) {
    // Upwards the lowest row goes first. With A B C D and rows 1 and 2 selected, the swaps give B
    // A C D, then B C A D, and the selection becomes 0 and 1. Starting from row 2 would give C A B
    // D and break up the block.
    for (int& r : sel) {
      std::swap((*rows)[static_cast<size_t>(r)], (*rows)[static_cast<size_t>(r - 1)]);
      --r;
    }
  } else {
    // Downwards the highest row goes first, for the same reason.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
      std::swap((*rows)[static_cast<size_t>(*it)], (*rows)[static_cast<size_t>(*it + 1)]);
      ++*it;
    }
  }
}

int RemovePreferredRows(std::vector<std::string>* rows, const std::vector<int>& selected) {
  std::set<int> doomed;
  for (int r : selected)
    if (r >= 0 && r < static_cast<int>(rows->size())) doomed.insert(r);
  if (doomed.empty()) return -1;
  // Erases from the bottom up, so the row numbers still to be erased stay valid.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) rows->erase(rows->begin() + *it);
  if (rows->empty()) return -1;
  // Removing rows 1 and 3 of 5 selects row 1; removing row 4 of 5 leaves four rows and selects row
  // 3.
  return std::min(*doomed.begin(), static_cast<int>(rows->size()) - 1);
}

std::vector<PreferredWrite> PreferredWrites(const std::vector<std::string>& rows, const CNetworkNames& names,
                                            const DalPreferNetPayload* cached, int slots) {
  std::vector<PreferredWrite> writes;
  const int32_t used = static_cast<int32_t>(rows.size());
  for (int32_t i = 0; i < used; ++i) writes.push_back({i + 1, names.CodeFromName(rows[static_cast<size_t>(i)])});
  // Without a cached list it is not known which higher slots are filled, so none are emptied.
  if (!cached) return writes;
  std::set<int32_t> emptied;
  const int count = std::clamp(cached->count, 0, kDalPreferNetMax);
  for (int i = 0; i < count; ++i) {
    const int32_t slot = cached->entry[i].index;
    // With 3 rows, 5 slots and cached slots 2, 4, 4 and 6, only slot 4 is emptied, and once: 2 is
    // rewritten by a row, 6 lies above the count. As the row count is never negative, the first
    // test also drops slots below 1.
    if (slot <= used || (slots > 0 && slot > slots) || !emptied.insert(slot).second) continue;
    writes.push_back({slot, std::string()});
  }
  return writes;
}

void StorePreferredWrites(const std::vector<PreferredWrite>& writes, DalPreferNetPayload* cached) {
  // Zeroing the whole payload resets the count and also supplies the terminator after each copied
  // code, since at most one byte less than the field is copied.
  std::memset(cached, 0, sizeof *cached);
  for (const PreferredWrite& w : writes) {
    // Row writes come before the emptying ones in the list PreferredWrites builds, so when the
    // payload is full the emptied slots are the first to be left out.
    if (cached->count >= kDalPreferNetMax) break;
    DalPreferNetEntry& e = cached->entry[cached->count++];
    e.index = w.slot;
    // A code is digits: at most 149 of them fit the entry.
    const std::string code = w.code.substr(0, sizeof e.name - 1);
    std::memcpy(e.name, code.data(), code.size());
  }
}

}  // namespace ui
