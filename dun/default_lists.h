// The default connection lists: ready-made connection profiles that the installation
// ships in the program folder, `Def-GPRS.csv` (GPRS operators) and `Def-CSD.csv` (CSD and
// HSCSD dial-in numbers), one operator entry a line. The wizard offers their names and
// fills a new connection from the chosen entry; entries flagged for installation are
// stored as connections at start-up.
//
// Each list is read at its first use and kept until DunFreeDefaultLists; a file that
// cannot be opened gives an empty list and is tried again at the next use. The calls may
// come from any thread.
#pragma once

#include "dun/connection_profile.h"
#include "dun/registry_store.h"

inline constexpr const char* kDunDefaultGprsFile = "Def-GPRS.csv";
inline constexpr const char* kDunDefaultCsdFile = "Def-CSD.csv";

// The distinct entry names of one list (`csd`: the CSD list, else the GPRS list) in file
// order into 256-byte slots; `count` in: the slots available, out: the names written.
// 0, or 3 when the slots are full and a name that is not among them is left out.
int DunListDefaultConnections(DunNameSlot* names, int* count, bool csd);

// The first GPRS entry named `name` (compared exactly); when there is none, the blank
// GPRS profile with `name` as its network name. Always 0.
int DunGetDefaultGprsConnection(const char* name, DunConnectionProfile* profile);

// Every CSD entry named `name`, in file order, into `profiles`; `count` in: the room, out:
// the profiles copied. 3 when there are more entries than room. When there is none, the
// line-type templates (DunGetDefaultCsdProfile 0, 1, 2, as far as the room goes), each
// with `name` as its network name. Else 0.
int DunGetDefaultCsdConnection(const char* name, DunConnectionProfile* profiles, int* count);

// The template of a CSD line type: 1 ISDN V.110 (speed set 127), 2 ISDN V.120 (speed set
// 31), any other index analogue (speed set 31); type CSD with save password 1, the line
// type of the template, everything else zero.
const DunConnectionProfile& DunGetDefaultCsdProfile(int index);
// The blank GPRS profile.
const DunConnectionProfile& DunGetDefaultGprsProfile();

// Stores every entry of one list whose install flag is non-zero and whose name is not
// stored yet; a CSD entry is stored with the lowest speed of its set (9600 when it has
// none). A stored connection is never written over. An entry whose connection cannot be
// made whole is not left half made (the next start tries it again). Always 0.
int DunInstallDefaultConnections(bool csd);

// Frees both lists (the next use reads the files again).
void DunFreeDefaultLists();

// The field at `*cursor`, terminated in place, with the cursor moved past its separator.
// A separator between double quotes does not end the field (the quotes stay in it). At
// the end of the text the cursor stays at the end, so every later field is empty.
char* DunNextCsvField(char** cursor, char separator);
