// The keys of the driver installation below the driver side's product key under
// HKEY_LOCAL_MACHINE; the installation package makes both before it starts "install".
#pragma once

// The installation record, which the removal tool reads (InstalledFiles gets the OEM INF copies).
inline constexpr char kDevMgrUninstallInfoKey[] = "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet\\UninstallInfo";
// The progress of an installation: its text value State.
inline constexpr char kDevMgrStateKey[] = "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet\\DevMgr";
inline constexpr char kDevMgrStateValue[] = "State";
