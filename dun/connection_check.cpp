// Whether a data connection is up.
#include "dal/dal.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"

int DunCheckConnection() {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  DunLayerState& s = DunLayer();
  // A connection through the driver's data path. The query leaves state 8 when it fails.
  int32_t state = kDunGprsUnknown;
  int32_t subCode = 0;
  const bool answered = dalGetGprsState(&state, &subCode) == 1;
  s.gprsState = state;
  s.gprsSubCode = subCode;
  if (answered && DunGprsStateIsUp(state)) return DUN_OK;
  // A CSD call on the card's modem is looked for on the CSD road.
  return DUN_ERR_NOT_FOUND;
}
