// GSM registration as the SMS sending asks for it, read from the status data. An interim
// body: the network status handling of the document provides the full set of registration
// queries.
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"

bool CGuiDoc::IsGsmRegistered() const {
  const CDalData& status = *items_[GUIDOC_ITEM_STATUS - 1];
  if (!status.IsValid()) return false;
  const auto* record = status.response.As<DalStatusMacroRecord>();
  return record && (record->gsmReg.status == 1 || record->gsmReg.status == 5);
}
