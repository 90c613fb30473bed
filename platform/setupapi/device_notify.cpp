/*
 * Finds device arrivals and removals by comparing two snapshots of the present interfaces, and
 * posts the differences to registered targets. The first registration records a baseline and
 * starts the store watch; the watch calls Rescan, which takes a new snapshot, posts, and returns
 * the presence paths. Removing the last registration stops the watch. All state sits in one
 * Notifier with two mutexes: watchMu is taken before mu, and Rescan takes mu alone.
 */
#include "platform/setupapi/device_notify.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/setupapi/device_store.h"
#include "platform/store_watch.h"

namespace platform {

namespace {

constexpr size_t kKeptBroadcasts = 256;

struct Present {
  GUID cls;
  DWORD restarts = 0;
  std::string path;
};

struct Registration {
  TargetHandle target;
  std::optional<GUID> cls;
};

struct Notifier {
  std::mutex mu;  // guards everything but `watch` itself
  std::map<HDEVNOTIFY, Registration> registrations;
  HDEVNOTIFY next = 1;
  std::map<std::string, Present> present;  // folded interface path -> state
  std::map<std::intptr_t, DeviceBroadcast> broadcasts;
  std::intptr_t nextBroadcast = 1;

  std::mutex watchMu;  // held while the watch starts or stops
  std::unique_ptr<StoreWatch> watch;
};

Notifier& N() {
  static auto* n = new Notifier;
  return *n;
}

std::string Fold(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return f;
}

// Reads everything inside one read-mode StoreChange. Interfaces of disabled devices are left out,
// so disabling a device shows up as a removal and enabling it as an arrival.
std::map<std::string, Present> Snapshot() {
  std::map<std::string, Present> now;
  StoreChange read("devices", StoreChange::Mode::kRead);
  for (const devstore::DeviceInterface& ifc : devstore::ListInterfaces(std::nullopt)) {
    if (!devstore::IsPresent(ifc.instanceId)) continue;
    DWORD config = 0;
    if (devstore::ReadConfigFlags(ifc.instanceId, &config) && (config & CONFIGFLAG_DISABLED)) continue;
    now[Fold(ifc.path)] = {ifc.interfaceClass, devstore::Restarts(ifc.instanceId), ifc.path};
  }
  return now;
}

// With n.mu held: posts one event to every registration of the class.
void Post(Notifier& n, std::uint32_t event, const GUID& cls, const std::string& path) {
  // Ids only grow, so begin() is the oldest record and the trimming below drops from that end. One
  // record serves all matching targets, which receive its id and not the data.
  std::intptr_t id = n.nextBroadcast++;
  n.broadcasts[id] = DeviceBroadcast{DBT_DEVTYP_DEVICEINTERFACE, cls, path};
  while (n.broadcasts.size() > kKeptBroadcasts) n.broadcasts.erase(n.broadcasts.begin());
  for (const auto& [h, r] : n.registrations) {
    if (!r.cls || *r.cls == cls) PostMessage(r.target, kWmDeviceChange, event, id);
  }
}

std::vector<std::filesystem::path> Rescan() {
  Notifier& n = N();
  // The store is read before n.mu is taken, so registry access does not hold up
  // GetDeviceBroadcast.
  std::map<std::string, Present> now = Snapshot();
  {
    std::lock_guard<std::mutex> lock(n.mu);
    // Removals first, then arrivals; a restart is both.
    for (const auto& [key, was] : n.present) {
      auto it = now.find(key);
      // A counter that went from 2 to 3 posts a removal here and an arrival in the next loop.
      // Several restarts between two scans still give one such pair.
      if (it == now.end() || it->second.restarts != was.restarts) {
        Post(n, DBT_DEVICEREMOVECOMPLETE, was.cls, was.path);
      }
    }
    for (const auto& [key, is] : now) {
      auto it = n.present.find(key);
      if (it == n.present.end() || it->second.restarts != is.restarts) Post(n, DBT_DEVICEARRIVAL, is.cls, is.path);
    }
    // Replaced under the same lock as the posts, so a difference is not reported again by the next
    // scan.
    n.present = std::move(now);
  }
  std::vector<std::filesystem::path> files;
  for (const std::string& p : devstore::PresencePaths()) files.emplace_back(p);
  return files;
}

}  // namespace

HDEVNOTIFY RegisterDeviceNotification(TargetHandle recipient, const GUID* interfaceClass) {
  if (recipient == kNullTarget) return 0;
  Notifier& n = N();
  // Held to the end, so a start and a stop of the watch cannot overlap.
  std::lock_guard<std::mutex> watchLock(n.watchMu);
  HDEVNOTIFY h = 0;
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(n.mu);
    // Must be read before the insertion below, which makes the map non-empty.
    start = n.registrations.empty();
    h = n.next++;
    Registration r{recipient, std::nullopt};
    if (interfaceClass) r.cls = *interfaceClass;
    if (start) n.present.clear();
    n.registrations[h] = r;
  }
  if (start) {
    // The first scan only records what is there: present devices raise nothing.
    {
      // The baseline has to be stored before the watch starts; compared with an empty map, each
      // present device would look like an arrival.
      std::map<std::string, Present> now = Snapshot();
      std::lock_guard<std::mutex> lock(n.mu);
      n.present = std::move(now);
    }
    n.watch = std::make_unique<StoreWatch>("devices", &Rescan);
  }
  return h;
}

bool UnregisterDeviceNotification(HDEVNOTIFY notification) {
  Notifier& n = N();
  std::lock_guard<std::mutex> watchLock(n.watchMu);
  bool stop = false;
  {
    std::lock_guard<std::mutex> lock(n.mu);
    // Post walks the registrations under the same mutex, so once the entry is erased no later post
    // can reach it.
    if (n.registrations.erase(notification) == 0) return false;
    stop = n.registrations.empty();
  }
  if (stop) n.watch.reset();  // joins the thread (it takes n.mu, never watchMu)
  return true;
}

bool GetDeviceBroadcast(std::intptr_t lParam, DeviceBroadcast* out) {
  Notifier& n = N();
  std::lock_guard<std::mutex> lock(n.mu);
  auto it = n.broadcasts.find(lParam);
  if (it == n.broadcasts.end() || !out) return false;
  *out = it->second;
  return true;
}

}  // namespace platform
