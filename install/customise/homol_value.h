// The registry writes of the customisation tool's lines.
//
// The rest of a line after its key path: value name, flags, data. Flags are hexadecimal:
// bit 0 a REG_DWORD value (else REG_SZ), bit 1 keep a value that is already there; empty
// flags are 0. A line that ends after the value name, or after the flags, deletes the
// value. A value name that is empty, flags above 3 or not hexadecimal, and REG_DWORD data
// that is not hexadecimal digits make the line be skipped; so do registry failures.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

// Writes (or deletes) the value that `rest` describes in `root`\`keyPath`.
void HomolWriteValue(const std::string& keyPath, std::string_view rest, platform::HKEY root);

// The class key of the network adapters' driver keys below HKEY_LOCAL_MACHINE, by the
// system's platform (NT, or Windows 9x).
std::string HomolNetClassKey();

// Applies `rest` with HomolWriteValue to every driver key below `classKey` (under
// HKEY_LOCAL_MACHINE) that has "DriverDesc" and a "MatchingDeviceId" equal to `deviceId`
// without case; `extraPath`, when not empty, is a key path below each of them.
void HomolApplyToNetDevices(const std::string& classKey, const std::string& deviceId,
                            const std::string& extraPath, std::string_view rest);
