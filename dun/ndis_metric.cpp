// Default route metrics, so that the card's default route and the others coexist: Windows
// 2000 prefers the other routes to the card's by one; Windows 9x (when the configuration
// asks for it) prefers the card's route to the other routes of metric 1 by one.
#include "common/debug_trace.h"
#include "dun/iphlp_read.h"
#include "dun/layer_state.h"
#include "dun/ndis_adapter.h"
#include "platform/iphlp/iphlp.h"
#include "platform/os_version.h"

namespace ip = platform::iphlp;

namespace {

constexpr uint32_t kRouteTableRoom = 1000;

bool IsWin9x(const DunLayerState& s) {
  return s.osPlatform == static_cast<uint32_t>(platform::OsPlatform::kWindows9x) && s.osMajor >= 4;
}
bool IsNt(const DunLayerState& s) { return s.osPlatform == static_cast<uint32_t>(platform::OsPlatform::kNt); }
bool IsWin2000(const DunLayerState& s) { return IsNt(s) && s.osMajor == 5 && s.osMinor == 0; }

bool IsDefaultRoute(const ip::IpForwardRow& r) { return r.dwForwardDest == 0 && r.dwForwardMask == 0; }

}  // namespace

bool DunNDISMetricFixNeeded() {
  const DunLayerState& s = DunLayer();
  return IsWin9x(s) || IsWin2000(s);
}

int DunNDISFixMetric() {
  DunLayerState& s = DunLayer();
  const bool win9x = IsWin9x(s);
  if (win9x && !s.fixMetric) return 1;
  if (!win9x && !IsWin2000(s)) return 1;  // no other system needs it

  DunIpTable table;
  uint32_t rc = table.Read<ip::IpForwardTable>(
      kRouteTableRoom, [](ip::IpForwardTable* t, uint32_t* size) { return ip::GetIpForwardTable(t, size, false); });
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISFixMetric: Error getting routing table %d", static_cast<int>(rc));
    return 0;
  }
  uint32_t adapter = 0;
  if (!DunNDISGetAdapterIndex(s.nicName, &adapter)) {
    DebugTrace("DunNDISFixMetric: Error getting adapter index");
    return 0;
  }
  const auto* t = table.As<ip::IpForwardTable>();
  const size_t n = table.Rows(t->dwNumEntries, offsetof(ip::IpForwardTable, table), sizeof(ip::IpForwardRow));

  // Another interface's default route of metric 1: the one that competes with the card's.
  auto competes = [&](const ip::IpForwardRow& r) {
    return IsDefaultRoute(r) && r.dwForwardIfIndex != adapter && r.dwForwardMetric1 == 1;
  };
  if (win9x) {
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i) any = competes(t->table[i]);
    if (!any) return 1;
  }

  bool seen = false;
  for (size_t i = 0; i < n; ++i) {
    ip::IpForwardRow row = t->table[i];
    if (!IsDefaultRoute(row)) continue;
    bool raise = false;
    if (row.dwForwardIfIndex == adapter) {
      seen = true;
      raise = !win9x;
    } else {
      raise = win9x && competes(row);
    }
    if (!raise) continue;
    row.dwForwardMetric1 += 1;
    rc = ip::SetIpForwardEntry(&row);
    if (rc != ip::NO_ERROR) DebugTrace("DunNDISFixMetric: Error setting route entry %d", static_cast<int>(rc));
  }
  return seen ? 1 : 0;
}
