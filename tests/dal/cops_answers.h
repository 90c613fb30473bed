// Operator-scan answers as standard modems send them: every operator in one "+COPS:" line,
// then an empty element and the supported modes and formats.
#pragma once

#include <cstdio>
#include <string>

namespace dal_test {

// The long name of operator i (1-based) of the scan below: quoted commas and parentheses
// are part of the name.
inline std::string ScanOperatorName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Operator Network, Region %02d (Roaming)", i);
  return name;
}

// The text after "+COPS: " for `count` operators: the first one current (2), the rest
// available (1), with an access technology after the numeric name of every other one.
inline std::string StandardOperatorScan(int count) {
  std::string line;
  for (int i = 1; i <= count; ++i) {
    char group[128];
    std::snprintf(group, sizeof group, "(%d,\"%s\",\"OPNET%02d\",\"262%02d\"%s)", i == 1 ? 2 : 1,
                  ScanOperatorName(i).c_str(), i, i, i % 2 ? ",2" : "");
    if (i > 1) line += ",";
    line += group;
  }
  return line + ",,(0-4),(0-2)";
}

}  // namespace dal_test
