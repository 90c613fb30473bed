// The CSD road of the set-up and of the dial: the bearer and HSCSD channel commands
// before a dial, and the remote-access dial of the connection's phone-book entry.
#pragma once

#include <cstdint>

#include "dun/connection_profile.h"
#include "dun/dialup.h"

// The CSD set-up of DunSetup for a profile already read: *cmdId as for DunSetup. 0 after
// sending; 1 when the profile's line type and bit rate cannot be dialled; 7 when the DAL
// refuses a command.
int DunSetupCsd(const char* name, const DunConnectionProfile* profile, int32_t* cmdId);

// The CSD dial of DunConnect for a profile already read: 0 when the dial started; 1.
int DunConnectCsd(const char* name, const DunConnectionProfile* profile, const DunCredentials* credentials);
