// The device operations over the device store (platform/setupapi). Each walk takes the set
// of every device of every class, present or not, and visits each device of it; a device
// that cannot be read or changed is skipped. Each returns the result: 0, -1 or -2.
#pragma once

#include "install/DevMgr/devmgr_script.h"

// Removes every device whose instance id contains a HardwareID pattern, then every device
// whose description begins with a Desc entry (an empty entry removes nothing).
int DevMgr2KRemove(const DevMgrScript& script);
// Restarts (a global property change) every device whose instance id contains a
// HardwareID pattern, once for each pattern it contains.
int DevMgr2KPropChange(const DevMgrScript& script);
// Nothing to do: 0.
int DevMgr2KCount(const DevMgrScript& script);
// Installs the INF files for the HardwareID devices (devmgr2k_install.h): the DevMgr key's
// State is "Searching" while it runs and "Finished Install" when it succeeded (a State that
// cannot be set fails with DevMgr2K 135 or 144).
int DevMgr2KInstall(const DevMgrScript& script);
