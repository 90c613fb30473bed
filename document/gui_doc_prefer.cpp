// The slot writes of the preferred-networks pane.
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "document/gui_doc.h"

// The item for a slot is made on first use and kept, so later writes to that slot reuse the same
// object.
CDalData& CGuiDoc::PreferredNetWrite(int32_t slot) {
  std::unique_ptr<CDalData>& item = preferredNetWrites_[slot];
  if (!item)
    item = std::make_unique<CDalData>(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_SIM_PREFER_NET,
                                      sizeof(DalPreferNetWriteArgs));
  return *item;
}
