#include "document/gui_doc_sim_inbox.h"

#include "document/gui_doc.h"
#include "document/sms_sim_folder.h"

namespace {

class CDocSimStore final : public CSmsSimStore {
 public:
  explicit CDocSimStore(CGuiDoc& doc) : doc_(doc) {}
  void DeleteSimMessage(int simIndex) override { doc_.DeleteSimMessage(simIndex); }

 private:
  CGuiDoc& doc_;
};

// The store is declared first, so that it outlives the folder that calls it.
class CDocSimInbox final : public CGuiDocMailbox {
 public:
  explicit CDocSimInbox(CGuiDoc& doc) : store_(doc), folder_(&store_) {}
  bool Save() override { return folder_.Save(); }
  CSmsFolder* Folder() override { return &folder_; }

 private:
  CDocSimStore store_;
  CSmsSimFolder folder_;
};

}  // namespace

std::unique_ptr<CGuiDocMailbox> MakeDocSimInbox(CGuiDoc& doc) { return std::make_unique<CDocSimInbox>(doc); }
