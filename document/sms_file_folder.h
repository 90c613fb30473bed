// A mailbox kept in a file (Saved, Sent, Unsent): loaded once when the folder is made;
// from then on the folder in memory is the truth and every save rewrites the file whole,
// atomically (sms_mailbox.h has the format).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "document/sms_folder.h"

// The file of mailbox `name` ("Saved", "Sent", "Unsent") in the per-user data folder.
std::filesystem::path SmsMailboxPath(const std::filesystem::path& dataFolder, std::string_view name);

class CSmsFileFolder : public CSmsFolder {
 public:
  // Loads the file; when that fails the folder holds no path: it is invalid, stays empty
  // (messages added later live in memory only) and every save fails.
  CSmsFileFolder(const std::filesystem::path& path, int kind);
  ~CSmsFileFolder() override;

  // Replaces the messages with the file's, creating an empty file when there is none.
  // False, and no path kept, when the file cannot be opened for reading and writing or
  // cannot be read whole (a folder, a device, a read error): such a file is never saved
  // over.
  bool Load(const std::filesystem::path& path);
  // Writes every message to a temporary file beside the mailbox, syncs it and renames it
  // over the mailbox. False without a path, or when the write or the rename fails; the
  // old file is then left whole.
  bool Save() override;
  // A path is held: the file could be read when the folder was made.
  bool IsValid() const override;
  // Every fragment takes a fresh local id of this folder (a message moved or copied in
  // keeps no id of the folder it came from).
  void Add(std::unique_ptr<CSmsMessage> message) override;

  // Empty when the folder is invalid.
  const std::filesystem::path& GetPath() const { return path_; }

 private:
  std::filesystem::path path_;
};
