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

#include "dun/connection_profile.h"
#include "platform/registry.h"

inline constexpr size_t kDunDeviceNameSize = 128;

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

  // The last remote-access error code, written by whichever thread met it.
  std::atomic<uint32_t> lastRasError{0};
};

DunLayerState& DunLayer();

// True when the layer is initialised (the ready flag is set).
inline bool DunLayerReady() { return DunLayer().ready.load(); }
