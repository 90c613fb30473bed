// Applying a section of the customisation INI file.
//
// The file: lines of up to 639 characters (a longer line is skipped whole); a line whose
// first character is ";" is a comment; one whose first character is "[" starts a section
// header: section names separated by ",", ended by "]" (a header that reaches the end of
// its line goes on on the next). A header selects the lines up to the next header when
// one of its names equals the wanted section without case; every block it selects
// applies. Other lines are registry lines:
//   root, key path, value name [, flags [, data]]            root HKLM HKCR HKCU
//                                                            HKEY_USERS HKEY_CURRENT_CONFIG
//   HKND, device id, extra path, value name [, flags [, data]]   the network adapters'
//                                                            driver keys (homol_value.h)
// Roots are compared exactly; any other root, and an empty key path or device id, make the
// line be skipped.
//
// Each run of a section stamps "HomolTimeStamp" in the product key and keeps the
// transient sub-key "Country" there: its sub-keys are cleared at the start, and the key
// is deleted at the end when nothing below it is left.
#pragma once

#include <filesystem>
#include <string>

#include "platform/registry.h"

enum HomolIniResult : int {
  HOMOL_SECTION_APPLIED = 0,  // the section had lines
  HOMOL_SECTION_EMPTY = 1,    // it had none (or is not in the file)
  HOMOL_INI_NOT_OPEN = 2,     // the file does not open: nothing was written
};

// Applies the section's lines from the file.
HomolIniResult HomolApplyIni(const std::filesystem::path& ini, const std::string& section);

// HomolApplyIni, and when the section had no lines and its name holds ".loc.", the
// section cut before ".loc." with ".loc.default" instead. False when the file does not open.
bool HomolApplySection(const std::filesystem::path& ini, const std::string& section);

// Deletes every sub-key of `key`, at every depth (its own values stay).
void HomolDeleteSubKeys(platform::HKEY key);
