// The CSD road of the set-up and of the dial: the bearer and HSCSD channel commands
// before a dial, the remote-access dial of the connection's phone-book entry, and the
// notifier that reports the dial's states.
#pragma once

#include <cstdint>

#include "dun/connection_profile.h"
#include "dun/dialup.h"
#include "platform/ras/ras.h"

// The CSD set-up of DunSetup for a profile already read: *cmdId as for DunSetup. 0 after
// sending; 1 when the profile's line type and bit rate cannot be dialled; 7 when the DAL
// refuses a command.
int DunSetupCsd(const char* name, const DunConnectionProfile* profile, int32_t* cmdId);

// The CSD dial of DunConnect for a profile already read: the entry's stored dial
// parameters (the typed credentials in place of its user name and password) are kept in
// the layer state for the call and dialled with DunRasDialFunc as the notifier. 0 when the
// dial started; 1 when the parameters cannot be read or the dial is refused (status 7,
// and a hang-up runs).
int DunConnectCsd(const char* name, const DunConnectionProfile* profile, const DunCredentials* credentials);

// Remote access's notifier (on the call's thread): an error is stored and reported as 7,
// then the call is hung up; a state is reported by its status code; a paused state
// resumes the dial at once with the kept parameters. Does nothing once cancelled.
void DunRasDialFunc(unsigned message, platform::RASCONNSTATE state, platform::DWORD error);

// The layer's stop: the notifier does nothing from now on; waits (bounded by `boundMs` on
// platform::Clock) for the notifiers already inside. True when none is left inside.
bool DunCancelNotifications(int64_t boundMs);
// The layer's start: notifications are handled again.
void DunAllowNotifications();
