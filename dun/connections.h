// Stored connections: create, read, write, delete and list. Each answers DUN_ERR_NO_MODEM
// (2) while the dial-up layer is not initialised (the lists then answer as the store is).
// A CSD connection's dial data beyond the store's own values lives in its RAS entry.
#pragma once

#include <cstdint>

#include "dun/connection_profile.h"
#include "dun/registry_store.h"

// A new connection of `type` (DUN_PROFILE_GPRS or DUN_PROFILE_CSD) holding the blank
// profile of that type: 0; 2; 8 for a name that is not acceptable (traced); 5 when the
// name is stored already in either store; 1 for another type or the writer's failure.
// The caller then writes the real profile with DunSetConnection.
int DunCreateConnection(const char* name, uint32_t type);

// The stored profile of `name`, looked for among the GPRS connections, then the CSD
// ones: 0; 2; 4 when there is none; 1 when it is stored but could not be read whole.
int DunGetConnection(const char* name, DunConnectionProfile* profile);

// Writes `profile` under `name` in the store of its type, creating the connection when it
// is new (without the checks of DunCreateConnection: the connection import relies on it):
// 0; 2; 4 for an empty name; 8 for another unacceptable name; 1 for a failure or a type
// other than GPRS and CSD.
int DunSetConnection(const char* name, const DunConnectionProfile* profile);

// Deletes the connection `name` (a GPRS one with its QoS sub-keys): 0; 2; 4 when it is not
// stored; 1 when the delete fails.
int DunDeleteConnection(const char* name);

// The names of the stored GPRS or CSD connections into 256-byte slots; `count` in: the
// slots available, out: the names written. Always 0.
int DunListGprsConnections(DunNameSlot* names, int* count);
int DunListHscsdConnections(DunNameSlot* names, int* count);
