// The inside of the simulated WLAN adapter: its state under one lock, the NDIS answer, and
// the driver handles that platform::OpenDevice gives for its name.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/device.h"
#include "sim/wlan_adapter.h"

namespace sim {

// One request's outcome: answered now (ok, or failed with `error`), or never (`hang`).
struct WlanAnswer {
  bool hang = false;
  bool ok = false;
  std::uint32_t bytes = 0;  // answered, or needed for ERROR_MORE_DATA
  std::uint32_t error = 0;
};

struct WlanAdapter::Core {
  mutable std::mutex m;
  WlanState state;
  bool present = true;
  bool alive = true;  // false once the adapter object is gone
};

// Answers one driver request with the adapter's lock held: reads the OID from `in` (and a
// tunnel request from `out`), writes the answer into `out`, logs the request; a request
// that hangs is counted as pending.
WlanAnswer AnswerNdisRequest(WlanState& state, bool present, std::uint32_t code, const void* in, std::uint32_t inSize,
                             void* out, std::uint32_t outSize);

// The answer to OID_802_11_BSSID_LIST: the access-point list as NDIS records, with the
// knob's fault in its last record; empty (a count of 0) while the radio is off.
std::string BssidListBytes(const WlanState& state);

// A new driver handle on the adapter.
std::unique_ptr<platform::Device> OpenWlanDevice(std::shared_ptr<WlanAdapter::Core> core);

}  // namespace sim
