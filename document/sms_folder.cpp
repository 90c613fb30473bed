/*
 * Holds the messages in list order and merges incoming records into them. New messages enter
 * through the virtual Add, so a derived folder can adjust them first, while AddRecord may instead
 * alter a message already held. Searches by id return positions, with -1 for no match, and a
 * position may go stale once a message is removed or moved. TakeAt is the shared step behind both
 * kinds of move.
 */
#include "document/sms_folder.h"

#include <cstring>

CSmsFolder::CSmsFolder(int kind) : kind_(kind) {}

CSmsFolder::~CSmsFolder() = default;

void CSmsFolder::Add(std::unique_ptr<CSmsMessage> message) {
  if (!message) return;
  for (int i = 0; i < message->GetFragmentCount(); ++i) {
    if (message->GetFragment(i)->Id == -1) message->SetFragmentId(i, nextLocalId_++);
  }
  messages_.push_back(std::move(message));
}

void CSmsFolder::AddCopy(const CSmsMessage& message) { Add(std::make_unique<CSmsMessage>(message)); }

void CSmsFolder::RemoveAll() { messages_.clear(); }

// An unknown id becomes index -1, which RemoveAt rejects.
bool CSmsFolder::RemoveById(int id) { return RemoveAt(FindById(id)); }

bool CSmsFolder::RemoveAt(int index) {
  if (!ValidIndex(index)) return false;
  messages_.erase(messages_.begin() + index);
  return true;
}

int CSmsFolder::FindById(int id) const {
  for (size_t i = 0; i < messages_.size(); ++i) {
    if (messages_[i]->GetId() == id) return static_cast<int>(i);
  }
  return -1;
}

CSmsMessage* CSmsFolder::GetAt(int index) const { return ValidIndex(index) ? messages_[index].get() : nullptr; }

bool CSmsFolder::IsValid() const { return true; }

int CSmsFolder::GetCount() const { return static_cast<int>(messages_.size()); }

bool CSmsFolder::Save() { return true; }

// Does no range check, so callers test the index first. The move leaves a null slot that must be
// erased at once, since the searches dereference the slots.
std::unique_ptr<CSmsMessage> CSmsFolder::TakeAt(int index) {
  std::unique_ptr<CSmsMessage> message = std::move(messages_[index]);
  messages_.erase(messages_.begin() + index);
  return message;
}

void CSmsFolder::AddRecord(const DalSmsRecord& record) {
  const std::string_view sender(record.originator, ::strnlen(record.originator, sizeof record.originator));
  // A record stored on the SIM replaces the part held under its index. One without an
  // index (delivered directly) has none to replace.
  if (record.simIndex >= 0) {
    // The old part goes before the search for a message to join, so a slot read twice is not held
    // twice. A message left without parts is erased, so that search cannot pick an empty one.
    int fragment = -1;
    const int owner = FindFragmentOwner(record.simIndex, &fragment);
    if (owner >= 0) {
      CSmsMessage* held = messages_[owner].get();
      held->RemoveFragment(record.simIndex);
      if (held->GetFragmentCount() == 0) messages_.erase(messages_.begin() + owner);
    }
  }
  if (record.concatenated) {
    if (CSmsMessage* whole = FindConcatMessage(sender, record.concatRef)) {
      whole->InsertFragment(record);
      return;
    }
  }
  Add(std::make_unique<CSmsMessage>(record));
}

int CSmsFolder::FindFragmentOwner(int fragmentId, int* fragmentIndex) const {
  for (size_t i = 0; i < messages_.size(); ++i) {
    const int f = messages_[i]->FindFragmentById(fragmentId);
    if (f >= 0) {
      if (fragmentIndex) *fragmentIndex = f;
      return static_cast<int>(i);
    }
  }
  if (fragmentIndex) *fragmentIndex = -1;
  return -1;
}

CSmsMessage* CSmsFolder::FindConcatMessage(std::string_view sender, int ref) const {
  for (const auto& m : messages_) {
    if (m->GetSender() == sender && m->GetConcatRefNum() == ref) return m.get();
  }
  return nullptr;
}

bool CSmsFolder::MoveTo(int index, CSmsFolder* target) {
  // Tested first, because passing the message through this folder's own Add could renumber its
  // fragments; MoveToEnd keeps their ids.
  if (target == this) return MoveToEnd(index);
  if (!ValidIndex(index) || target == nullptr) return false;
  target->Add(TakeAt(index));
  return true;
}

bool CSmsFolder::MoveToEnd(int index) {
  if (!ValidIndex(index)) return false;
  // TakeAt erases before the append: moving index 0 of A, B, C gives B, C, A.
  messages_.push_back(TakeAt(index));
  return true;
}

int CSmsFolder::CountUnread() const {
  int n = 0;
  for (const auto& m : messages_) n += m->IsRead() ? 0 : 1;
  return n;
}

bool CSmsFolder::HasFragmentId(int id) const { return FindFragmentOwner(id, nullptr) >= 0; }
