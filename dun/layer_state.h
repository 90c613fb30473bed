// The dial-up layer's one state record. The ready flag is set by the layer's start once
// the card's modem is known and cleared at its stop; every profile and dial function
// answers DUN_ERR_NO_MODEM while it is clear. The registry store's part is filled by
// DunRegInit and emptied by DunRegShutdown. Handles and the flag are atomic words, so a
// thread that enters during a stop finds them closed (the registry then refuses the
// handle) instead of touching freed state.
//
// The adapter monitor's fields (driver state, sub-code, request count, connect time) are
// written by the monitor thread and the connection check and read by the graphical thread,
// the hang-up thread and the statistics; each is an atomic word.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "dun/connection_profile.h"
#include "dun/dun_status.h"
#include "platform/ras/ras.h"
#include "platform/registry.h"
#include "platform/sync.h"

class DunDriverSource;

inline constexpr size_t kDunDeviceNameSize = 128;
inline constexpr size_t kDunFolderSize = 260;

// Driver GPRS states as the layer reads them: 0 and 7 idle or ended (with a sub-code),
// 1 connected, 2 to 5 the steps of a connect, 6 disconnecting, 8 unknown (also the value
// before the first answer). 0, 7 and 8 mean no data connection runs through the driver.
inline constexpr int32_t kDunGprsIdle = 0;
inline constexpr int32_t kDunGprsConnected = 1;
inline constexpr int32_t kDunGprsDisconnecting = 6;
inline constexpr int32_t kDunGprsEnded = 7;
inline constexpr int32_t kDunGprsUnknown = 8;
inline bool DunGprsStateIsUp(int32_t state) {
  return state != kDunGprsIdle && state != kDunGprsEnded && state != kDunGprsUnknown;
}

// The driver's GPRS state before its first answer, and when it does not know.
inline constexpr int32_t RV40_GPRS_UNKNOWN = 8;

struct DunLayerState {
  // Stops a monitor and a hang-up thread still running (a program that ends without the
  // layer's stop).
  ~DunLayerState();

  std::atomic<bool> ready{false};

  // The registry store: the store key and its two sub-keys, open from DunRegInit on.
  std::atomic<platform::HKEY> storeKey{nullptr};
  std::atomic<platform::HKEY> gprsKey{nullptr};
  std::atomic<platform::HKEY> hscsdKey{nullptr};

  // Values of the store key (with their defaults), read by DunRegInit.
  char modemName[kDunDeviceNameSize] = {};         // RAS device name of the card's modem
  char nicName[kDunDeviceNameSize] = {};           // text in the card adapter's description
  char gprsRasEntryName[kDunDeviceNameSize] = {};  // RAS entry name reserved for GPRS
  uint32_t pdpContextId = 0;

  // The installation's password scrambling key (40 printable characters), read by
  // DunRegInit; wiped when the store closes.
  char scrambleKey[kDunPasswordSize] = {};
  std::atomic<bool> haveScrambleKey{false};

  // The Windows version read at the layer's start (DunReadWindowsVersion); all zero when the
  // query failed. osPlatform holds a platform::OsPlatform value.
  std::atomic<uint32_t> osPlatform{0};
  std::atomic<uint32_t> osMajor{0};
  std::atomic<uint32_t> osMinor{0};

  // The status callback given at the layer's start; null reports nothing. Read from every
  // thread that reports.
  std::atomic<DunStatusCallback> statusCallback{nullptr};
  // The card driver's queries; null: the DAL's (see driver_source.h).
  std::atomic<DunDriverSource*> driverSource{nullptr};

  // The program's folder with its trailing separator (where the default lists lie).
  char programFolder[kDunFolderSize] = {};

  // The current CSD call and the last remote-access error (written by whichever thread met
  // it). The dial parameters and extensions of that call (kept for a redial from the
  // notifier) are several words, so they are only touched under dialMutex; the parameters
  // hold the typed credentials and are wiped when the call ends and at the layer's stop.
  // dialMutex also orders the handle's changes: the dial stores it, the connection check
  // replaces it and the hang-up clears it under that lock, so none of them overwrites a
  // newer handle with an older look.
  std::atomic<platform::HRASCONN> rasHandle{nullptr};
  std::atomic<uint32_t> lastRasError{0};
  std::mutex dialMutex;
  platform::RasDialParams dialParams;
  platform::RasDialExtensions dialExtensions;

  // The hang-up thread: one at a time, started by DunDisconnect and stopped by the layer's
  // stop; all guarded by hangupMutex, whose condition variable wakes the thread's polls and
  // the stop's wait. hangupRunning: the thread is still working on a handle (a second
  // DunDisconnect for another call then only asks it for one more round, hangupNext);
  // hangupDone: its work
  // is over and it touches nothing more, so a join does not wait. hangupStop: the layer is stopping (set
  // by the stop, cleared by the start); the thread ends at its next look, touching nothing.
  std::mutex hangupMutex;
  std::condition_variable hangupWake;
  std::thread hangupThread;
  bool hangupRunning = false;
  // The call the running thread hangs up; still set when the stop ended the thread before
  // that call was gone.
  platform::HRASCONN hangupHandle = nullptr;
  platform::HRASCONN hangupNext = nullptr;
  bool hangupDone = true;
  bool hangupStop = false;
  // What the last hang-up ended with (its thread's exit code): 0, or 7 when the DAL
  // refused the driver's disconnect.
  std::atomic<int> hangupResult{0};

  // Remote access's notifier: counted while it is inside the layer, cancelled by the stop
  // (which waits for the count to fall to zero) and allowed again by the start.
  std::mutex notifyMutex;
  std::condition_variable notifyIdle;
  int notifiersInside = 0;
  bool notifyCancelled = false;

  // The card driver's GPRS state and its sub-code as last read (by the adapter monitor and
  // the connection check), the driver's GPRS request count at the last change the monitor
  // acted on, and the connect time (seconds since 1970, taken when the driver reports
  // state 1).
  std::atomic<int32_t> gprsState{RV40_GPRS_UNKNOWN};
  std::atomic<int32_t> gprsSubCode{0};
  std::atomic<uint32_t> gprsRequestCount{0};
  std::atomic<int64_t> connectTime{0};
  // Adjust route metrics while a GPRS connection is up: set before each connect from the
  // configuration's AdjustWin98RouteMetrics (DunSetFixMetric).
  std::atomic<bool> fixMetric{false};

  // The run-time binding of the RAS statistics function, taken at its first use and kept
  // until the layer's stop (DunReleaseStatisticsBinding); null while unbound or missing.
  std::atomic<bool> rasStatisticsBound{false};
  std::atomic<platform::RasGetConnectionStatisticsFn> rasStatistics{nullptr};

  // The adapter monitor thread and its kill event; started and stopped under monitorMutex.
  // monitorStarted is set while the monitor started by the layer's start runs.
  std::mutex monitorMutex;
  std::thread monitorThread;
  std::shared_ptr<platform::Event> monitorKill;
  std::atomic<bool> monitorStarted{false};
};

DunLayerState& DunLayer();

// True when the layer is initialised (the ready flag is set).
inline bool DunLayerReady() { return DunLayer().ready.load(); }

// Sets the monitor's kill event and waits for the thread's end; with monitorMutex held
// (or from the state's own end).
void DunStopMonitorLocked(DunLayerState& s);

// Reads the Windows version into the layer state (the layer's start does it first).
void DunReadWindowsVersion();

