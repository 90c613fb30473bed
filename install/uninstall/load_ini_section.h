// The INI reader of the removal description: a section "UnistallData<n>" of the tool's
// INI file, and the scan for the OEM INF files of the product that it adds.
//
// Keys (missing keys take the built-in defaults; some differ between the sides, side.h):
//   DeviceID0, DeviceID1, ...  hardware ids (64 characters each); the list ends at the
//                     first value shorter than 37 characters, at most 128
//   Device, ShortCompanyName (ModemProvider), FullCompanyName, ShortProductName,
//   FullProductName, Version, ServiceName (DeviceServiceName), each cut to its field;
//   UninstallKey, SoftwareKey (key paths: left empty when they do not fit whole)
//   FriendlyNames, InstalledFiles  ","-separated; an entry of 128 characters or more ends
//                     the list, at most 64 entries; an empty value gives one empty entry
//   AppletsNumber     0 to 8, then Applet<i>.Class, Applet<i>.Name, Applet<i>.Autorun
//   PreserveSoftwareKey  a number, non-zero is set
//   WinVer            "WDM98", "WDM2k", "NT4", "VxD" (exact); anything else: the model
//                     of the running system
//   DeviceClass       ","-separated, at most 4 names of 8 characters, all with order 0
//   RegKeysNumber     0 to 64, then RegKey<i>.Order, .BaseKey ("HKLM"), .SubKey,
//                     .DeleteNonEmpty (a number), .SearchSubKeys; an entry whose
//                     SubKey or SearchSubKeys does not fit whole gets no base key
// Every INI description forces the local removal; it never sets RemoveDevice, shortcuts,
// folders, services or the control-panel shortcut names.
#pragma once

#include <filesystem>
#include <string_view>

#include "install/uninstall/description.h"
#include "install/uninstall/error_codes.h"
#include "install/uninstall/side.h"

// Clears `*description` and fills it from `section` of `iniFile`. A missing file or
// section gives a description of the defaults. Returns 0; or 1 with
// ZIRA_ERR_INI_UNTRUSTED in `*error` (may be null), reading nothing, when the file can be
// changed by a user other than root and the caller (platform/system/trusted_file.h).
int ZIRALoadIniSection(const ZIRASide& side, const std::filesystem::path& iniFile, std::string_view section,
                       ZIRADescription* description, ZIRAErrorLocation* error);

// Appends to the installed files, while the list has room, each OEM*.INF of the Windows
// folder's INF folder whose [Strings] FullProductName (up to 63 characters) equals the
// description's FullProductName exactly, as "%WIN_DIR%\Inf\<name>", followed by its
// precompiled file (the extension's first letter replaced by "P"). An INF without the
// key, and an empty product name, match nothing.
void ZIRAAddOemInfFiles(ZIRADescription* description);
