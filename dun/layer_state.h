// The dial-up layer's one state record. The ready flag is set by the layer's start once
// the card's modem is known and cleared at its stop; every profile and dial function
// answers DUN_ERR_NO_MODEM while it is clear. The registry store's part is filled by
// DunRegInit and emptied by DunRegShutdown. Handles and the flag are atomic words, so a
// thread that enters during a stop finds them closed (the registry then refuses the
// handle) instead of touching freed state.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "dun/connection_profile.h"
#include "dun/dun_status.h"
#include "platform/ras/ras.h"
#include "platform/registry.h"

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

struct DunLayerState {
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

  // Set by the layer's start, read from every thread that reports.
  std::atomic<DunStatusCallback> callback{nullptr};

  // The Windows version read at the start (valid when haveOsVersion).
  bool haveOsVersion = false;
  uint32_t osPlatform = 0;
  uint32_t osMajor = 0;
  uint32_t osMinor = 0;

  // The program's folder with its trailing separator (where the default lists lie).
  char programFolder[kDunFolderSize] = {};

  // The current CSD call and the last remote-access error. The dial parameters and
  // extensions of that call (kept for a redial from the notifier) are several words, so
  // they are only touched under dialMutex; the parameters hold the typed credentials and
  // are wiped when the call ends and at the layer's stop.
  std::atomic<platform::HRASCONN> rasHandle{nullptr};
  std::atomic<uint32_t> lastRasError{0};
  std::mutex dialMutex;
  platform::RasDialParams dialParams;
  platform::RasDialExtensions dialExtensions;

  // The driver's last GPRS state and its sub-code, written by the adapter monitor and by
  // the connection check.
  std::atomic<int32_t> gprsState{kDunGprsUnknown};
  std::atomic<int32_t> gprsSubCode{0};

  // Set while the adapter monitor started by the layer's start runs.
  std::atomic<bool> monitorStarted{false};

  // Adjust route metrics while a GPRS connection is up (set before every connect).
  std::atomic<bool> fixMetric{false};
};

DunLayerState& DunLayer();

// True when the layer is initialised (the ready flag is set).
inline bool DunLayerReady() { return DunLayer().ready.load(); }
