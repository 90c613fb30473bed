// The document's DAL callbacks, its small card operations and the member sinks of its
// request lists.
#include "dal/dal_ids.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"

void CGuiDoc::PumpDalEvents() {
  if (link_) link_->PumpEvents();
}

void CGuiDoc::OnDunStatus(int status) {
  if (link_) link_->ReportConnectionStatus(status);
}

void CGuiDoc::RequestSimInfo() {
  if (simInfoState_ != 0) return;
  simInfoState_ = 1;
  if (link_) link_->RequestSimInfo();
}

bool CGuiDoc::QueueSetCharacterSet() {
  CDalDataMgr::Queue(charsetList_);
  return true;
}

// The list completes also when the card refused the set as not allowed (the data manager
// marks the item unsupported and goes on), so the set's own state decides.
bool CGuiDoc::OnCharacterSetDone(int32_t, int32_t, DalContext, int32_t status) {
  if (status == kDalStatusDiscarded) return true;
  if (status == kDalStatusComplete && Item(GUIDOC_ITEM_STARTUP_CHARSET).setState == DALDATA_VALID)
    charsetConfirmed_ = true;
  return true;
}

void CGuiDoc::PostUpdateAllViews() { platform::PostMessage(ui_.MainWindow(), WM_UPDATE_ALL_VIEWS, 0, 0); }
