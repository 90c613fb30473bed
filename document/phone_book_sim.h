// The SIM phone book: a CPhoneBook whose changes go to the card at once, in the background,
// one request list per write (the character set when the card took UCS2, then the entry).
// Entries read from the card come in through LoadFromCard, which changes memory only, as
// do the book's destruction and its refill; only Append, RemoveAt, RemoveAll and SetAt
// write.
#pragma once

#include <cstdint>
#include <string>

#include "document/dal_result_sink.h"
#include "document/phone_book.h"

struct DalPhbkPayload;

// What the SIM book needs of its document.
class CPhoneBookSimOwner {
 public:
  virtual ~CPhoneBookSimOwner() = default;
  // The card took the UCS2 character set: names outside the GSM alphabet go in UCS-2.
  virtual bool IsCharacterSetConfirmed() const = 0;
  // The main frame's progress window takes a step (one per finished entry write).
  virtual void StepProgress() = 0;
};

// Told of the outcome of every write of the SIM book, once per write: the SIM slot and
// whether the card took it (false: refused, failed or discarded unsent).
class CSimWriteListener {
 public:
  virtual ~CSimWriteListener() = default;
  virtual void OnSimWriteDone(int simIndex, bool written) = 0;
};

// Longest number and name (in characters) that a write sends.
inline constexpr size_t kSimNumberMaxChars = 21;
inline constexpr size_t kSimNameMaxChars = 89;

class CPhoneBookSim : public CPhoneBook {
 public:
  explicit CPhoneBookSim(CPhoneBookSimOwner& owner);
  // Frees the entries in memory; nothing is written to the card.
  ~CPhoneBookSim() override;

  // False, with nothing written or added, when the book holds as many entries as the SIM
  // has slots (the refused entry is deleted: the book owns what it is given). Otherwise
  // the entry takes the lowest free SIM index, is written and appended.
  bool Append(CPhoneBookEntry* entry) override;
  // Empties every slot on the card, last entry first.
  void RemoveAll() override;
  // Empties the entry's slot on the card, then removes it.
  bool RemoveAt(int index) override;
  // Writes the entry to the SIM index it carries, then copies it into the book (nothing
  // for an index outside the book).
  void SetAt(int index, const CPhoneBookEntry& entry) override;
  bool Save(const std::string& path) override { return CPhoneBook::Save(path); }

  void SetCapacity(int used, int total);
  int GetCapacity() const { return total_; }
  int GetUsed() const { return used_; }
  // Drops the entry that holds this SIM slot from memory only (nothing is written): for an
  // entry whose write the card refused. False when no entry holds the slot.
  bool ForgetSlot(int simIndex);
  // The one listener told of each write's outcome (null: none).
  void SetWriteListener(CSimWriteListener* listener) { listener_ = listener; }
  CSimWriteListener* WriteListener() const { return listener_; }
  // Appends an entry read from the card (nothing is written).
  bool AppendLoaded(CPhoneBookEntry* entry) { return CPhoneBook::Append(entry); }
  // Replaces the book in memory with the entries of a read answer, their names decoded
  // from SIM alpha coding (nothing is written to the card).
  void LoadFromCard(const DalPhbkPayload& payload);

  // The completion of every write list: a finished entry write steps the progress (unless
  // the list was discarded); the items made for the write go in every case.
  bool OnWriteComplete(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);

 private:
  // Queues one write of `entry` (cleaned) to its SIM index.
  void QueueWrite(const CPhoneBookEntry& entry);

  CPhoneBookSimOwner& owner_;
  int total_ = 0;
  int used_ = 0;
  CSimWriteListener* listener_ = nullptr;
  CDalMemberSink<CPhoneBookSim> sink_;
};

// The name or number as it may go into a +CPBW field: without double quotes and control
// characters (CR, LF, Ctrl-Z and the rest), at most `maxChars` characters.
std::string SimFieldText(const std::string& text, size_t maxChars);
