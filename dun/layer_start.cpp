// The dial-up layer's start and stop.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/adapter_monitor.h"
#include "dun/csd_road.h"
#include "dun/dialup.h"
#include "dun/default_lists.h"
#include "dun/statistics.h"
#include "dun/dun_result.h"
#include "dun/hangup.h"
#include "dun/layer_state.h"
#include "dun/registry_store.h"
#include "platform/folders.h"
#include "platform/os_version.h"
#include "platform/ras/ras.h"
#include "platform/trace.h"

using namespace platform;

namespace {

// A device may join the list between the size query and the read: the read is tried again.
constexpr int kEnumAttempts = 3;
// How long the stop waits for the notifier and the hang-up thread (on platform::Clock).
constexpr int64_t kStopBoundMs = 5000;

int RasFailure(DWORD error) {
  DunLayer().lastRasError = error;
  DebugTrace("RasEnumDevices failed: Error %d", static_cast<int>(error));
  DunGetErrorString();  // traces the error's text
  return DUN_ERR_FAILED;
}

// Whether remote access lists a device named exactly `modemName`: 0 when it does, 2 when
// it does not (also when it lists no device at all), 1 when the list cannot be read.
int FindModemDevice(const char* modemName) {
  for (int attempt = 0; attempt < kEnumAttempts; ++attempt) {
    DWORD bytes = 0;
    DWORD count = 0;
    DWORD rc = RasEnumDevicesA(nullptr, &bytes, &count);
    if (rc == RAS_SUCCESS) return DUN_ERR_NO_MODEM;
    if (rc != ERROR_BUFFER_TOO_SMALL) return RasFailure(rc);

    std::vector<RasDevInfo> devices(bytes / sizeof(RasDevInfo) + 1);
    devices[0].size = sizeof(RasDevInfo);
    bytes = static_cast<DWORD>(devices.size() * sizeof(RasDevInfo));
    rc = RasEnumDevicesA(devices.data(), &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL) continue;
    if (rc != RAS_SUCCESS) return RasFailure(rc);
    for (DWORD i = 0; i < count && i < devices.size(); ++i) {
      if (std::strcmp(devices[i].deviceName, modemName) == 0) return DUN_OK;
    }
    return DUN_ERR_NO_MODEM;
  }
  return RasFailure(ERROR_BUFFER_TOO_SMALL);
}

void ReadProgramFolder(DunLayerState& s) {
  std::string folder = ProgramFolder().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::memset(s.programFolder, 0, sizeof s.programFolder);
  if (folder.size() < sizeof s.programFolder) {
    std::memcpy(s.programFolder, folder.data(), folder.size());
  } else {
    DebugTrace("DunInit: program folder too long: %s", TraceEscape(folder).c_str());
  }
}

// A start that failed leaves the layer off with nothing open; the last error stays.
int FailedStart(int rc) {
  DunLayer().ready = false;
  DunRegShutdown();
  return rc;
}

// The calls that the layer was dialling or hanging up are hung up once more: with the
// notifier cancelled and the hang-up thread stopped, no one would resume, end or hang up
// them any more. A call that is up and not being hung up stays up (the program's shutdown
// disconnects first when it is set to).
void AbandonCalls(DunLayerState& s, HRASCONN hangingUp) {
  if (hangingUp) {
    DebugTrace("DunShutdown: hanging up %lx once more", reinterpret_cast<unsigned long>(hangingUp));
    RasHangUpA(hangingUp);
  }
  const HRASCONN handle = s.rasHandle.load();
  if (!handle || handle == hangingUp) return;
  RasConnStatus status;
  if (RasGetConnectStatusA(handle, &status) != RAS_SUCCESS || status.state == RASCS_Connected) return;
  DebugTrace("DunShutdown: hanging up the unfinished dial %lx", reinterpret_cast<unsigned long>(handle));
  RasHangUpA(handle);
}

// The call a hang-up thread was stopped on before it saw the call end (null: none).
HRASCONN TakeHangingUp(DunLayerState& s) {
  std::lock_guard<std::mutex> g(s.hangupMutex);
  const HRASCONN handle = s.hangupHandle;
  s.hangupHandle = nullptr;
  return handle;
}

}  // namespace

int DunInit(HKEY programKey, const char* modemName, const char* nicName, DunStatusCallback callback,
            const char* installationKey) {
  DunShutdown();
  DunLayerState& s = DunLayer();
  s.statusCallback = callback;
  DunReadWindowsVersion();
  ReadProgramFolder(s);

  if (DunRegInit(programKey, modemName, nicName, installationKey) != DUN_OK) {
    DebugTrace("DUNERROR: Can't enumerate modem: %s", TraceEscape(modemName ? modemName : "").c_str());
    return FailedStart(DUN_ERR_NO_MODEM);
  }
  const int found = FindModemDevice(s.modemName);
  if (found == DUN_ERR_FAILED) return FailedStart(DUN_ERR_FAILED);
  if (found != DUN_OK) {
    DebugTrace("DUNERROR: Can't enumerate modem: %s", TraceEscape(s.modemName).c_str());
    return FailedStart(DUN_ERR_NO_MODEM);
  }
  DunAllowNotifications();
  DunAllowHangup();
  s.ready = true;
  if (DunMonitorStart() != 1) return FailedStart(DUN_ERR_FAILED);
  s.monitorStarted = true;
  return DUN_OK;
}

int DunShutdown() {
  DunLayerState& s = DunLayer();
  s.ready = false;
  // Every thread that reads the layer state ends before the state is cleared: the
  // notifier is cancelled, the hang-up thread and the monitor are stopped.
  const bool hangupStopped = DunStopHangup(kStopBoundMs);
  const HRASCONN hangingUp = TakeHangingUp(s);
  const bool notifiersOut = DunCancelNotifications(kStopBoundMs);
  AbandonCalls(s, hangingUp);
  const bool monitorStopped = !s.monitorStarted.exchange(false) || DunMonitorStop();
  if (!monitorStopped) DebugTrace("DunShutdown: the adapter monitor did not end in time");
  const bool stopped = monitorStopped && hangupStopped && notifiersOut;

  {
    std::lock_guard<std::mutex> g(s.dialMutex);
    explicit_bzero(&s.dialParams, sizeof s.dialParams);
    s.dialParams = RasDialParams{};
    s.dialExtensions = RasDialExtensions{};
  }
  s.rasHandle = nullptr;
  s.lastRasError = 0;
  s.gprsState = kDunGprsUnknown;
  s.gprsSubCode = 0;
  s.fixMetric = false;
  s.statusCallback = nullptr;
  s.osPlatform = 0;
  s.osMajor = 0;
  s.osMinor = 0;
  s.gprsRequestCount = 0;
  s.connectTime = 0;
  std::memset(s.programFolder, 0, sizeof s.programFolder);
  DunReleaseStatisticsBinding();
  DunFreeDefaultLists();
  DunRegShutdown();
  // A thread that is still on its way out may yet read the names.
  if (stopped) {
    std::memset(s.modemName, 0, sizeof s.modemName);
    std::memset(s.nicName, 0, sizeof s.nicName);
    std::memset(s.gprsRasEntryName, 0, sizeof s.gprsRasEntryName);
    s.pdpContextId = 0;
  }
  return DUN_OK;
}

