// The dial-up layer's start and stop.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/adapter_monitor.h"
#include "dun/dialup.h"
#include "dun/default_lists.h"
#include "dun/statistics.h"
#include "dun/dun_result.h"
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
  s.ready = true;
  if (DunMonitorStart() != 1) return FailedStart(DUN_ERR_FAILED);
  s.monitorStarted = true;
  return DUN_OK;
}

int DunShutdown() {
  DunLayerState& s = DunLayer();
  s.ready = false;
  // Every thread that reads the layer state ends before the state is cleared.
  const bool stopped = !s.monitorStarted.exchange(false) || DunMonitorStop();
  if (!stopped) DebugTrace("DunShutdown: the adapter monitor did not end in time");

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
  // A monitor that is still on its way out may yet read the names.
  if (stopped) {
    std::memset(s.modemName, 0, sizeof s.modemName);
    std::memset(s.nicName, 0, sizeof s.nicName);
    std::memset(s.gprsRasEntryName, 0, sizeof s.gprsRasEntryName);
    s.pdpContextId = 0;
  }
  return DUN_OK;
}

