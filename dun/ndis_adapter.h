// The card's network adapter as IP Helper shows it: finding it in the interface table by
// the NIC name, checking an address against the address table, renewing and releasing its
// DHCP lease, and fixing the default route metrics where the system needs it. The adapter
// monitor (ndis_monitor.h) calls them; the NIC name is the layer state's.
#pragma once

#include <cstdint>

// 1 when an interface's description (as the table holds it, at most 255 bytes) contains
// `nicName` (case-sensitive; an empty name finds nothing), with its index in *index
// (which may be null); else 0.
int DunNDISGetAdapterIndex(const char* nicName, uint32_t* index);

// 1 when the system's IP address table holds `address` (on any interface), else 0.
int DunNDISVerifyAdapterIpAddr(uint32_t address);

// The default route metrics by the Windows version of the layer state: on Windows 2000 the
// adapter's default route is raised by one; on Windows 9x with the fix-metric flag set, every
// other default route of metric 1 is raised by one; elsewhere nothing is written.
// 1 when the work is done or not needed, 0 when it should be tried again.
int DunNDISFixMetric();
// True on the systems where a new connection needs DunNDISFixMetric (9x and 2000).
bool DunNDISMetricFixNeeded();

// Releases and renews the adapter's DHCP lease: 0 when renewed, else 1.
int DunNDISUpdateDHCP();

// Releases the adapter's DHCP lease (a missing adapter or entry is traced and ignored).
void DunNDISReleaseDHCP();
