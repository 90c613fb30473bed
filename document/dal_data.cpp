/*
 * Sets up a cached item's buffers and ids, and lets a caller drop its valid data.
 */
#include "document/dal_data.h"

CDalData::CDalData(int32_t getCmdId, uint32_t getParamSize, int32_t rspIdIn, uint32_t rspSize, int32_t setCmdId,
                   uint32_t setParamSize)
    : getParams(getParamSize),
      response(rspSize),
      setParams(setParamSize),
      getCmd(getCmdId),
      rspId(rspIdIn),
      setCmd(setCmdId) {}

int32_t CDalData::Invalidate() {
  const int32_t old = getState;
  // State 2 also becomes 0, while 1, 3, 4 and 6 stay.
  if (DalStateValid(old)) getState = DALDATA_UNINITIALIZED;
  return old;
}
