// The registration-report sets: +CREG=2 (with the location area) and +CGREG with a mode.
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"

void CGuiDoc::SetGsmRegNotify() { CDalDataMgr::Queue(gsmRegList_); }

void CGuiDoc::SetGprsRegNotify(int32_t mode) {
  SetParamWord(Item(GUIDOC_ITEM_GPRS_REG_NOTIFY).setParams, 0, mode);
  CDalDataMgr::Queue(gprsRegList_);
}
