// CSD/HSCSD connections: their remote-access phone-book entry (the connection's name in
// the default phone book, on the card's modem) with its dial parameters, the speed table
// of the line types and bit rates the card can dial, and the card's set-up before a dial
// (bearer service, then the HSCSD channel configuration).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dun/connection_profile.h"

// One dialable pair (line type, bit-rate bit) with what the card is told for it: the
// bearer service (+CBST speed, name, connection element) and the non-transparent HSCSD
// configuration (+CHSN wanted air rate, wanted receive slots, top receive slots, codings).
struct DunCsdSpeed {
  uint32_t lineType;           // DUN_LINE_*
  uint32_t bitRate;            // the profile's bit-rate bit
  const char* speedText;       // bit/s, as the speed lists show it
  int32_t bearerSpeed;
  int32_t bearerName;
  int32_t connectionElement;   // non-transparent; a transparent call sends 0
  int32_t airRate;
  int32_t rxSlots;
  int32_t topRxSlots;
  int32_t codings;
};

inline constexpr size_t kDunCsdSpeedCount = 19;
// The rows in order: analogue 9600 to 38400, ISDN V.110 9600 to 57600, ISDN V.120 9600 to
// 57600.
extern const DunCsdSpeed kDunCsdSpeeds[kDunCsdSpeedCount];
// The first row of that line type and bit, or null.
const DunCsdSpeed* DunFindCsdSpeed(uint32_t lineType, uint32_t bitRate);

// A transparent HSCSD call's fixed channel configuration (+CHST receive slots, codings).
inline constexpr int32_t kDunTransparentRxSlots = 0;
inline constexpr int32_t kDunTransparentCodings = 12;

// The options every entry carries: remote default gateway, modem lights, preview of phone
// number, user name and password and domain, dialling progress.
inline constexpr uint32_t kDunRasEntryBaseOptions = 0x07200110;

// True when `number` (a field of `width` bytes) holds only characters a dial string may
// carry: 0-9 + * # , W P T. The empty number is accepted (a new connection has none yet).
bool DunIsDialableNumber(const char* number, size_t width);

// Writes the connection's entry and its dial parameters from `profile`, keeping the values
// of an existing entry that this layer does not manage: 0; 6 when remote access refuses
// the entry or the parameters, or when the phone number holds characters that cannot be
// dialled (nothing is written then). The remote-access error is the layer's last error.
int DunSetHscsd(const char* name, const DunConnectionProfile* profile);

// Fills the CSD fields of `profile` from the entry and its dial parameters (phone number,
// user name, domain, callback number, country and area code, addresses, option bits and
// compression; not the password, which the store keeps): 0; 1 when the entry is missing or
// cannot be read; 2 when the entry dials through another device than the card's modem.
int DunGetHscsd(const char* name, DunConnectionProfile* profile);

// For a stored CSD connection: its entry into `profile` as DunGetHscsd reads it. When the
// entry is gone (deleted outside the program) the connection's store key is removed as
// well and the answer is 4 (1 when that removal fails). An entry that cannot be read this
// time (1) or that is on another device (2) leaves the connection stored.
int DunGetHscsdOrDropStale(const char* name, DunConnectionProfile* profile);

// 0 when the profile's phone number can be dialled; else 6, with ERROR_WRONG_INFO_SPECIFIED
// as the layer's last remote-access error (traced).
int DunCheckHscsdNumber(const char* name, const DunConnectionProfile* profile);

// Tells the card the bearer service of the profile's row (connection element 0 for a
// transparent call), then the transparent (+CHST) or non-transparent (+CHSN) channel
// configuration, through the DAL with class word 3: 0 with *cmdId = the id of the second
// command, whose completion the caller waits for before dialling; 1 when the table has no
// row for the profile (nothing is sent); 7 when the DAL refuses a command. *cmdId is left
// as it was unless 0 is returned.
int DunSetupHscsd(const char* name, const DunConnectionProfile* profile, int32_t* cmdId);
