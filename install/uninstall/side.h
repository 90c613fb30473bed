// The built-in data in which the two builds of the removal tool differ: RVQZDU removes the
// card's driver installation, RVQZMU the manager's. The code is the same; each program
// passes its side to the functions that need it.
#pragma once

// The INI description's defaults that differ between the sides.
struct ZIRAIniDefaults {
  const char* ShortProductName;  // cut to its field when read
  const char* FullProductName;
  const char* UninstallKey;
  const char* FriendlyNames;  // ","-separated
  const char* AppletClass;
  const char* AppletName;
  const char* AppletAutorun;
  const char* SoftwareKey;
  const char* ServiceName;
};

struct ZIRASide {
  const char* ProductKey;   // under HKEY_LOCAL_MACHINE
  const char* MakerKey;     // under HKEY_LOCAL_MACHINE
  const char* ProductName;  // string 25, the product's full name
  const char* FilePrefix;   // of the device script and the device tool
  ZIRAIniDefaults Ini;
};

const ZIRASide& ZIRADriverSide();   // RVQZDU
const ZIRASide& ZIRAManagerSide();  // RVQZMU

// The installation record below HKEY_LOCAL_MACHINE: the product key + "\UninstallInfo".
inline constexpr const char* ZIRA_UNINSTALL_INFO = "UninstallInfo";
