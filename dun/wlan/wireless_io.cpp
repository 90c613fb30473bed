// The requests to the WLAN adapter's driver: one overlapped I/O control with its 5000 ms
// wait, the NDIS query around the relay's binding, and the sets through the maker's tunnel.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "common/debug_trace.h"
#include "dun/wlan/wireless_doc.h"
#include "platform/device.h"
#include "platform/last_error.h"
#include "platform/ndis.h"
#include "platform/registry.h"
#include "platform/sync.h"

#ifndef QORWW_WLAN_SET_GUARD
#error "QORWW_WLAN_SET_GUARD (the set tunnel's guard word) comes from the build"
#endif

namespace {

// The guard word by which the adapter's driver knows a set of this program.
constexpr uint32_t kSetGuard = QORWW_WLAN_SET_GUARD;
// The tunnel's header: the guard word and the OID to set.
constexpr uint32_t kTunnelHeader = 8;

void PutWord(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int CWirelessDoc::IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t* length) {
  const uint32_t outSize = *length;
  *length = 0;
  if (!device_) return static_cast<int>(platform::ERROR_INVALID_HANDLE);
  platform::Event done(true, false);
  platform::Overlapped overlapped(&done);
  uint32_t bytes = 0;
  platform::SetLastError(0);
  if (device_->IoControlOverlapped(code, in, inSize, out, outSize, &overlapped, &bytes)) {
    *length = bytes;
    return 0;
  }
  uint32_t error = platform::GetLastError();
  if (error != platform::ERROR_IO_PENDING) {
    *length = bytes;  // the size needed for a more-data answer
    return static_cast<int>(error);
  }
  if (done.Wait(kWlanRequestTimeoutMs) == platform::WaitResult::Timeout) {
    device_->CancelIo();
    return static_cast<int>(platform::ERROR_TIMEOUT);
  }
  bool ok = platform::GetOverlappedResult(overlapped, &bytes, false);
  *length = bytes;
  return ok ? 0 : static_cast<int>(platform::GetLastError());
}

int CWirelessDoc::QueryInformation(uint32_t oid, void* buffer, uint32_t* length) {
  if (!Bind()) {
    CloseDevice();
    *length = 0;
    return kWlanBindFailed;
  }
  int rc = IoControl(platform::IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, sizeof oid, buffer, length);
  Close();
  if (rc != 0) {
    // An adapter that answers its maker's probe is still there; one that does not is
    // looked for again at the next Open.
    uint32_t probe = OID_WLAN_PROBE;
    uint32_t answer = 0;
    uint32_t size = sizeof answer;
    bool answered = Bind() && IoControl(platform::IOCTL_NDIS_QUERY_GLOBAL_STATS, &probe, sizeof probe, &answer, &size) == 0;
    Close();
    if (!answered) CloseDevice();
  }
  return rc;
}

int CWirelessDoc::QueryOidDword(uint32_t oid, uint32_t* value) {
  uint32_t length = sizeof *value;
  return QueryInformation(oid, value, &length);
}

int CWirelessDoc::SetOid(uint32_t oid, const void* buffer, uint32_t* length) {
  std::vector<uint8_t> tunnel;
  try {
    if (*length > UINT32_MAX - kTunnelHeader) throw std::bad_alloc();
    tunnel.resize(size_t{*length} + kTunnelHeader);
  } catch (const std::bad_alloc&) {
    DebugTrace("Memory allocation failure in SetOid");
    *length = 0;
    return kWlanFailed;
  }
  PutWord(tunnel.data(), kSetGuard);
  PutWord(tunnel.data() + 4, oid);
  if (*length) std::memcpy(tunnel.data() + kTunnelHeader, buffer, *length);
  uint32_t answered = static_cast<uint32_t>(tunnel.size());
  int rc = QueryInformation(OID_WLAN_SET_TUNNEL, tunnel.data(), &answered);
  *length = answered >= kTunnelHeader ? answered - kTunnelHeader : 0;
  return rc;
}

int CWirelessDoc::SetOidDword(uint32_t oid, uint32_t value) {
  uint32_t length = sizeof value;
  return SetOid(oid, &value, &length);
}
