// The registry reader of the removal description: the installation record
// HKEY_LOCAL_MACHINE\<product key>\UninstallInfo.
//
// Layout accepted:
//   text values   ModemProvider, FullCompanyName, ShortProductName, FullProductName,
//                 Version, Device, CplShortcutFolderName, CplShortcutItemName,
//                 DeviceServiceName (each cut to its field); UninstallKey, SoftwareKey
//                 (key paths: left empty when they do not fit whole); WinVer ("WDM98",
//                 "WDM2k", "NT4", "VxD", exact)
//   flags         PreserveSoftwareKey, ForceLocalUninstall, RemoveDevice: set when a value
//                 of that name (any type) is present; RemoveDevice stays off in upgrade mode
//   FriendlyNames one value per hardware id: its name the id, its data friendly names
//                 separated by ";"
//   Applets       one sub-key per applet with the texts Class, Name, AutoRunValue
//   InstalledFiles, InstalledShortcuts, InstalledFolders, InstalledServices
//                 values of any name whose data are entries separated by ";"
//   DeviceClassNames  one value per class: its name the order number in digits, its data
//                 the class name
//   RegistryKeys  one sub-key per key, named by its order number, with BaseKey ("HKLM"),
//                 SubKey (":" for "\"), DeleteIfNonEmpty (present) and SearchSubKeys
//                 (an entry whose SubKey or SearchSubKeys does not fit whole gets no base
//                 key, so the removal skips it)
// The unnamed FriendlyNames value, and a name that is blanks or holds a control
// character, gives no hardware id (its friendly names still count). Lists split at ";"
// skip empty parts. Data that is not a text (REG_SZ or REG_EXPAND_SZ) reads as an empty
// text.
#pragma once

#include "install/uninstall/description.h"
#include "install/uninstall/error_codes.h"
#include "install/uninstall/side.h"

// Clears `*description` and fills it from the side's installation record. Returns 0, or 1
// when the record is missing (no location) or a check stops the reader: `*error` (may be
// null) then holds "ZIRA" and the check's number (number 0: a stop that shows no box), and
// the record stays as far as it was filled. The caller shows the error box and removes
// nothing for a stopped description.
//
// The record is read only from a machine hive that no user but root and the caller can
// change (platform/system/trusted_file.h); otherwise the reader stops with
// ZIRA_ERR_RECORD_UNTRUSTED before reading anything.
int ZIRALoadUninstallInfo(const ZIRASide& side, bool upgrade, ZIRADescription* description,
                          ZIRAErrorLocation* error);

// True when the machine hive (and its write-ahead log) is trusted; else false with the
// reason in `*why` (may be null).
bool ZIRAIsTrustedMachineHive(std::string* why);
