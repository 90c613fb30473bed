// The phone books' common model: an entry (type of number, number, name, SIM index) and
// an ordered book of owned entries with its lookups and its CSV writer. The SIM book and
// the file book derive from CPhoneBook (phone_book_sim.h, phone_book_file.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct DalPhbkEntry;

class CPhoneBookEntry {
 public:
  CPhoneBookEntry() = default;
  // From a record of the card's phone book: all four fields (texts read up to their
  // terminator or the field's end).
  explicit CPhoneBookEntry(const DalPhbkEntry& record);
  CPhoneBookEntry(std::string name, std::string number) : number_(std::move(number)), name_(std::move(name)) {}
  virtual ~CPhoneBookEntry() = default;
  CPhoneBookEntry(const CPhoneBookEntry&) = default;
  CPhoneBookEntry& operator=(const CPhoneBookEntry&) = default;

  std::string GetName() const { return name_; }
  std::string GetNumber() const { return number_; }
  int GetType() const { return type_; }
  int GetSimIndex() const { return simIndex_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void SetNumber(std::string number) { number_ = std::move(number); }
  void SetType(int type) { type_ = type; }
  void SetSimIndex(int index) { simIndex_ = index; }

 private:
  int type_ = 0;  // 129 or 145 as stored on the SIM; 0 when not from the card
  std::string number_;
  std::string name_;
  int simIndex_ = 0;  // 1-based slot on the SIM, 0 when not on the SIM
};

class CPhoneBook {
 public:
  CPhoneBook() = default;
  virtual ~CPhoneBook();
  CPhoneBook(const CPhoneBook&) = delete;
  CPhoneBook& operator=(const CPhoneBook&) = delete;

  // A copy of the entry goes to Append; its result.
  virtual bool Add(const CPhoneBookEntry& entry);
  // Appends; the book owns the entry. True.
  virtual bool Append(CPhoneBookEntry* entry);
  virtual void RemoveAll();
  // Deletes the entry at `index` and closes the gap; an index outside the book does nothing.
  virtual bool RemoveAt(int index);
  // Null when the index is outside the book.
  virtual CPhoneBookEntry* GetAt(int index) const;
  // Copies type, number, name and SIM index into the entry at `index` (nothing for a bad index).
  virtual void SetAt(int index, const CPhoneBookEntry& entry);
  virtual int GetCount() const { return static_cast<int>(entries_.size()); }
  // Writes the book as a CSV file, replacing it atomically; false for an empty path or
  // when the file cannot be written (an old file is then left as it was).
  virtual bool Save(const std::string& path);

  // Index of the first entry with exactly this name and number; -1 if none.
  int FindByNameAndNumber(const std::string& name, const std::string& number) const;
  int FindEntry(const CPhoneBookEntry& entry) const { return FindByNameAndNumber(entry.GetName(), entry.GetNumber()); }
  // Name of the first entry with exactly this number; empty if none.
  std::string FindNameByNumber(const std::string& number) const;
  // The name of the entry whose number shares the longest tail of at least 6 characters
  // with `number` (never the whole of the shorter number; the earlier entry on a tie), and
  // that tail's length; empty and 0 when none.
  std::string MatchNumber(const std::string& number, int* length) const;

 protected:
  // The base's own removal and emptying, for overrides that write first.
  bool RemoveEntryAt(int index);
  void ClearEntries() { entries_.clear(); }

 private:
  std::vector<std::unique_ptr<CPhoneBookEntry>> entries_;
};

// The book's file text: one line per entry, `"name","number"` with inner quotes doubled,
// each line ended by CR LF. A CR or LF inside a field is written as a blank, so every
// entry stays on its line.
std::string PhoneBookCsvText(const CPhoneBook& book);
