/*
 * Maps the card driver's numeric GPRS state or sub-code to a dial-up status through constant
 * tables, each closed by a -1 row that holds the answer for an unlisted code. A state is looked up
 * directly, while a sub-code goes by its size either to a small table of its own or, shifted down,
 * to the table of +CME ERROR codes. Nothing is remembered between calls, so they may come in any
 * order.
 */
#include "dun/ndis_status.h"

#include "common/debug_trace.h"
#include "common/txt_map.h"

namespace {

// Sub-codes 0 to 6 have their own table, so a CME code travels as itself plus 7: sub-code 140
// means CME 133, service not subscribed.
constexpr uint32_t kCmeSubCodeBase = 7;

// Driver states 2 to 6; the end row: no status.
constexpr INT_MAP kStateStatus[] = {
    {2, DUN_STATUS_PORT_OPENED},    {3, DUN_STATUS_LINK_ESTABLISHED}, {4, DUN_STATUS_AUTHENTICATING},
    {5, DUN_STATUS_AUTHENTICATED},  {6, DUN_STATUS_DISCONNECTING},    {-1, -1},
};

// Sub-codes below the card errors.
constexpr INT_MAP kSubCodeStatus[] = {
    {0, DUN_STATUS_FAILED},          {1, DUN_STATUS_DISCONNECTED},    {2, DUN_STATUS_NETWORK_DISCONNECTED},
    {3, DUN_STATUS_PPP_ERROR},       {4, DUN_STATUS_AUTH_FAILED},     {5, DUN_STATUS_PPP_NEGOTIATION_ERROR},
    {6, DUN_STATUS_NO_NETWORK_RESPONSE}, {-1, DUN_STATUS_FAILED},
};

// The +CME ERROR causes of a failed activation; any other: the connection failed.
constexpr INT_MAP kCmeStatus[] = {
    {103, DUN_STATUS_CME_NOT_AUTHORISED},
    {106, DUN_STATUS_CME_NOT_AUTHORISED},
    {107, DUN_STATUS_CME_GPRS_NOT_ALLOWED},
    {111, DUN_STATUS_CME_PROTOCOL_ERROR},
    {112, DUN_STATUS_CME_NETWORK_NOT_ALLOWED},
    {113, DUN_STATUS_CME_ROAMING_NOT_ALLOWED},
    {117, DUN_STATUS_CME_NETWORK_PROBLEM},
    {122, DUN_STATUS_CME_NETWORK_PROBLEM},
    {126, DUN_STATUS_CME_NETWORK_PROBLEM},
    {131, DUN_STATUS_CME_NETWORK_PROBLEM},
    {135, DUN_STATUS_CME_NETWORK_PROBLEM},
    {513, DUN_STATUS_CME_NETWORK_PROBLEM},
    {127, DUN_STATUS_CME_INVALID_APN},
    {129, DUN_STATUS_CME_USER_AUTH_FAILED},
    {132, DUN_STATUS_CME_SERVICE_NOT_SUPPORTED},
    {133, DUN_STATUS_CME_SERVICE_NOT_SUBSCRIBED},
    {134, DUN_STATUS_CME_TEMPORARY_NETWORK_PROBLEM},
    {139, DUN_STATUS_CME_TEMPORARY_NETWORK_PROBLEM},
    {137, DUN_STATUS_CME_INVALID_PROFILE},
    {149, DUN_STATUS_CME_INVALID_PROFILE},
    {250, DUN_STATUS_CME_SIM_NOT_REGISTERED},
    {-1, DUN_STATUS_FAILED},
};

}  // namespace

// States 0, 1 and 7 have no row and give -1, which is no status: test for it before reporting the
// result.
int DunNDISStatusOfState(int32_t state) { return TxtMapLookup(kStateStatus, state); }

DunStatus DunNDISStatusOfSubCode(uint32_t subCode) {
  if (subCode < kCmeSubCodeBase) return TxtMapLookup(kSubCodeStatus, static_cast<int32_t>(subCode));
  // Cannot wrap below zero, since smaller values have already returned.
  const uint32_t cme = subCode - kCmeSubCodeBase;
  DebugTrace("DunNDISMonitor: CME ERROR %lu", static_cast<unsigned long>(cme));
  // A code beyond the table's ids is no known cause.
  if (cme > static_cast<uint32_t>(INT32_MAX)) return DUN_STATUS_FAILED;
  // The check above keeps this cast from changing the value. An unlisted code such as 50 falls
  // through to the end row, DUN_STATUS_FAILED.
  return TxtMapLookup(kCmeStatus, static_cast<int32_t>(cme));
}
