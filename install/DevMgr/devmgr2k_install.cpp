#include "install/DevMgr/devmgr2k.h"

// INSTALLATION: the "install" command is not built yet. It will set the product key's
// DevMgr State ("Searching", then "Finished Install"), copy each INFFile into the INF
// folder (0x800B0003 from the copy gives -2), record OEMInf%d / OEMPnf%d in the
// installation record unless it has LeaveInf, update the drivers of the HardwareID
// devices (flag absent ones for reinstall), re-enumerate from the root and wait for no
// pending installation. Until then the command fails with -1 and touches nothing.
int DevMgr2KInstall(const DevMgrScript&) { return -1; }
