// Stored connections: create, read, write, delete and list. Each answers DUN_ERR_NO_MODEM
// (2) while the dial-up layer is not initialised (the lists then answer as the store is).
// A CSD connection's dial data beyond the store's own values lives in its RAS entry.
#pragma once

#include <cstdint>

#include "dun/connection_profile.h"
#include "dun/registry_store.h"

// A new connection of `type` (DUN_PROFILE_GPRS or DUN_PROFILE_CSD) holding the blank
// profile of that type (a CSD one with its phone-book entry): 0; 2; 8 for a name that is
// not acceptable to the store or the phone book (traced); 5 when the name is stored already
// in either store or names an existing phone-book entry; 1 for another type or the
// writer's failure; 6 when the entry cannot be written (nothing stays stored then).
// The caller then writes the real profile with DunSetConnection.
int DunCreateConnection(const char* name, uint32_t type);

// The stored profile of `name`, looked for among the GPRS connections, then the CSD
// ones (with the fields of the phone-book entry): 0; 2, also for a CSD connection whose
// entry is on another device (the profile is read all the same); 4 when there is none, or
// when a CSD connection's entry is gone (the connection is then removed); 1 when it is
// stored but could not be read whole.
int DunGetConnection(const char* name, DunConnectionProfile* profile);

// Writes `profile` under `name` in the store of its type, creating the connection when it
// is new (without the checks of DunCreateConnection: the connection import relies on it);
// a CSD profile also writes its phone-book entry, which moves an entry on another device
// onto the card's modem: 0; 2; 4 for an empty name; 8 for another unacceptable name (for
// CSD also one the phone book refuses); 6 when the entry or its dial parameters cannot be
// written, or the phone number holds characters that cannot be dialled (then nothing is
// written); 1 for a failure or a type other than GPRS and CSD.
int DunSetConnection(const char* name, const DunConnectionProfile* profile);

// Deletes the connection `name` (a GPRS one with its QoS sub-keys, a CSD one with its
// phone-book entry): 0; 2; 4 when it is not stored (or was a CSD connection whose entry is
// gone); 1 when the delete fails (a CSD connection whose entry cannot be deleted stays).
int DunDeleteConnection(const char* name);

// The names of the stored GPRS or CSD connections into 256-byte slots; `count` in: the
// slots available, out: the names written. CSD connections whose entry is gone are removed
// instead of listed. Always 0.
int DunListGprsConnections(DunNameSlot* names, int* count);
int DunListHscsdConnections(DunNameSlot* names, int* count);
