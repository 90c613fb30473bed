// The DAL command records the dial-up layer sends: all of them carry class word 3.
#pragma once

#include <cstdint>

#include "dal/dal_records.h"

inline constexpr int32_t kDunClassWord = 3;

inline DalCmdRecord DunDalCommand(int32_t cmdId) {
  DalCmdRecord record{};
  record.classWord = kDunClassWord;
  record.cmdId = cmdId;
  return record;
}
