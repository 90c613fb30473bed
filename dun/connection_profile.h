// DunConnectionProfile: the fixed record that describes how to dial one stored connection.
// The same 556 bytes are the record of a connection file, so the layout is a stored
// format: little-endian 32-bit words and zero-terminated texts in fixed fields (a text
// holds at most its width minus one bytes). Bytes 264 to 443 mean different things for a
// GPRS profile (type 0, `gprs`) and a CSD/HSCSD profile (type 1, `csd`).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr uint32_t DUN_PROFILE_GPRS = 0;
inline constexpr uint32_t DUN_PROFILE_CSD = 1;

inline constexpr size_t kDunNameSize = 256;      // a connection name and its terminator
inline constexpr size_t kDunPasswordSize = 40;   // the password field, scrambled whole
inline constexpr size_t kDunProfileSize = 556;

// Option bits (`options`).
inline constexpr uint32_t DUN_OPT_STATIC_IP = 0x1;
inline constexpr uint32_t DUN_OPT_STATIC_DNS = 0x2;
inline constexpr uint32_t DUN_OPT_TERMINAL_AFTER_DIAL = 0x4;  // CSD only
inline constexpr uint32_t DUN_OPT_COUNTRY_AND_AREA = 0x8;     // CSD only

// Wizard pages to skip (`disableWizardPages`).
inline constexpr uint32_t DUN_SKIP_USER_PAGE = 0x1;
inline constexpr uint32_t DUN_SKIP_APN_PAGE = 0x2;

// CSD line types (`csd.lineType`).
inline constexpr uint32_t DUN_LINE_ANALOGUE = 0;
inline constexpr uint32_t DUN_LINE_ISDN_V110 = 1;
inline constexpr uint32_t DUN_LINE_ISDN_V120 = 2;

// Five QoS values in the order precedence, delay, reliability, peak, mean.
inline constexpr size_t kDunQosCount = 5;

struct DunGprsFields {                    // at offset 264
  char apn[50];                           // 264
  char secondaryApn[50];                  // 314
  uint32_t requestedQos[kDunQosCount];    // 364
  uint32_t minimumQos[kDunQosCount];      // 384
  uint32_t useSecondaryApn;               // 404
  uint32_t apnIndex;                      // 408: non-zero dials the secondary APN (when used)
  uint8_t reserved[32];                   // 412, zero
};

struct DunCsdFields {                     // at offset 264
  uint32_t lineType;                      // 264: DUN_LINE_*
  uint32_t bitRate;                       // 268: one bit of 1 (9600) ... 64 (57600)
  uint32_t transparentMode;               // 272: non-zero = transparent HSCSD
  char phoneNumber[40];                   // 276
  char domain[40];                        // 316
  uint32_t rasCountryId;                  // 356
  uint32_t countryCode;                   // 360
  char areaCode[11];                      // 364
  uint8_t unused[29];                     // 375
  char callbackNumber[40];                // 404
};

struct DunConnectionProfile {
  uint32_t type;                          // 0: DUN_PROFILE_GPRS or DUN_PROFILE_CSD
  char networkName[256];                  // 4: the default-list operator entry it came from
  uint32_t options;                       // 260: DUN_OPT_*
  union {
    DunGprsFields gprs;
    DunCsdFields csd;
  };
  char userName[40];                      // 444
  char password[kDunPasswordSize];        // 484: plain in memory, scrambled when stored
  uint32_t savePassword;                  // 524: non-zero = the password is stored
  uint8_t staticIp[4];                    // 528: first octet first
  uint8_t dns[4];                         // 532
  uint8_t altDns[4];                      // 536
  uint32_t dataCompression;               // 540
  uint32_t headerCompression;             // 544
  uint32_t disableWizardPages;            // 548: DUN_SKIP_*
  uint32_t installAtStartup;              // 552: default-list entries only
};

static_assert(std::endian::native == std::endian::little, "the profile record is little-endian");
static_assert(std::is_standard_layout_v<DunConnectionProfile>);
static_assert(std::is_trivially_copyable_v<DunConnectionProfile>);
static_assert(sizeof(DunGprsFields) == 180 && sizeof(DunCsdFields) == 180);
static_assert(sizeof(DunConnectionProfile) == kDunProfileSize);
static_assert(offsetof(DunConnectionProfile, options) == 260);
static_assert(offsetof(DunConnectionProfile, gprs) == 264);
static_assert(offsetof(DunConnectionProfile, gprs.secondaryApn) == 314);
static_assert(offsetof(DunConnectionProfile, gprs.requestedQos) == 364);
static_assert(offsetof(DunConnectionProfile, gprs.minimumQos) == 384);
static_assert(offsetof(DunConnectionProfile, gprs.useSecondaryApn) == 404);
static_assert(offsetof(DunConnectionProfile, gprs.apnIndex) == 408);
static_assert(offsetof(DunConnectionProfile, gprs.reserved) == 412);
static_assert(offsetof(DunConnectionProfile, csd.bitRate) == 268);
static_assert(offsetof(DunConnectionProfile, csd.transparentMode) == 272);
static_assert(offsetof(DunConnectionProfile, csd.phoneNumber) == 276);
static_assert(offsetof(DunConnectionProfile, csd.domain) == 316);
static_assert(offsetof(DunConnectionProfile, csd.rasCountryId) == 356);
static_assert(offsetof(DunConnectionProfile, csd.countryCode) == 360);
static_assert(offsetof(DunConnectionProfile, csd.areaCode) == 364);
static_assert(offsetof(DunConnectionProfile, csd.callbackNumber) == 404);
static_assert(offsetof(DunConnectionProfile, userName) == 444);
static_assert(offsetof(DunConnectionProfile, password) == 484);
static_assert(offsetof(DunConnectionProfile, savePassword) == 524);
static_assert(offsetof(DunConnectionProfile, staticIp) == 528);
static_assert(offsetof(DunConnectionProfile, dns) == 532);
static_assert(offsetof(DunConnectionProfile, altDns) == 536);
static_assert(offsetof(DunConnectionProfile, dataCompression) == 540);
static_assert(offsetof(DunConnectionProfile, headerCompression) == 544);
static_assert(offsetof(DunConnectionProfile, disableWizardPages) == 548);
static_assert(offsetof(DunConnectionProfile, installAtStartup) == 552);

// The record as its 556 stored bytes, and back, byte for byte (the password field stays
// as it is: scrambling is the caller's step).
void DunPackProfile(const DunConnectionProfile* profile, uint8_t bytes[kDunProfileSize]);
void DunUnpackProfile(const uint8_t bytes[kDunProfileSize], DunConnectionProfile* profile);

// Blank profiles: all zero with save password 1; GPRS type 0; CSD type 1, analogue line,
// bit rate 1 (9600).
void DunInitGprsProfile(DunConnectionProfile* profile);
void DunInitCsdProfile(DunConnectionProfile* profile);
// The one static blank GPRS profile (the source of missing QoS values, all zero).
const DunConnectionProfile& DunBlankGprsProfile();

// Terminates every text field of the profile's type within its width (an unterminated
// field is emptied) and clears every byte after each terminator, so that two profiles
// with the same texts compare equal byte for byte.
void DunTerminateProfileTexts(DunConnectionProfile* profile);
// Calls `visit` with each text field of the profile's type (the password field among them)
// and its width.
void DunForEachProfileText(DunConnectionProfile* profile, void (*visit)(char* field, size_t width));

// Fixed text fields: `text` cut to at most width - 1 bytes (at a character boundary),
// the rest of the field cleared.
void DunSetProfileText(char* field, size_t width, const char* text);
// The length of a field's text, or `width` when it has no terminator within its width.
size_t DunFieldTextLength(const char* field, size_t width);
