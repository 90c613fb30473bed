/*
 * Holds the layer's single state, built at the first DunLayer call, and ends its threads at
 * program exit, because destroying a std::thread that is still joinable terminates the program.
 */
#include "dun/layer_state.h"

#include "platform/os_version.h"

DunLayerState::~DunLayerState() {
  DunStopMonitorLocked(*this);
  std::thread hangup;
  {
    std::lock_guard<std::mutex> g(hangupMutex);
    hangupStop = true;
    hangupWake.notify_all();
    // Moved out so that the join below runs without hangupMutex, which the thread needs in order
    // to see hangupStop.
    hangup = std::move(hangupThread);
  }
  if (hangup.joinable()) hangup.join();
}

void DunStopMonitorLocked(DunLayerState& s) {
  if (s.monitorKill) s.monitorKill->Set();
  if (s.monitorThread.joinable()) s.monitorThread.join();
  s.monitorKill.reset();
}

DunLayerState& DunLayer() {
  static DunLayerState state;
  return state;
}

void DunReadWindowsVersion() {
  DunLayerState& s = DunLayer();
  // A failed query leaves the record zero, as Windows leaves it.
  platform::OsVersion v{platform::OsPlatform::kWin32s, 0, 0, 0};
  if (auto read = platform::GetOsVersion()) v = *read;
  s.osPlatform = static_cast<uint32_t>(v.platform);
  s.osMajor = v.major;
  s.osMinor = v.minor;
}

