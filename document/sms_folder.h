// A folder of the message store: an ordered list of messages that it owns. The document
// keeps four for its whole life: the SIM inbox (in memory, sms_sim_folder.h) and the
// mailboxes Saved, Sent and Unsent (in files, sms_file_folder.h). Graphical thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "dal/dal_sms_record.h"
#include "document/sms_message.h"

// Folder kinds: what the messages of a folder are.
inline constexpr int kSmsFolderReceived = 0;  // the SIM inbox, Saved
inline constexpr int kSmsFolderOutgoing = 1;  // Sent, Unsent

class CSmsFolder {
 public:
  explicit CSmsFolder(int kind);
  CSmsFolder(const CSmsFolder&) = delete;
  CSmsFolder& operator=(const CSmsFolder&) = delete;
  virtual ~CSmsFolder();

  // Gives each fragment whose id is -1 the folder's next local id (in fragment order),
  // then appends the message; the folder owns it from then on. A null message is ignored.
  virtual void Add(std::unique_ptr<CSmsMessage> message);
  // Adds a copy of the message, fragments and their ids included.
  virtual void AddCopy(const CSmsMessage& message);
  // Deletes every message.
  virtual void RemoveAll();
  // False when no message has that id (the id of its first fragment).
  virtual bool RemoveById(int id);
  // Removes and deletes the message at the index; false for a bad index.
  virtual bool RemoveAt(int index);
  // Index of the first message whose id is `id`; -1 if none.
  virtual int FindById(int id) const;
  // Null for an index out of range.
  virtual CSmsMessage* GetAt(int index) const;
  // Whether the folder can be saved (an in-memory folder always can).
  virtual bool IsValid() const;
  virtual int GetCount() const;
  // Writes the folder where it is kept; an in-memory folder does nothing and succeeds.
  virtual bool Save();

  // Adds a received record: it replaces a held fragment with the same SIM index, joins
  // the message of the same sender and concatenation reference when it is a part, or
  // becomes a new message.
  void AddRecord(const DalSmsRecord& record);
  // Index of the first message holding a fragment with that id, and the fragment's index
  // in it (when `fragmentIndex` is given); -1 and -1 if none.
  int FindFragmentOwner(int fragmentId, int* fragmentIndex) const;
  // The first message of exactly this sender (byte comparison) and reference; null if none.
  CSmsMessage* FindConcatMessage(std::string_view sender, int ref) const;
  // Hands the message at the index to the target's Add (this folder: MoveToEnd); false
  // for a bad index or no target.
  bool MoveTo(int index, CSmsFolder* target);
  // Moves the message at the index to the end; false for a bad index.
  bool MoveToEnd(int index);
  int CountUnread() const;
  bool HasFragmentId(int id) const;
  int GetKind() const { return kind_; }

 protected:
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(messages_.size()); }
  // Takes the message at a valid index out of the list without deleting it.
  std::unique_ptr<CSmsMessage> TakeAt(int index);
  // The id the folder gives to the next fragment that has none.
  int nextLocalId_ = 0;

 private:
  std::vector<std::unique_ptr<CSmsMessage>> messages_;
  int kind_;
};
