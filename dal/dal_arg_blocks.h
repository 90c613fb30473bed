// Argument blocks of the DAL's commands: the layout of DalCmdRecord::args per command, as
// clients fill it, and the enumeration tables the formatters and parsers share.
//
// "int" fields are signed 32-bit words; text fields are zero-terminated UTF-8, sized with
// DalTextSize for their character count (the card layout's byte count less the terminator).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_records.h"
#include "dal/dal_sms_record.h"

// ---- Enumeration tables (indexed from 0) ---------------------------------------------

inline constexpr int kDalCharsetCount = 10;         // +CSCS
inline constexpr int kDalLockFacilityCount = 15;    // +CLCK
inline constexpr int kDalPswdFacilityCount = 16;    // +CPWD
inline constexpr int kDalPinStateCount = 16;        // +CPIN
inline constexpr int kDalPhbkMemoryCount = 4;       // +CPBS
inline constexpr int kDalSmsStorageCount = 3;       // +CPMS

extern const char* const kDalCharsetNames[kDalCharsetCount];
extern const char* const kDalLockFacilities[kDalLockFacilityCount];
extern const char* const kDalPswdFacilities[kDalPswdFacilityCount];
extern const char* const kDalPinStates[kDalPinStateCount];
extern const char* const kDalPhbkMemories[kDalPhbkMemoryCount];
extern const char* const kDalSmsStorages[kDalSmsStorageCount];

// Character-set indexes of the +CSCS table.
enum DalCharset : int32_t {
  DAL_CHARSET_GSM = 0,
  DAL_CHARSET_IRA = 1,
  DAL_CHARSET_8859_1 = 2,
  DAL_CHARSET_8859_2 = 3,
  DAL_CHARSET_8859_3 = 4,
  DAL_CHARSET_8859_4 = 5,
  DAL_CHARSET_8859_5 = 6,
  DAL_CHARSET_8859_6 = 7,
  DAL_CHARSET_PCCP437 = 8,
  DAL_CHARSET_UCS2 = 9,
};

// The index of `text` in a table (exact match), or -1.
int dalEnumIndex(const char* const* table, int count, const char* text);
// The table's text at `index`, or null when the index is outside the table.
const char* dalEnumText(const char* const* table, int count, int index);

// ---- The SMS-SUBMIT block --------------------------------------------------------------

// The whole argument area of DAL_CMD_SEND_SMS_MSG; for DAL_CMD_WRITE_SIM_SMS_MSG it begins
// one word into the area (DalSmsWriteArgs).
struct DalSmsSubmit {
  int32_t concatenated;    // non-zero when the message has two or more parts
  int32_t concatRef;       // low byte sent
  int32_t totalParts;      // low byte sent
  int32_t sequence;        // from 1, low byte sent
  int32_t scaType;         // 145 when the number was written with "+" (removed), else 129
  char sca[DalTextSize(52)];          // digits only
  int32_t destType;        // 145 or 129 as above
  char dest[DalTextSize(52)];
  int32_t validity;        // 0 one hour, 1 twelve hours, 2 one day, 3 one week, else maximum
  int32_t coding;          // 0 GSM 7-bit, 1 8-bit data, 2 UCS-2
  int32_t statusReport;    // non-zero: status report requested
  char text[DalTextSize(200)];        // one part as dalSplitSmsText gives it (UTF-8)
};

struct DalSmsWriteArgs {
  int32_t unused;  // not read
  DalSmsSubmit sms;
};

// ---- Blocks of the formatters ----------------------------------------------------------

inline constexpr size_t kDalText200 = DalTextSize(200);

struct DalIntArgs {  // dalFmtInt
  int32_t value;
};

struct DalCharacterSetArgs {  // dalFmtCharacterSet
  int32_t charset;  // DalCharset, 0..9
};

struct DalPinArgs {  // dalFmtPin
  char pin[kDalText200];
};

struct DalNewPinArgs {  // dalFmtNewPin
  char oldPin[kDalText200];  // old PIN or PUK
  char newPin[kDalText200];
};

struct DalMsisdnArgs {  // dalFmtMsisdn
  int32_t index;
  char number[kDalText200];
  int32_t type;
};

struct DalCallFwdQueryArgs {  // dalFmtCallFwdQuery
  int32_t reason;
};

struct DalCallFwdSetArgs {  // dalFmtCallFwdSet
  int32_t reason;
  int32_t mode;
  char number[kDalText200];
  int32_t type;
  int32_t serviceClass;  // 1 voice, 2 data, 4 fax
};

struct DalLockQueryArgs {  // dalFmtLockQuery
  int32_t facility;  // kDalLockFacilities
};

struct DalLockSetArgs {  // dalFmtLockSet
  int32_t facility;  // kDalLockFacilities
  int32_t mode;
  char password[kDalText200];
  int32_t serviceClass;
};

struct DalLockPasswordArgs {  // dalFmtLockPassword
  int32_t facility;  // kDalPswdFacilities
  char oldPassword[kDalText200];
  char newPassword[kDalText200];
};

struct DalSmscNumberArgs {  // dalFmtSmscNumber
  char number[kDalText200];
  int32_t type;
};

struct DalOperatorSelectArgs {  // dalFmtOperatorSelect
  int32_t encode;  // non-zero: the operator is sent in SIM alpha coding
  int32_t mode;
  int32_t format;
  char operatorName[kDalText200];
};

struct DalPreferNetWriteArgs {  // dalFmtPreferNetWrite
  int32_t index;
  int32_t format;
  char operatorName[kDalText200];
};

struct DalQuotedTextArgs {  // dalFmtQuotedText, dalFmtResetCode
  char text[kDalText200];  // reset code, or search text
};

struct DalPhbkMemoryArgs {  // dalFmtPhbkMemory
  int32_t memory;  // kDalPhbkMemories
};

struct DalTwoIntsArgs {  // dalFmtTwoInts
  int32_t first;
  int32_t second;
};

struct DalPhbkWriteArgs {  // dalFmtPhbkWrite
  int32_t encode;  // non-zero: the name is sent in SIM alpha coding
  int16_t index;
  int16_t type;
  char number[DalTextSize(22)];
  char name[DalTextSize(90)];
};

struct DalSmsNotifyArgs {  // dalFmtSmsNotify
  int32_t mode;
  int32_t mt;
  int32_t bm;
  int32_t ds;
  int32_t bfr;  // not sent
};

struct DalSmsStorageArgs {  // dalFmtSmsStorage
  int32_t readStorage;     // kDalSmsStorages; any other value = not given
  int32_t writeStorage;
  int32_t receiveStorage;
};

// The PDP type ("IP", "PPP") and the PDP address are ASCII tokens; only the APN is sized
// for UTF-8, so that the block fits the argument area.
struct DalPdpContextArgs {  // dalFmtPdpContext
  int32_t contextId;
  char pdpType[200];
  char apn[kDalText200];
  char pdpAddress[200];
  int32_t dataCompression;
  int32_t headerCompression;
};

struct DalQosArgs {  // dalFmtQos
  int32_t contextId;
  int32_t precedence;
  int32_t delay;
  int32_t reliability;
  int32_t peak;
  int32_t mean;
};

struct DalBearerArgs {  // dalFmtBearer
  int32_t speed;
  int32_t name;
  int32_t connectionElement;
};

struct DalRlpArgs {  // dalFmtRlp
  int32_t iwfWindow;
  int32_t msWindow;
  int32_t ackTimer;
  int32_t retransmissions;
  int32_t version;
  int32_t resequencingPeriod;
};

struct DalNonTransparentArgs {  // dalFmtNonTransparent
  int32_t wantedAirRate;
  int32_t wantedRxSlots;
  int32_t topRxSlots;
  int32_t codings;
};

struct DalCbmTypesArgs {  // dalFmtCbmTypes
  int32_t mode;
  char messageIds[kDalText200];
  char codingSchemes[kDalText200];
};

struct DalTerminalResponseArgs {  // dalFmtTerminalResponse
  int32_t command;
  int32_t result;
  int32_t additionalInfo;  // 99 = none
  char text[kDalText200];
  int32_t textCoding;      // 0 GSM 7-bit codes, else UCS-2
  int32_t item;            // -1 = none
};

static_assert(sizeof(DalSmsWriteArgs) <= kDalArgAreaSize);
static_assert(sizeof(DalNewPinArgs) <= kDalArgAreaSize);
static_assert(sizeof(DalLockPasswordArgs) <= kDalArgAreaSize);
static_assert(sizeof(DalPdpContextArgs) <= kDalArgAreaSize);
static_assert(sizeof(DalCbmTypesArgs) <= kDalArgAreaSize);
static_assert(offsetof(DalSmsSubmit, sca) == 20);
static_assert(offsetof(DalPhbkWriteArgs, number) == 8);
