// The removal tool's error codes: each names the check that failed and is shown as the
// module tag "ZIRA" followed by the number ("ZIRA1369").
#pragma once

#include <string>

inline constexpr const char* ZIRA_MODULE_TAG = "ZIRA";

// Where the last failure happened: a module tag and a number. Number 0: no location (a
// failure that shows no error box).
struct ZIRAErrorLocation {
  std::string module;
  int number = 0;
};

// Records a failure of one of the tool's own checks (tag "ZIRA") in `*location` (may be null).
inline void ZIRASetError(ZIRAErrorLocation* location, int number) {
  if (location) *location = ZIRAErrorLocation{ZIRA_MODULE_TAG, number};
}

// The installation record (registry reader).
enum ZIRARecordError : int {
  // The hive that holds the record can be changed by a user other than root or the caller.
  ZIRA_ERR_RECORD_UNTRUSTED = 1340,
  ZIRA_ERR_FRIENDLY_NAMES_ENUM = 1369,  // also a value name longer than 128 characters
  ZIRA_ERR_TOO_MANY_FRIENDLY_NAMES = 1382,
  ZIRA_ERR_FRIENDLY_NAME_TOO_LONG = 1387,
  ZIRA_ERR_FRIENDLY_NAMES_CLOSE = 1398,
  ZIRA_ERR_APPLETS_ENUM = 1418,
  ZIRA_ERR_TOO_MANY_APPLETS = 1424,
  ZIRA_ERR_APPLET_OPEN = 1432,
  ZIRA_ERR_APPLET_CLOSE = 1471,
  ZIRA_ERR_APPLETS_CLOSE = 1480,
  ZIRA_ERR_FILES_ENUM = 1553,
  ZIRA_ERR_TOO_MANY_FILES = 1569,
  ZIRA_ERR_FILE_TOO_LONG = 1574,
  ZIRA_ERR_FILES_CLOSE = 1585,
  ZIRA_ERR_SHORTCUTS_ENUM = 1611,
  ZIRA_ERR_TOO_MANY_SHORTCUTS = 1620,
  ZIRA_ERR_SHORTCUT_TOO_LONG = 1625,
  ZIRA_ERR_SHORTCUTS_CLOSE = 1636,
  ZIRA_ERR_FOLDERS_ENUM = 1662,
  ZIRA_ERR_TOO_MANY_FOLDERS = 1671,
  ZIRA_ERR_FOLDER_TOO_LONG = 1676,
  ZIRA_ERR_FOLDERS_CLOSE = 1687,
  ZIRA_ERR_DEVICE_CLASSES_ENUM = 1746,
  ZIRA_ERR_TOO_MANY_DEVICE_CLASSES = 1753,
  ZIRA_ERR_DEVICE_CLASS_ORDER = 1784,
  ZIRA_ERR_DEVICE_CLASSES_CLOSE = 1793,
  ZIRA_ERR_SERVICES_ENUM = 1819,
  ZIRA_ERR_TOO_MANY_SERVICES = 1828,
  ZIRA_ERR_SERVICE_TOO_LONG = 1833,
  ZIRA_ERR_SERVICES_CLOSE = 1844,
  ZIRA_ERR_REGISTRY_KEYS_ENUM = 1859,
  ZIRA_ERR_TOO_MANY_REGISTRY_KEYS = 1865,
  ZIRA_ERR_REGISTRY_KEY_OPEN = 1875,
  ZIRA_ERR_REGISTRY_KEY_CLOSE = 1917,
  ZIRA_ERR_REGISTRY_KEYS_CLOSE = 1926,
  ZIRA_ERR_RECORD_CLOSE = 1933,
};

// The tool's INI file (INI reader).
enum ZIRAIniError : int {
  // The INI file can be changed by a user other than root or the caller.
  ZIRA_ERR_INI_UNTRUSTED = 1950,
};
