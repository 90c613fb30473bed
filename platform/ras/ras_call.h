// Inside remote access: the calls (one record and one thread per dial) and the test scripts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/ras/ras.h"

namespace platform::rascall {

enum class Phase {
  kDialing,    // from RasDialA to CONNECT
  kPaused,     // in a RASCS_PAUSED state until RasDialA resumes it
  kConnected,  // RASCS_Connected: the data call is up
  kFailed,     // the dial reported an error; waits for RasHangUpA
  kDropped,    // the call ended by itself (carrier lost, card gone); waits for RasHangUpA
  kEnding,     // hung up; the handle goes away once any scripted linger is over
};

struct Call {
  std::uintptr_t id = 0;
  std::string entryName, deviceType, deviceName, port, number;
  DWORD options = 0;
  RasDialFunc notifier = nullptr;

  std::mutex m;
  std::condition_variable cv;
  // Guarded by m:
  Phase phase = Phase::kDialing;
  RASCONNSTATE state = RASCS_OpenPort;
  DWORD error = 0;
  bool hangUp = false;   // RasHangUpA asked the call's thread to end the call
  bool resume = false;   // RasDialA resumed a paused dial
  bool running = false;  // the call's thread is working
  std::shared_ptr<Device> device;
  SteadyTime connectedAt{};
  SteadyTime lingerUntil{};
  DWORD bps = 0;
  uint64_t bytesRead = 0;  // data read by the call itself, for a channel without statistics

  // Listed by RasEnumConnectionsA: dialling, paused, connected, or hung up but lingering.
  bool Listed() const {
    return phase == Phase::kDialing || phase == Phase::kPaused || phase == Phase::kConnected || phase == Phase::kEnding;
  }
};

// The call of a handle; null when the handle is unknown or its call has gone.
std::shared_ptr<Call> Find(HRASCONN handle);
HRASCONN HandleOf(const Call& call);

// Test scripts (ras_test.h), read and consumed by the calls.
struct Scripts {
  DWORD dialError = 0;
  RASCONNSTATE dialErrorState = RASCS_ConnectDevice;
  int hangUpsIgnored = 0;
  Milliseconds linger{0};
  bool statisticsMissing = false;
};
std::mutex& ScriptsMutex();
Scripts& ScriptsUnlocked();
// Runs `f` with the scripts locked.
template <class F>
auto WithScripts(F f) {
  std::lock_guard<std::mutex> g(ScriptsMutex());
  return f(ScriptsUnlocked());
}

// The number to dial for an entry: params' number when given, else the entry's (with "+",
// country code and area code when the entry asks for them). False when it is empty or holds
// a character other than 0-9 + * # , W P T.
bool DialNumber(const RasEntry& entry, const RasDialParams& params, std::string* number);

}  // namespace platform::rascall
