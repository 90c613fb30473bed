// The set-up of the card before a dial: the profile read (and a CSD entry moved onto the
// card's modem), then the commands of the profile's road.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dun/connections.h"
#include "dun/csd_road.h"
#include "dun/dal_command.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/pdp_text.h"
#include "platform/trace.h"

namespace {

// Prepares the card for a dial by loading the named profile and sending its settings as DAL
// commands. DunSetup reads the profile, branches on its type and wipes the password at the end.
// The GPRS branch checks the APN and the address before it sends anything, then sends the context,
// the requested QoS and the minimum QoS, with the layer's one context id in each. A refusal ends
// that sequence, and *cmdId carries the refused command's id back to the caller.
DalCmdRecord QosCommand(int32_t id, uint32_t contextId, const uint32_t values[kDunQosCount]) {
  DalCmdRecord record = DunDalCommand(id);
  DalQosArgs* qos = DalArgs<DalQosArgs>(&record);
  qos->contextId = static_cast<int32_t>(contextId);
  qos->precedence = static_cast<int32_t>(values[0]);
  qos->delay = static_cast<int32_t>(values[1]);
  qos->reliability = static_cast<int32_t>(values[2]);
  qos->peak = static_cast<int32_t>(values[3]);
  qos->mean = static_cast<int32_t>(values[4]);
  return record;
}

// Sends `record`; on a refusal *cmdId names it.
bool Send(const DalCmdRecord& record, int32_t* cmdId) {
  if (dalSendCmd(&record) == DAL_OK) return true;
  DebugTrace("DunSetup: DAL refused %s", dalCmdName(record.cmdId));
  *cmdId = record.cmdId;
  return false;
}

}  // namespace

int DunSetup(const char* name, int32_t* cmdId) {
  int32_t ignored = 0;
  if (!cmdId) cmdId = &ignored;
  *cmdId = DAL_CMD_COUNT;
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  DebugTrace("DunSetup: preparing connection %s", platform::TraceEscape(name ? name : "").c_str());

  DunConnectionProfile profile;
  int rc = DunGetConnection(name, &profile);
  // DUN_ERR_NO_MODEM is also the answer for a layer that is not ready, so readiness is asked again
  // before the entry is rewritten.
  if (rc == DUN_ERR_NO_MODEM && DunLayerReady()) {
    // A CSD connection whose entry names another device: write it back, which moves the
    // entry onto the card's modem, and read it again. Nothing is dialled when that fails.
    rc = DunSetConnection(name, &profile);
    if (rc == DUN_OK) rc = DunGetConnection(name, &profile);
    // Whatever the write or the second read answered, the caller sees DUN_ERR_NO_MODEM; the
    // original code survives only in the trace.
    if (rc != DUN_OK) {
      DebugTrace("DunSetup: cannot move %s to the card's modem (%d)", platform::TraceEscape(name).c_str(), rc);
      rc = DUN_ERR_NO_MODEM;
    }
  }
  if (rc == DUN_OK) {
    switch (profile.type) {
      case DUN_PROFILE_GPRS:
        rc = DunSetupGprs(name, &profile, cmdId);
        break;
      case DUN_PROFILE_CSD:
        rc = DunSetupCsd(name, &profile, cmdId);
        break;
      default:
        rc = DUN_ERR_FAILED;
    }
  }
  // Failed reads and refused commands come through here too, so no path leaves the password on the
  // stack once the profile was read.
  explicit_bzero(profile.password, sizeof profile.password);
  return rc;
}

// Both profile and cmdId must be non-null here. *cmdId stays DAL_CMD_COUNT when the profile is
// rejected before a command goes out.
int DunSetupGprs(const char* name, const DunConnectionProfile* profile, int32_t* cmdId) {
  *cmdId = DAL_CMD_COUNT;
  const DunGprsFields& gprs = profile->gprs;
  // Both fields must be nonzero: apnIndex 1 with useSecondaryApn 0 still dials with the primary
  // APN.
  const bool secondary = gprs.apnIndex != 0 && gprs.useSecondaryApn != 0;
  const char* apnField = secondary ? gprs.secondaryApn : gprs.apn;
  const size_t apnWidth = secondary ? sizeof gprs.secondaryApn : sizeof gprs.apn;
  const std::string_view apn(apnField, DunFieldTextLength(apnField, apnWidth));

  char address[16] = "";
  if (profile->options & DUN_OPT_STATIC_IP) {
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", profile->staticIp[0], profile->staticIp[1],
                  profile->staticIp[2], profile->staticIp[3]);
  }
  // Only plain text reaches the command line (an unterminated field is not plain).
  if (!DunIsPlainApn(apn, apnWidth - 1) || !DunIsPdpAddress(address)) {
    DebugTrace("DunSetupGprs: %s: the APN is not plain text: %s", platform::TraceEscape(name ? name : "").c_str(),
               platform::TraceEscape(apn).c_str());
    return DUN_ERR_DAL;
  }

  const uint32_t contextId = DunLayer().pdpContextId;
  DalCmdRecord context = DunDalCommand(DAL_CMD_SET_GPRS_CONTEXT);
  DalPdpContextArgs* args = DalArgs<DalPdpContextArgs>(&context);
  args->contextId = static_cast<int32_t>(contextId);
  BoundedStrCopy(args->pdpType, "IP", sizeof args->pdpType);
  std::memcpy(args->apn, apn.data(), apn.size());
  BoundedStrCopy(args->pdpAddress, address, sizeof args->pdpAddress);
  args->dataCompression = profile->dataCompression != 0 ? 1 : 0;
  args->headerCompression = profile->headerCompression != 0 ? 1 : 0;
  // Each command goes out only if the one before it was accepted; commands already accepted are
  // not undone.
  if (!Send(context, cmdId)) return DUN_ERR_DAL;
  if (!Send(QosCommand(DAL_CMD_SET_QOS_REQ_PROFILE, contextId, gprs.requestedQos), cmdId)) return DUN_ERR_DAL;
  if (!Send(QosCommand(DAL_CMD_SET_QOS_MIN_PROFILE, contextId, gprs.minimumQos), cmdId)) return DUN_ERR_DAL;
  *cmdId = DAL_CMD_SET_QOS_MIN_PROFILE;
  return DUN_OK;
}
