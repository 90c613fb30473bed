// Where the tables come from (fixture or host, then the simulated adapters), and the writes,
// each sent to the source that owns the interface.
#include <map>
#include <mutex>

#include "platform/iphlp/net_tables.h"

namespace platform::iphlp {
namespace {

struct Sources {
  // Guards both members below. It is not recursive, so code running under it must not call back
  // into the functions that take it.
  std::mutex m;
  std::optional<NetTables> fixture;
  std::map<std::string, std::shared_ptr<SimulatedAdapters>> simulated;
};

Sources& Get() {
  // Never deleted, so calls made during static destruction still find a live mutex.
  static Sources* s = new Sources();  // lives for the whole process
  return *s;
}

// Copies the pointers so that the sources can be called after the lock is released. The shared
// ownership keeps a source alive even if it is removed in the middle of a call. The order is that
// of the keys.
std::vector<std::shared_ptr<SimulatedAdapters>> SimulatedNow() {
  Sources& s = Get();
  std::lock_guard<std::mutex> g(s.m);
  std::vector<std::shared_ptr<SimulatedAdapters>> out;
  for (auto& [key, source] : s.simulated) out.push_back(source);
  return out;
}

std::shared_ptr<SimulatedAdapters> SimulatedOwner(uint32_t index) {
  for (auto& source : SimulatedNow()) {
    // If two sources claim the same index, the one with the lower key gets the write.
    if (source->Owns(index)) return source;
  }
  return nullptr;
}

// A write to an interface of the fixture or the host: `apply` changes the fixture's
// interface (and may touch the fixture's routes); the host's interfaces are never written.
template <class F>
uint32_t WriteBase(uint32_t index, F apply) {
  Sources& s = Get();
  {
    std::lock_guard<std::mutex> g(s.m);
    // A fixture replaces the host completely: an index it lacks is unknown, and the host is not
    // asked.
    if (s.fixture) {
      for (NetInterface& nif : s.fixture->interfaces) {
        if (nif.index != index) continue;
        if (!nif.writable) return ERROR_ACCESS_DENIED;
        // Runs under the lock, so the change cannot mix with a reader copying the fixture.
        return apply(*s.fixture, nif);
      }
      return ERROR_INVALID_PARAMETER;
    }
  }
  // The host is read, outside the lock, only to tell a known interface (access denied) from an
  // unknown one (invalid parameter).
  NetTables host;
  if (!ReadHostTables(&host)) return ERROR_GEN_FAILURE;
  for (const NetInterface& nif : host.interfaces) {
    if (nif.index == index) return ERROR_ACCESS_DENIED;
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace

void SetFixtureTables(NetTables tables) {
  Sources& s = Get();
  std::lock_guard<std::mutex> g(s.m);
  s.fixture = std::move(tables);
}

void ClearFixtureTables() {
  Sources& s = Get();
  std::lock_guard<std::mutex> g(s.m);
  s.fixture.reset();
}

std::optional<NetTables> FixtureTables() {
  Sources& s = Get();
  std::lock_guard<std::mutex> g(s.m);
  // Returns a copy made under the lock; changing it does not affect the fixture.
  return s.fixture;
}

void SetSimulatedAdapters(const std::string& key, std::shared_ptr<SimulatedAdapters> source) {
  Sources& s = Get();
  std::lock_guard<std::mutex> g(s.m);
  if (source) {
    s.simulated[key] = std::move(source);
  } else {
    s.simulated.erase(key);
  }
}

bool CurrentTables(NetTables* out) {
  std::optional<NetTables> fixture = FixtureTables();
  NetTables t;
  if (fixture) {
    t = std::move(*fixture);
  } else if (!ReadHostTables(&t)) {
    // *out is untouched on failure, and the simulated adapters are not reported alone.
    return false;
  }
  // No lock is held here, as SimulatedAdapters promises its sources.
  for (auto& source : SimulatedNow()) source->AddTo(&t);
  *out = std::move(t);
  return true;
}

uint32_t SetIpForwardEntry(const IpForwardRow* route) {
  if (!route) return ERROR_INVALID_PARAMETER;
  NetRoute key;
  key.destination = route->dwForwardDest;
  key.mask = route->dwForwardMask;
  key.nextHop = route->dwForwardNextHop;
  key.ifIndex = route->dwForwardIfIndex;
  // Simulated sources are asked first, so an index they own never reaches the fixture or the host.
  if (auto sim = SimulatedOwner(key.ifIndex)) return sim->SetRouteMetric(key, route->dwForwardMetric1);
  return WriteBase(key.ifIndex, [&](NetTables& tables, NetInterface&) {
    for (NetRoute& r : tables.routes) {
      if (r.destination == key.destination && r.mask == key.mask && r.nextHop == key.nextHop &&
          r.ifIndex == key.ifIndex) {
        // The new metric stays in the fixture, so the next GetIpForwardTable shows it. Only the
        // first matching route is changed.
        r.metric = route->dwForwardMetric1;
        return NO_ERROR;
      }
    }
    return ERROR_NOT_FOUND;
  });
}

uint32_t IpReleaseAddress(const IpAdapterIndexMap* adapter) {
  if (!adapter) return ERROR_INVALID_PARAMETER;
  if (auto sim = SimulatedOwner(adapter->Index)) return sim->Release(adapter->Index);
  return WriteBase(adapter->Index, [](NetTables&, NetInterface& nif) {
    // Only the counter moves; the interface keeps its addresses. Tests read the count through
    // FixtureTables.
    nif.releases++;
    return NO_ERROR;
  });
}

uint32_t IpRenewAddress(const IpAdapterIndexMap* adapter) {
  if (!adapter) return ERROR_INVALID_PARAMETER;
  if (auto sim = SimulatedOwner(adapter->Index)) return sim->Renew(adapter->Index);
  return WriteBase(adapter->Index, [](NetTables&, NetInterface& nif) {
    nif.renews++;
    return NO_ERROR;
  });
}

}  // namespace platform::iphlp
