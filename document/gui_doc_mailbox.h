// A mailbox of the program's document: the SIM inbox or a mailbox file, saved as its
// folder saves.
#pragma once

#include <memory>
#include <utility>

#include "document/gui_doc_parts.h"
#include "document/sms_folder.h"

class CGuiDocFolder final : public CGuiDocMailbox {
 public:
  explicit CGuiDocFolder(std::unique_ptr<CSmsFolder> folder) : folder_(std::move(folder)) {}
  bool Save() override { return folder_->Save(); }
  CSmsFolder& Folder() { return *folder_; }

 private:
  std::unique_ptr<CSmsFolder> folder_;
};
