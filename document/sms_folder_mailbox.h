// A mailbox of the document over a message folder that it owns: the SIM inbox in memory or
// a mailbox file. Saving saves the folder where it is kept.
#pragma once

#include <memory>

#include "document/gui_doc_parts.h"
#include "document/sms_folder.h"

class CSmsFolderMailbox final : public CGuiDocMailbox {
 public:
  explicit CSmsFolderMailbox(std::unique_ptr<CSmsFolder> folder) : folder_(std::move(folder)) {}

  bool Save() override { return folder_ ? folder_->Save() : false; }
  CSmsFolder* Folder() override { return folder_.get(); }

 private:
  std::unique_ptr<CSmsFolder> folder_;
};
