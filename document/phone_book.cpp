/*
 * Holds an ordered list of owned entries and offers exact and tail-based lookups, plus a CSV form
 * of the whole book. Add copies an entry and hands it to the virtual Append, so a derived book can
 * act on every addition in one place. Removal has a virtual form and a plain one, RemoveEntryAt,
 * which touches only memory. Save builds the complete text first and then replaces the file in one
 * step.
 */
#include "document/phone_book.h"

#include <algorithm>

#include "dal/dal_payloads.h"
#include "document/field_text.h"
#include "platform/atomic_file.h"
#include "platform/text_file.h"

CPhoneBookEntry::CPhoneBookEntry(const DalPhbkEntry& record)
    : type_(record.type), number_(FieldText(record.number)), name_(FieldText(record.name)), simIndex_(record.index) {}

CPhoneBook::~CPhoneBook() { entries_.clear(); }

// The new copy belongs to whichever Append runs, and that override must free it if it refuses the
// entry.
bool CPhoneBook::Add(const CPhoneBookEntry& entry) { return Append(new CPhoneBookEntry(entry)); }

bool CPhoneBook::Append(CPhoneBookEntry* entry) {
  entries_.emplace_back(entry);
  return true;
}

void CPhoneBook::RemoveAll() { entries_.clear(); }

bool CPhoneBook::RemoveAt(int index) { return RemoveEntryAt(index); }

// An index outside the book also returns true, so the result does not tell whether an entry was
// removed.
bool CPhoneBook::RemoveEntryAt(int index) {
  if (index >= 0 && index < GetCount()) entries_.erase(entries_.begin() + index);
  return true;
}

CPhoneBookEntry* CPhoneBook::GetAt(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[static_cast<size_t>(index)].get();
}

void CPhoneBook::SetAt(int index, const CPhoneBookEntry& entry) {
  if (CPhoneBookEntry* e = GetAt(index)) *e = entry;
}

int CPhoneBook::FindByNameAndNumber(const std::string& name, const std::string& number) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->GetName() == name && entries_[i]->GetNumber() == number) return static_cast<int>(i);
  return -1;
}

std::string CPhoneBook::FindNameByNumber(const std::string& number) const {
  for (const auto& e : entries_)
    if (e->GetNumber() == number) return e->GetName();
  return std::string();
}

// Compares ever longer tails, from 6 characters up to one less than the shorter number. For
// "5550101" against "15550101" the shorter length is 7, so only k = 6 is tried: "550101" matches
// and the length is 6, although all seven digits agree.
std::string CPhoneBook::MatchNumber(const std::string& number, int* length) const {
  constexpr size_t kShortestTail = 6;
  std::string best;
  size_t bestLength = 0;
  for (const auto& e : entries_) {
    const std::string other = e->GetNumber();
    const size_t m = std::min(number.size(), other.size());
    for (size_t k = kShortestTail; k < m; ++k) {
      // Once a tail differs, every longer tail contains that difference, so the rest need not be
      // tried.
      if (number.compare(number.size() - k, k, other, other.size() - k, k) != 0) break;
      // The strict comparison lets the earlier entry win when two tails are equally long.
      if (k > bestLength) {
        bestLength = k;
        best = e->GetName();
      }
    }
  }
  if (length) *length = static_cast<int>(bestLength);
  return best;
}

namespace {

// A quote inside the field is doubled so that a reader does not take it for the end: a"b is
// written as "a""b".
void AppendQuoted(std::string& line, const std::string& field) {
  line += '"';
  for (char c : field) {
    if (c == '"') line += "\"\"";
    else if (c == '\r' || c == '\n') line += ' ';
    else line += c;
  }
  line += '"';
}

}  // namespace

std::string PhoneBookCsvText(const CPhoneBook& book) {
  std::string text;
  for (int i = 0; i < book.GetCount(); ++i) {
    const CPhoneBookEntry* e = book.GetAt(i);
    std::string line;
    AppendQuoted(line, e->GetName());
    line += ',';
    AppendQuoted(line, e->GetNumber());
    platform::AppendTextLine(text, line);
  }
  return text;
}

bool CPhoneBook::Save(const std::string& path) {
  if (path.empty()) return false;
  // Mode 0600 lets only the file's owner read and write the names and numbers.
  return platform::WriteFileAtomic(path, PhoneBookCsvText(*this), 0600);
}
