// The driver installation manager's run: one command word per start.
//
//   remove | install | count | propchange   (the whole command line, compared exactly)
//
// The script is loaded first (a script that does not load runs no command), the command
// runs, and the result file is written in every case. The result is 0 for success, -1
// for a failure, -2 when an INF's signature form was refused.
#pragma once

#include <string_view>

int DevMgrMain(std::string_view commandLine);
