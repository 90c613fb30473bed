/*
 * Turns changes of a counter in the registry store into power messages for the targets registered
 * in this process. SetSuspended raises the counter inside a StoreChange, and its parity is the
 * state: odd is suspended, even is awake. The first registration creates a StoreWatch with Rescan
 * as its callback; Rescan compares the stored counter with the last one seen and posts the steps
 * between. Removing the last registration drops the watch.
 */
#include "platform/power/power.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/store_watch.h"

namespace platform {

namespace {

constexpr const char* kPowerKey = "SYSTEM\\CurrentControlSet\\Control\\Power\\Simulated";
constexpr const char* kTopic = "power";

// watchMu covers starting and stopping the watch and is taken before mu; mu covers the
// registrations and is the lock Rescan takes.
struct Power {
  std::mutex mu;
  std::map<HPOWERNOTIFY, TargetHandle> registrations;
  HPOWERNOTIFY next = 1;
  DWORD sequence = 0;  // of the last state seen
  std::mutex watchMu;
  std::unique_ptr<StoreWatch> watch;
};

Power& P() {
  // Allocated once and never deleted, so it stays usable during static destruction.
  static auto* p = new Power;
  return *p;
}

// The stored state: the number of changes so far (odd: suspended).
DWORD ReadSequence() {
  HKEY key = nullptr;
  DWORD seq = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPowerKey, KEY_READ, &key) == ERROR_SUCCESS) {
    RegGetDword(key, "Sequence", &seq);
    RegCloseKey(key);
  }
  return seq;
}

// With p.mu held.
void PostLocked(Power& p, std::uint32_t event, std::intptr_t data) {
  for (const auto& [h, target] : p.registrations) PostMessage(target, kWmPowerBroadcast, event, data);
}

void PostSuspend(Power& p) {
  PostLocked(p, PBT_APMQUERYSUSPEND, 0);
  PostLocked(p, PBT_APMSUSPEND, 0);
}
void PostResume(Power& p) {
  PostLocked(p, PBT_APMRESUMEAUTOMATIC, 0);
  PostLocked(p, PBT_APMRESUMESUSPEND, 0);
}

std::vector<std::filesystem::path> Rescan() {
  Power& p = P();
  DWORD seq = 0;
  {
    StoreChange read(kTopic, StoreChange::Mode::kRead);
    seq = ReadSequence();
  }
  std::lock_guard<std::mutex> lock(p.mu);
  // Every change since the last look, in order: odd numbers are suspends.
  for (DWORD s = p.sequence + 1; s <= seq && s - p.sequence <= 16; ++s) {
    // With sequence 4 and seq 6, step 5 posts a suspend and step 6 a resume.
    if (s % 2 == 1) PostSuspend(p);
    else PostResume(p);
  }
  // Taken over even when the loop stopped at its limit of 16 steps or the stored number went down;
  // the next look counts from here.
  p.sequence = seq;
  return {};
}

LONG SetSuspended(bool suspended) {
  StoreChange change(kTopic);
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPowerKey, KEY_ALL_ACCESS, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  DWORD seq = 0;
  RegGetDword(key, "Sequence", &seq);
  // With seq 3 a suspend changes nothing, while a resume goes on to write 4.
  if ((seq % 2 == 1) == suspended) {
    change.Unchanged();
  } else {
    rc = RegSetDword(key, "Sequence", seq + 1);
    if (rc == ERROR_SUCCESS) rc = RegSetDword(key, "Suspended", suspended ? 1 : 0);
  }
  RegCloseKey(key);
  return rc;
}

}  // namespace

HPOWERNOTIFY RegisterPowerNotification(TargetHandle recipient) {
  if (recipient == kNullTarget) return 0;
  Power& p = P();
  std::lock_guard<std::mutex> watchLock(p.watchMu);
  bool start = false;
  HPOWERNOTIFY h = 0;
  if (!p.watch) p.sequence = ReadSequence();  // what happened before raises nothing
  {
    std::lock_guard<std::mutex> lock(p.mu);
    start = p.registrations.empty();
    h = p.next++;
    p.registrations[h] = recipient;
  }
  // Created after mu is released, because Rescan locks mu.
  if (start) p.watch = std::make_unique<StoreWatch>(kTopic, &Rescan);
  return h;
}

bool UnregisterPowerNotification(HPOWERNOTIFY notification) {
  Power& p = P();
  std::lock_guard<std::mutex> watchLock(p.watchMu);
  bool stop = false;
  {
    std::lock_guard<std::mutex> lock(p.mu);
    if (p.registrations.erase(notification) == 0) return false;
    stop = p.registrations.empty();
  }
  if (stop) p.watch.reset();
  return true;
}

void BroadcastPowerEvent(std::uint32_t event, std::intptr_t data) {
  Power& p = P();
  std::lock_guard<std::mutex> lock(p.mu);
  PostLocked(p, event, data);
}

LONG InjectSuspend() { return SetSuspended(true); }
LONG InjectResume() { return SetSuspended(false); }
bool SimulatedSuspended() { return ReadSequence() % 2 == 1; }

}  // namespace platform
