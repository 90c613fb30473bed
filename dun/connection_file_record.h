// One record of a connection file, between its bytes and a profile fit to store.
#pragma once

#include "dun/connection_file.h"
#include "dun/connection_profile.h"

// The record of `name` and `profile` (password plain): the name slot zero-padded, the
// password field scrambled with random bytes after its terminator. 0, or 2 when no
// scrambling key is loaded.
int DunPackConnectionRecord(const char* name, const DunConnectionProfile* profile, DunConnectionFileRecord* record);

// The connection of a record read from a file, made safe to store: the name must be a
// valid connection name (not empty, at most 255 bytes, no "\", no control characters) and
// the type GPRS or CSD; every text field is terminated within its width (cut at a
// character boundary) and cleared after its terminator; the APNs, the user name and the
// phone number must hold only their characters (see DunProfileTextsFit). The password is
// unscrambled (a field that does not unscramble to a text reads as empty). True with
// `name` and `profile` filled; false with the reason in *why (`profile` then holds no
// password).
bool DunUnpackConnectionRecord(const DunConnectionFileRecord& record, char name[kDunNameSize],
                               DunConnectionProfile* profile, const char** why);

// The character checks of a profile's outside texts: an APN (both of a GPRS profile) of
// ASCII letters, digits, ".", "-" and "_"; a user name without control characters; a CSD
// phone number of dial-string characters (digits, "+*#,WPT"). Empty texts fit. False with
// the field's name in *why.
bool DunProfileTextsFit(const DunConnectionProfile& profile, const char** why);
