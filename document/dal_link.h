// What the data manager and the items it serves need of the modem link: sending one DAL
// command with its argument block, and a hook that sees every DAL record the link takes
// from the DAL (on the GUI thread) before the link's own dispatch. The modem link
// implements it; a link that goes away tells the data manager, so that nothing is sent
// through it afterwards.
#pragma once

#include <cstdint>

#include "dal/dal_records.h"

class CDalLink {
 public:
  // True when the hook has consumed (and freed) the record.
  using ResponseHook = bool (*)(DalRspEvtRecord* record);

  CDalLink() = default;
  CDalLink(const CDalLink&) = delete;
  CDalLink& operator=(const CDalLink&) = delete;
  virtual ~CDalLink();

  // Copies the argument block into a command record (class word 0) and submits it; the
  // DAL's result (0 when queued).
  virtual int SendCommand(int32_t cmdId, const void* params, uint32_t size) = 0;
  virtual void SetResponseHook(ResponseHook hook) = 0;
};
