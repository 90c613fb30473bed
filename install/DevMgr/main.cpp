// The driver installation manager: runs one command over the device store from the
// device script in the Windows folder and reports in the result file beside it
// (devmgr_main.h). Exit code = the result (-1 is 255, -2 is 254).
#include "install/DevMgr/devmgr_main.h"
#include "platform/process.h"

int main(int argc, char** argv) { return DevMgrMain(platform::OwnCommandLine(argc, argv)); }
