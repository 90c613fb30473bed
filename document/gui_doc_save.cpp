/*
 * Builds the paths of mailbox and phone-book files in the data folder and writes the document's
 * mailboxes, operator cache and file phone book to disk.
 */
#include <filesystem>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "document/gui_doc.h"

namespace {

std::string DataFile(const std::string& folder, const std::string& name, const char* extension) {
  return (std::filesystem::path(folder) / (name + extension)).string();
}

}  // namespace

std::string CGuiDoc::GetMailboxPath(const std::string& name) const { return DataFile(config_.DataFolder, name, ".mbx"); }

std::string CGuiDoc::GetPhonebookPath(const std::string& name) const {
  return DataFile(config_.DataFolder, name, ".csv");
}

// One mailbox failing does not stop the others. The result covers the mailboxes alone, and demo
// mode writes nothing.
bool CGuiDoc::DoFileSave() {
  if (demo_) return true;
  bool allSaved = true;
  for (CGuiDocMailbox* mailbox : {simInbox_.get(), saved_.get(), sent_.get(), unsent_.get()})
    if (mailbox && !mailbox->Save()) allSaved = false;
  operatorCache_.Save();
  if (filePhoneBook_) filePhoneBook_->Save(std::string());
  return allSaved;
}

bool CGuiDoc::SaveModified() {
  if (!DoFileSave()) DebugTrace("*** Unable to save mailboxes");
  return true;
}
