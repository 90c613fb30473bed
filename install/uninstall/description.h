// ZIRADescription: what one run of the removal tool removes, filled from the installation
// record in the registry (load_uninstall_info.h) or from a section of the tool's INI file
// (load_ini_section.h) and read by the removal steps.
//
// A plain record of fixed fields with no pointers, cleared to zeros before each reader
// fills it. Texts are terminated UTF-8 of at most the characters their type names; lists
// are a count and a fixed array. The record is large (about half a megabyte): keep it
// on the heap or in static storage.
#pragma once

#include <type_traits>

#include "install/uninstall/limits.h"

// Driver models (`WinVer`).
enum ZIRADriverModel : int {
  ZIRA_DRIVER_NONE = 0,
  ZIRA_DRIVER_WDM98 = 1,
  ZIRA_DRIVER_WDM2K = 2,
  ZIRA_DRIVER_NT4 = 3,
  ZIRA_DRIVER_VXD = 4,
};

// The base key of a registry-key entry; an entry without one is skipped.
enum ZIRABaseKey : int {
  ZIRA_BASE_KEY_NONE = 0,
  ZIRA_BASE_KEY_LOCAL_MACHINE = 1,  // HKEY_LOCAL_MACHINE ("HKLM")
};

struct ZIRAApplet {
  ZIRAText<ZIRA_MAX_TEXT_LEN> Class;         // window class
  ZIRAText<ZIRA_MAX_TEXT_LEN> Name;          // window title
  ZIRAText<ZIRA_MAX_TEXT_LEN> AutoRunValue;  // its value under the system's Run key
};

struct ZIRADeviceClass {
  int Order;
  ZIRAText<ZIRA_MAX_DEVICE_CLASS_NAME_LEN> Name;
};

struct ZIRARegistryKey {
  int Order;
  ZIRABaseKey BaseKey;
  ZIRAText<ZIRA_MAX_REG_SUB_KEY_LEN> SubKey;      // "\"-separated
  bool DeleteIfNonEmpty;
  ZIRAText<ZIRA_MAX_TEXT_LEN> SearchSubKeys;      // not empty: delete the matching sub-keys instead
};

struct ZIRADescription {
  ZIRAText<ZIRA_MAX_SHORT_NAME_LEN> ModemProvider;
  ZIRAText<ZIRA_MAX_FULL_NAME_LEN> FullCompanyName;
  ZIRAText<ZIRA_MAX_SHORT_NAME_LEN> ShortProductName;
  ZIRAText<ZIRA_MAX_FULL_NAME_LEN> FullProductName;
  ZIRAText<ZIRA_MAX_TEXT_LEN> Version;
  ZIRAText<ZIRA_MAX_DEVICE_LEN> Device;
  ZIRAText<ZIRA_MAX_TEXT_LEN> UninstallKey;  // the product's entry in the list of installed programs

  int NumFriendlyNames;
  ZIRAText<ZIRA_MAX_FRIENDLY_NAME_LEN> FriendlyNames[ZIRA_MAX_NUM_FRIENDLY_NAMES];

  ZIRAText<ZIRA_MAX_TEXT_LEN> CplShortcutFolderName;
  ZIRAText<ZIRA_MAX_TEXT_LEN> CplShortcutItemName;

  int NumApplets;
  ZIRAApplet Applets[ZIRA_MAX_NUM_APPLETS];

  ZIRAText<ZIRA_MAX_TEXT_LEN> SoftwareKey;
  bool PreserveSoftwareKey;
  bool RemoveDevice;
  bool ForceLocalUninstall;

  int NumInstalledFiles;
  ZIRAText<ZIRA_MAX_INSTALLED_FILE_NAME_LEN> InstalledFiles[ZIRA_MAX_NUM_INSTALLED_FILES];
  int NumInstalledShortcuts;
  ZIRAText<ZIRA_MAX_INSTALLED_FILE_NAME_LEN> InstalledShortcuts[ZIRA_MAX_NUM_INSTALLED_FILES];
  int NumInstalledFolders;
  ZIRAText<ZIRA_MAX_INSTALLED_FILE_NAME_LEN> InstalledFolders[ZIRA_MAX_NUM_INSTALLED_FILES];
  int NumInstalledServices;
  ZIRAText<ZIRA_MAX_INSTALLED_FILE_NAME_LEN> InstalledServices[ZIRA_MAX_NUM_INSTALLED_FILES];

  ZIRADriverModel DriverModel;
  ZIRAText<ZIRA_MAX_FULL_NAME_LEN> DeviceServiceName;

  int NumDeviceClasses;
  ZIRADeviceClass DeviceClasses[ZIRA_MAX_NUM_DEVICE_CLASS_NAMES];

  int NumRegistryKeys;
  ZIRARegistryKey RegistryKeys[ZIRA_MAX_NUM_REG_KEYS];

  int NumHardwareIds;
  ZIRAText<ZIRA_MAX_HARDWARE_ID_LEN> HardwareIds[ZIRA_MAX_NUM_HARDWARE_IDS];
};

static_assert(std::is_trivially_copyable_v<ZIRADescription> && std::is_standard_layout_v<ZIRADescription>);

// Clears the record to zeros (every text empty, every list empty, every flag off).
void ZIRAClearDescription(ZIRADescription* description);
