// The dial-up layer: its start and stop, the set-up of the card for a dial, the dial, the
// connection check and the last remote-access error. Every function answers
// DUN_ERR_NO_MODEM (2) while the layer is not initialised, unless said otherwise.
//
// GPRS connections run through the card driver's own data path: the set-up configures the
// PDP context and the quality of service with DAL commands, the connect hands the
// driver's connect block to the DAL, and the adapter monitor reports the progress. CSD
// connections dial through remote access on the card's modem (csd_road.h) and are hung up
// on a thread of their own (hangup.h).
#pragma once

#include <cstdint>

#include "dun/connection_profile.h"
#include "dun/dun_status.h"
#include "platform/registry.h"

// Credentials typed at the connect prompt (at most 39 characters each), for one dial.
struct DunCredentials {
  char userName[40];
  char password[40];
};

// Starts the layer: opens the connection store below `programKey` (`modemName` and
// `nicName` are the defaults of its `Modem` and `Nic` values; the password scrambling key
// comes from HKEY_LOCAL_MACHINE\`installationKey`), looks for the store's modem name among
// the remote-access devices (exactly, letter case counts) and starts the adapter monitor.
// A layer still up is stopped first. 0; 2 when the store cannot be opened or the modem is
// not listed; 1 when remote access cannot list its devices or the monitor does not start.
// The layer is up only after 0.
int DunInit(platform::HKEY programKey, const char* modemName, const char* nicName, DunStatusCallback callback,
            const char* installationKey);

// Stops the layer: cancels remote access's notifications, stops a hang-up and the adapter
// monitor (waiting for their threads, bounded), hangs up a CSD call that was still being
// dialled or hung up (a call that is up stays up), wipes the dial parameters of a call,
// closes the store and clears the layer state. Always 0.
int DunShutdown();

// Prepares the card for a dial of connection `name`. *cmdId gets the id of the last DAL
// command sent (the caller waits for its completion before DunConnect), or DAL_CMD_COUNT
// (96) when none was sent. A GPRS profile sends +CGDCONT, +CGQREQ and +CGQMIN. 0; 2; the
// profile read's failure (4, 1); 2 when a CSD entry on another device cannot be moved to
// the card's modem; 7 when the DAL refuses a command (*cmdId then names it) or when the
// profile's APN or address is not plain text (nothing sent).
int DunSetup(const char* name, int32_t* cmdId);

// The GPRS set-up of DunSetup for a profile already read.
int DunSetupGprs(const char* name, const DunConnectionProfile* profile, int32_t* cmdId);

// Dials connection `name`; `credentials` (may be null) replace the stored user name and
// password for this dial only and are never stored. Records `name` as the recent
// connection. GPRS: 0 when the DAL took the connect (its progress comes as status codes),
// 7 when it refused it. CSD: 0 when remote access started the dial of the connection's
// entry (its progress comes as status codes from the notifier); 1 when the entry's dial
// parameters cannot be read or the dial is refused (the hang-up runs, status 7). 2; the
// profile read's failure.
int DunConnect(const char* name, const DunCredentials* credentials);

// Starts the hang-up of the current connection (status 6 now, 5 when it is over; a GPRS
// connection through the driver reports its end through the adapter monitor): 0 when the
// hang-up thread started, or when one runs already (it then hangs up the current call
// next, when that is another); 1 when the thread cannot be made; 2.
int DunDisconnect();

// 0 when a data connection is up: the driver reports a GPRS state other than 0, 7 and 8,
// or remote access lists a call on the card's modem (its handle becomes the current call's;
// its entry, unless it is the GPRS entry, the recent connection). 4 when none; 1 when the
// calls cannot be listed (the last remote-access error); 2.
int DunCheckConnection();

// The last remote-access error, and its text ("<number>: <remote-access text>", at most
// 256 characters) in a buffer of the calling thread that its next call overwrites. Both
// work whether or not the layer is up.
uint32_t DunGetLastError();
const char* DunGetErrorString();

// Whether the adapter monitor adjusts route metrics during a GPRS connection; the modem
// link passes its configuration before every connect. Always 0.
int DunSetFixMetric(int flag);
