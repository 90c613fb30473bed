// The dial: the profile read, the recent connection, then the profile's road. A GPRS
// connection is the driver's connect block handed to the DAL; its progress arrives as
// status codes from the adapter monitor.
#include <cstdio>
#include <cstring>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dal/dal.h"
#include "dal/dal_gprs_request.h"
#include "dun/connections.h"
#include "dun/csd_road.h"
#include "dun/dal_command.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/registry_store.h"
#include "platform/trace.h"

namespace {

constexpr size_t kCredentialSize = sizeof(DunCredentials::userName);  // 39 characters and the terminator

uint32_t Address(const uint8_t octets[4]) {
  uint32_t word;  // the first octet in the lowest byte
  std::memcpy(&word, octets, sizeof word);
  return word;
}

void FillConnectRequest(const DunConnectionProfile& profile, const DunCredentials* credentials,
                        DalGprsConnectRequest* request) {
  std::snprintf(request->dialText, sizeof request->dialText, "*99***%d#",
                static_cast<int>(DunLayer().pdpContextId));
  const char* user = credentials ? credentials->userName : profile.userName;
  const char* password = credentials ? credentials->password : profile.password;
  BoundedStrCopy(request->userName, user, kCredentialSize);
  BoundedStrCopy(request->password, password, kCredentialSize);
  // The bits of the remote-access entry options of the same meaning.
  if (profile.options & DUN_OPT_STATIC_IP) {
    request->options |= kGprsOptStaticIp;
    request->staticIp = Address(profile.staticIp);
  }
  if (profile.options & DUN_OPT_STATIC_DNS) {
    request->options |= kGprsOptStaticDns;
    request->primaryDns = Address(profile.dns);
    request->secondaryDns = Address(profile.altDns);
  }
  if (profile.headerCompression) request->options |= kGprsOptHeaderCompression;
  if (profile.dataCompression) request->options |= kGprsOptDataCompression;
}

int ConnectGprs(const DunConnectionProfile& profile, const DunCredentials* credentials) {
  DalCmdRecord record = DunDalCommand(DAL_CMD_GPRS_CONNECT);
  FillConnectRequest(profile, credentials, DalArgs<DalGprsConnectRequest>(&record));
  const int rc = dalSendCmd(&record);
  explicit_bzero(&record, sizeof record);
  if (rc != DAL_OK) {
    DebugTrace("DunConnect: DAL refused the GPRS connect (%d)", rc);
    return DUN_ERR_DAL;
  }
  return DUN_OK;
}

}  // namespace

int DunConnect(const char* name, const DunCredentials* credentials) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  DebugTrace("DunConnect: dialing %s:", platform::TraceEscape(name ? name : "").c_str());
  DunConnectionProfile profile;
  int rc = DunGetConnection(name, &profile);
  if (rc == DUN_OK) {
    DunRegSetRecentConnection(name);
    switch (profile.type) {
      case DUN_PROFILE_GPRS:
        rc = ConnectGprs(profile, credentials);
        break;
      case DUN_PROFILE_CSD:
        rc = DunConnectCsd(name, &profile, credentials);
        break;
      default:
        rc = DUN_ERR_FAILED;
    }
  }
  explicit_bzero(profile.password, sizeof profile.password);
  return rc;
}
