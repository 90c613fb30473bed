// The parts of the install command (DevMgr2KInstall in devmgr2k.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "install/DevMgr/devmgr_script.h"

// Longest path of a copied INF that a driver update takes, with its terminator.
inline constexpr size_t kDevMgrMaxPath = 260;

// For each INFFile entry in order: copies it into the INF folder, records the copy and its
// PNF in the installation record (unless it holds LeaveInf), and brings the HardwareID
// devices to it (devmgr2k_install_infs.cpp); then re-enumerates from the root and waits for
// no pending installation. 0; -1 for a missing installation record, a failed copy or record;
// -2 when the copy refused the INF's signature form. The error location is left as it was.
int DevMgr2KInstallInfs(const DevMgrScript& script);

// Deletes the INF that a device's driver key names (its InfPath) from the INF folder, and
// then its PNF, when it is a stale OEM copy: a bare name (no folder, no ".."), of the form
// oem*.inf, and none of `keep` (the copies of this run), all compared without case.
// In-box INFs and names from elsewhere are never touched.
void DevMgr2KRemoveStaleInf(std::string_view infPath, const std::vector<std::string>& keep);
