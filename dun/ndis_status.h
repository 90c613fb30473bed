// What the card driver's GPRS state and sub-code report as a dial-up status.
#pragma once

#include <cstdint>

#include "dun/dun_status.h"

// The status of a driver state that reports one by itself (2 to 6, the steps of a connect
// and the disconnect); -1 for every other state.
int DunNDISStatusOfState(int32_t state);

// The status of an ended connection (states 0 and 7) by its sub-code: 0 failed, 1
// disconnected, 2 to 6 the driver's causes, 7 and more a card error whose +CME ERROR code
// is the sub-code minus 7 (traced).
DunStatus DunNDISStatusOfSubCode(uint32_t subCode);
