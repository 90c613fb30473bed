// The enumeration tables shared by the formatters and the parsers.
#include <cstring>

#include "dal/dal_arg_blocks.h"

// Fixed tables of text names, with two lookups that turn a name into its position and a position
// back into its name. The order of entries is part of the contract: moving or inserting one
// changes the number of those after it.
const char* const kDalCharsetNames[kDalCharsetCount] = {
    "GSM", "IRA", "8859-1", "8859-2", "8859-3", "8859-4", "8859-5", "8859-6", "PCCP437", "UCS2"};

const char* const kDalLockFacilities[kDalLockFacilityCount] = {
    "PS", "SC", "AO", "OI", "AI", "IR", "OX", "NT", "NM", "NS", "NA", "AB", "AG", "AC", "FD"};

// "P2" at index 1 shifts what follows, so "SC" is 2 here but 1 in kDalLockFacilities; an index
// belongs to one table only.
const char* const kDalPswdFacilities[kDalPswdFacilityCount] = {
    "PS", "P2", "SC", "AO", "OI", "AI", "IR", "OX", "NT", "NM", "NS", "NA", "AB", "AG", "AC", "FD"};

const char* const kDalPinStates[kDalPinStateCount] = {
    "READY",       "SIM PIN",       "SIM PUK",       "PH-SIM PIN",   "PH-FSIM PIN",  "PH-FSIM PUK",
    "SIM PIN2",    "SIM PUK2",      "PH-NET PIN",    "PH-NET PUK",   "PH-NETSUB PIN",
    "PH-NETSUB PUK", "PH-SP PIN",   "PH-SP PUK",     "PH-CORP PIN",  "PH-CORP PUK"};

const char* const kDalPhbkMemories[kDalPhbkMemoryCount] = {"FD", "ME", "SM", "EN"};

const char* const kDalSmsStorages[kDalSmsStorageCount] = {"ME", "SM", "SR"};

// Exact, case-sensitive match: "SM" gives 2 in kDalPhbkMemories, "sm" gives -1. Neither text nor
// an entry may be null, since strcmp reads both.
int dalEnumIndex(const char* const* table, int count, const char* text) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(table[i], text) == 0) return i;
  return -1;
}

// Checks both ends, so the -1 of a failed dalEnumIndex comes back as nullptr.
const char* dalEnumText(const char* const* table, int count, int index) {
  return index >= 0 && index < count ? table[index] : nullptr;
}
