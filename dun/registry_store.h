// The registry store of connection profiles, below the manager's profile key: the key
// `Dialup Networking` (or `Networking`, created when that cannot be opened) with the values
// `Modem`, `Nic`, `GPRS RasEntry Name`, `PDP Context ID` and `Recent Connection Name`, and
// the sub-keys `GPRS Connections` and `HSCSD Connections` that hold one key per stored
// connection. Value names, types and layout are a stored format.
//
// The lower-level functions work on the open store whether or not the layer is ready;
// connections.h has the checked entry points.
#pragma once

#include <cstdint>

#include "dun/connection_profile.h"
#include "platform/registry.h"

using DunNameSlot = char[kDunNameSize];

// Opens the store below `programKey` and reads its values into the layer state; `modemName`
// and `nicName` are the defaults of `Modem` and `Nic`. Also loads the installation's
// password scrambling key from HKEY_LOCAL_MACHINE\`installationKey` (see
// password_scramble.h). 0, or 1 (traced) when a key of the store cannot be opened or
// created or the installation has no valid scrambling key; the store is then closed.
int DunRegInit(platform::HKEY programKey, const char* modemName, const char* nicName, const char* installationKey);
// Closes the store's keys and wipes the scrambling key.
void DunRegShutdown();

// The connection dialled last into `name` (256 bytes): 0 when it is still stored; 1 when
// the value is missing, and 1 with `name` emptied when that connection no longer exists.
int DunRegGetRecentConnection(char name[kDunNameSize]);
// Writes `name` (cut to 255 bytes) as `Recent Connection Name`: 0, or 1 on failure.
// May be called from the hang-up thread.
int DunRegSetRecentConnection(const char* name);

// Names of the sub-keys of `store` into consecutive slots, in the registry's order; `count`
// in: the slots available, out: the slots filled. A sub-key whose name is not a valid
// connection name is passed over. In the CSD store a connection whose phone-book entry is
// gone is removed from the store instead of listed (see DunGetHscsdOrDropStale). Returns 0.
int DunRegEnumConnections(DunNameSlot* names, int* count, platform::HKEY store);

// GPRS connections. Get: from a blank GPRS profile; 4 for an unusable name or a missing
// key; 1 (traced) when `Minimum QOS` cannot be read; else 0.
int DunRegGetGprsConnection(const char* name, DunConnectionProfile* profile);
// Set: 4 for an empty name, 8 for an invalid one; 1 (traced) at the first registry
// failure; else 0. Creates the connection's key when it is new.
int DunRegSetGprsConnection(const char* name, const DunConnectionProfile* profile);
// Delete: the QoS sub-keys, then the key. 4 for an unusable name or a missing key, 1 when
// the delete fails.
int DunRegDeleteGprsConnection(const char* name);

// The five QoS values (precedence, delay, reliability, peak, mean) of the sub-key
// `subKey` of a connection's key. Get: a missing sub-key reads as the blank profile's
// values (zeros) and is created with them (0); else the values are read in order up to
// the first failure, whose code is returned. Set: creates or opens the sub-key and writes
// the five values, stopping at the first failure (its code).
platform::LONG DunRegGetQos(platform::HKEY connection, const char* subKey, uint32_t values[kDunQosCount]);
platform::LONG DunRegSetQos(platform::HKEY connection, const char* subKey, const uint32_t values[kDunQosCount]);

// HSCSD connections (the fields that RAS has no place for). Get: from a blank CSD profile;
// 4 for an unusable name or a missing key; 1 when `Bit Rate` is missing; else 0.
int DunRegGetHscsdConnection(const char* name, DunConnectionProfile* profile);
// Set: 4 for an empty name, 8 for an invalid one; 1 at the first failure; else 0.
int DunRegSetHscsdConnection(const char* name, const DunConnectionProfile* profile);
// Delete: 4 for an unusable name, 1 when the delete fails.
int DunRegDeleteHscsdConnection(const char* name);

// Value names of the store (a stored format).
namespace dunreg {
inline constexpr const char* kDialupNetworking = "Dialup Networking";
inline constexpr const char* kNetworking = "Networking";
inline constexpr const char* kGprsConnections = "GPRS Connections";
inline constexpr const char* kHscsdConnections = "HSCSD Connections";
inline constexpr const char* kModem = "Modem";
inline constexpr const char* kNic = "Nic";
inline constexpr const char* kGprsRasEntryName = "GPRS RasEntry Name";
inline constexpr const char* kPdpContextId = "PDP Context ID";
inline constexpr const char* kRecentConnectionName = "Recent Connection Name";
inline constexpr const char* kRequestedQos = "Requested QOS";
inline constexpr const char* kMinimumQos = "Minimum QOS";
}  // namespace dunreg
