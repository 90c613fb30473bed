// Reading one default connection list file into profiles (see default_lists.h).
//
// Lines end at a line feed (a carriage return before it is dropped); a line longer than
// kDunListPieceMax bytes is read in pieces of at most that many bytes (cut at a character
// boundary), each taken as a line of its own. Empty lines and lines starting with ";" or
// "#" are skipped. Fields are separated by ","; a comma between double quotes does not
// separate, and the quotes stay in the field. Missing trailing fields read as empty.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "dun/connection_profile.h"

inline constexpr size_t kDunListPieceMax = 399;
inline constexpr size_t kDunGprsListColumns = 24;
inline constexpr size_t kDunCsdListColumns = 17;

// One line of `Def-GPRS.csv` or `Def-CSD.csv` (split in place) into a profile. Returns
// null when the entry is taken, else the name of the field whose text is refused (an APN
// or a phone number with a character outside its set), and the entry is not to be used.
const char* DunParseDefaultGprsLine(char* line, DunConnectionProfile* profile);
const char* DunParseDefaultCsdLine(char* line, DunConnectionProfile* profile);

// The entries of the list file of `folder` (the CSD list when `csd`), in file order,
// appended to `entries`; refused entries are skipped with a trace. False (traced "Can't
// open <path>") when the file cannot be opened.
bool DunReadDefaultList(const std::filesystem::path& folder, bool csd, std::vector<DunConnectionProfile>* entries);
