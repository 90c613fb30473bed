// Remote access: phone-book entries, dial parameters, dialling a data call over the card's
// data channel with a status notifier, hang-up, status, enumeration, statistics and error
// texts, with the Windows behaviour that callers rely on:
//   - result codes are the Windows ones (0 success, 6 invalid handle, 87 bad parameter,
//     600 and up the remote-access errors, texts from RasGetErrorStringA);
//   - records carry their size in their first field; a wrong size gives 632, a buffer that
//     is too small gives 603 with the size needed written back (the two-call protocol);
//   - connection states are RASCS_* with their numbers: the paused ones have bit 0x1000,
//     done 0x2000; a dial paused in a paused state resumes when RasDialA is called again
//     with the paused call's handle (also from inside the notifier).
//
// Entries live in the user hive (HKEY_CURRENT_USER\Software\Qorww\RAS Phonebook\<entry>),
// one value per field, so values this layer does not know survive every write. A saved
// password is kept there masked (ras_secret.h), never in a file others can read, and is
// never traced. Only the default phone book exists: a phone-book path other than null or
// empty gives 621.
//
// A dial opens the data channel of the entry's device (ras_devices.h), sends "ATD" and the
// number (the entry's, or the dial parameters' when given; with "+", country code and area
// code when RASEO_UseCountryAndAreaCodes is set) and reads the modem's answer: "CONNECT" is
// connected, "NO CARRIER", "BUSY", "NO DIALTONE", "NO ANSWER" and "ERROR" give their
// errors. A number with any character outside 0-9 + * # , W P T is refused (604) before the
// channel is opened. The hang-up drops DTR and closes the channel. Time-outs run on
// platform::Clock.
#pragma once

#include <cstdint>

namespace platform {

using DWORD = std::uint32_t;

// ---- sizes of texts (characters without the terminator) ----
inline constexpr int RAS_MaxEntryName = 256;
inline constexpr int RAS_MaxDeviceType = 16;
inline constexpr int RAS_MaxDeviceName = 128;
inline constexpr int RAS_MaxPhoneNumber = 128;
inline constexpr int RAS_MaxCallbackNumber = 128;
inline constexpr int RAS_MaxAreaCode = 10;
inline constexpr int RAS_MaxPath = 260;
inline constexpr int RAS_MaxUserName = 256;
inline constexpr int RAS_MaxPassword = 256;
inline constexpr int RAS_MaxDomain = 15;

inline constexpr const char* RASDT_Modem = "modem";

// ---- result codes ----
inline constexpr DWORD RAS_SUCCESS = 0;
inline constexpr DWORD RAS_ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD RAS_ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD RAS_ERROR_INVALID_NAME = 123;
inline constexpr DWORD RAS_ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD PENDING = 600;
inline constexpr DWORD ERROR_INVALID_PORT_HANDLE = 601;
inline constexpr DWORD ERROR_PORT_ALREADY_OPEN = 602;
inline constexpr DWORD ERROR_BUFFER_TOO_SMALL = 603;
inline constexpr DWORD ERROR_WRONG_INFO_SPECIFIED = 604;
inline constexpr DWORD ERROR_PORT_NOT_CONNECTED = 606;
inline constexpr DWORD ERROR_DEVICE_DOES_NOT_EXIST = 608;
inline constexpr DWORD ERROR_BUFFER_INVALID = 610;
inline constexpr DWORD ERROR_PORT_NOT_FOUND = 615;
inline constexpr DWORD ERROR_ALREADY_DISCONNECTING = 617;
inline constexpr DWORD ERROR_PORT_DISCONNECTED = 619;
inline constexpr DWORD ERROR_CANNOT_OPEN_PHONEBOOK = 621;
inline constexpr DWORD ERROR_CANNOT_LOAD_PHONEBOOK = 622;
inline constexpr DWORD ERROR_CANNOT_FIND_PHONEBOOK_ENTRY = 623;
inline constexpr DWORD ERROR_CANNOT_WRITE_PHONEBOOK = 624;
inline constexpr DWORD ERROR_CORRUPT_PHONEBOOK = 625;
inline constexpr DWORD ERROR_DISCONNECTION = 628;
inline constexpr DWORD ERROR_REMOTE_DISCONNECTION = 629;
inline constexpr DWORD ERROR_HARDWARE_FAILURE = 630;
inline constexpr DWORD ERROR_USER_DISCONNECTION = 631;
inline constexpr DWORD ERROR_INVALID_SIZE = 632;
inline constexpr DWORD ERROR_PORT_NOT_AVAILABLE = 633;
inline constexpr DWORD ERROR_REQUEST_TIMEOUT = 638;
inline constexpr DWORD ERROR_FROM_DEVICE = 651;
inline constexpr DWORD ERROR_UNRECOGNIZED_RESPONSE = 652;
inline constexpr DWORD ERROR_NO_CONNECTION = 668;
inline constexpr DWORD ERROR_LINE_BUSY = 676;
inline constexpr DWORD ERROR_NO_ANSWER = 678;
inline constexpr DWORD ERROR_NO_CARRIER = 679;
inline constexpr DWORD ERROR_NO_DIALTONE = 680;
inline constexpr DWORD ERROR_INTERACTIVE_MODE = 703;
inline constexpr DWORD ERROR_INVALID_CALLBACK_NUMBER = 704;

// ---- connection states ----
inline constexpr DWORD RASCS_PAUSED = 0x1000;
inline constexpr DWORD RASCS_DONE = 0x2000;
enum RASCONNSTATE : DWORD {
  RASCS_OpenPort = 0,
  RASCS_PortOpened = 1,
  RASCS_ConnectDevice = 2,
  RASCS_DeviceConnected = 3,
  RASCS_AllDevicesConnected = 4,
  RASCS_Authenticate = 5,
  RASCS_AuthNotify = 6,
  RASCS_AuthRetry = 7,
  RASCS_AuthCallback = 8,
  RASCS_AuthChangePassword = 9,
  RASCS_AuthProject = 10,
  RASCS_AuthLinkSpeed = 11,
  RASCS_AuthAck = 12,
  RASCS_ReAuthenticate = 13,
  RASCS_Authenticated = 14,
  RASCS_PrepareForCallback = 15,
  RASCS_WaitForModemReset = 16,
  RASCS_WaitForCallback = 17,
  RASCS_Projected = 18,
  RASCS_Interactive = RASCS_PAUSED,
  RASCS_RetryAuthentication = RASCS_PAUSED + 1,
  RASCS_CallbackSetByCaller = RASCS_PAUSED + 2,
  RASCS_PasswordExpired = RASCS_PAUSED + 3,
  RASCS_Connected = RASCS_DONE,
  RASCS_Disconnected = RASCS_DONE + 1,
};

// ---- entry options (RasEntry::options) ----
inline constexpr DWORD RASEO_UseCountryAndAreaCodes = 0x00000001;
inline constexpr DWORD RASEO_SpecificIpAddr = 0x00000002;
inline constexpr DWORD RASEO_SpecificNameServers = 0x00000004;
inline constexpr DWORD RASEO_IpHeaderCompression = 0x00000008;
inline constexpr DWORD RASEO_RemoteDefaultGateway = 0x00000010;
inline constexpr DWORD RASEO_DisableLcpExtensions = 0x00000020;
inline constexpr DWORD RASEO_TerminalBeforeDial = 0x00000040;
inline constexpr DWORD RASEO_TerminalAfterDial = 0x00000080;
inline constexpr DWORD RASEO_ModemLights = 0x00000100;
inline constexpr DWORD RASEO_SwCompression = 0x00000200;
inline constexpr DWORD RASEO_RequireEncryptedPw = 0x00000400;
inline constexpr DWORD RASEO_RequireMsEncryptedPw = 0x00000800;
inline constexpr DWORD RASEO_RequireDataEncryption = 0x00001000;
inline constexpr DWORD RASEO_NetworkLogon = 0x00002000;
inline constexpr DWORD RASEO_UseLogonCredentials = 0x00004000;
inline constexpr DWORD RASEO_PromoteAlternates = 0x00008000;
inline constexpr DWORD RASEO_PreviewPhoneNumber = 0x00200000;
inline constexpr DWORD RASEO_SharedPhoneNumbers = 0x00800000;
inline constexpr DWORD RASEO_PreviewUserPw = 0x01000000;
inline constexpr DWORD RASEO_PreviewDomain = 0x02000000;
inline constexpr DWORD RASEO_ShowDialingProgress = 0x04000000;

// Network protocols and framing.
inline constexpr DWORD RASNP_Ip = 0x00000004;
inline constexpr DWORD RASFP_Ppp = 0x00000001;
inline constexpr DWORD RASFP_Slip = 0x00000002;

// ---- records (each starts with its own size) ----

struct RasIpAddr {
  std::uint8_t a = 0, b = 0, c = 0, d = 0;  // first octet first
};

// A phone-book entry.
struct RasEntry {
  DWORD size = sizeof(RasEntry);
  DWORD options = 0;
  DWORD countryId = 0;
  DWORD countryCode = 0;
  char areaCode[RAS_MaxAreaCode + 1] = {};
  char localPhoneNumber[RAS_MaxPhoneNumber + 1] = {};
  RasIpAddr ipAddr, dnsAddr, dnsAltAddr, winsAddr, winsAltAddr;
  DWORD frameSize = 0;
  DWORD netProtocols = 0;
  DWORD framingProtocol = 0;
  char script[RAS_MaxPath] = {};
  char deviceType[RAS_MaxDeviceType + 1] = {};
  char deviceName[RAS_MaxDeviceName + 1] = {};
  DWORD dialMode = 0;
  DWORD idleDisconnectSeconds = 0;
  DWORD redialCount = 0;
  DWORD redialPause = 0;
  DWORD type = 0;
  DWORD encryptionType = 0;
};

// The dial parameters of an entry.
struct RasDialParams {
  DWORD size = sizeof(RasDialParams);
  char entryName[RAS_MaxEntryName + 1] = {};
  char phoneNumber[RAS_MaxPhoneNumber + 1] = {};
  char callbackNumber[RAS_MaxCallbackNumber + 1] = {};
  char userName[RAS_MaxUserName + 1] = {};
  char password[RAS_MaxPassword + 1] = {};
  char domain[RAS_MaxDomain + 1] = {};
};
static_assert(sizeof(RasDialParams) == 1052, "dial parameters keep their size");

struct RasDialExtensions {
  DWORD size = sizeof(RasDialExtensions);
  DWORD options = 0;
  std::uintptr_t parentWindow = 0;
  DWORD reserved = 0;
};

// An open call; handles are opaque and never dereferenced.
struct RasConnHandle;
using HRASCONN = RasConnHandle*;

struct RasConn {
  DWORD size = sizeof(RasConn);
  HRASCONN handle = nullptr;
  char entryName[RAS_MaxEntryName + 1] = {};
  char deviceType[RAS_MaxDeviceType + 1] = {};
  char deviceName[RAS_MaxDeviceName + 1] = {};
};

struct RasConnStatus {
  DWORD size = sizeof(RasConnStatus);
  RASCONNSTATE state = RASCS_OpenPort;
  DWORD error = 0;
  char deviceType[RAS_MaxDeviceType + 1] = {};
  char deviceName[RAS_MaxDeviceName + 1] = {};
};

struct RasDevInfo {
  DWORD size = sizeof(RasDevInfo);
  char deviceType[RAS_MaxDeviceType + 1] = {};
  char deviceName[RAS_MaxDeviceName + 1] = {};
};

// The statistics of a call: fifteen 32-bit fields, 60 bytes.
struct RasStats {
  DWORD size = sizeof(RasStats);
  DWORD bytesXmited = 0;
  DWORD bytesRcved = 0;
  DWORD framesXmited = 0;
  DWORD framesRcved = 0;
  DWORD crcErr = 0;
  DWORD timeoutErr = 0;
  DWORD alignmentErr = 0;
  DWORD hardwareOverrunErr = 0;
  DWORD framingErr = 0;
  DWORD bufferOverrunErr = 0;
  DWORD compressionRatioIn = 0;
  DWORD compressionRatioOut = 0;
  DWORD bps = 0;
  DWORD connectDuration = 0;  // milliseconds
};
static_assert(sizeof(RasStats) == 60, "statistics keep their size");

// The notifier of notifier type 0, called on the call's own thread with WM_RASDIALEVENT.
inline constexpr unsigned WM_RASDIALEVENT = 0xCCCD;
using RasDialFunc = void (*)(unsigned message, RASCONNSTATE state, DWORD error);

// ---- entries ----

// 0 when `entry` is a valid name that is not in use; RAS_ERROR_ALREADY_EXISTS when it is;
// RAS_ERROR_INVALID_NAME when empty, too long, starting with "." or holding a control
// character or one of \ / : * ? " < > |.
DWORD RasValidateEntryNameA(const char* phonebook, const char* entry);
// Two-call size protocol: with `entry` null or *entrySize below sizeof(RasEntry), answers
// 603 with the size needed in *entrySize (623 when the entry does not exist). entry->size
// must be sizeof(RasEntry). No device-specific data is kept: *deviceInfoSize gets 0.
DWORD RasGetEntryPropertiesA(const char* phonebook, const char* name, RasEntry* entry, DWORD* entrySize,
                             void* deviceInfo, DWORD* deviceInfoSize);
// Creates or replaces the entry (its dial parameters are kept). Texts are cut at a character
// boundary to their field. The name must be valid (123).
DWORD RasSetEntryPropertiesA(const char* phonebook, const char* name, const RasEntry* entry, DWORD entrySize,
                             const void* deviceInfo, DWORD deviceInfoSize);
DWORD RasDeleteEntryA(const char* phonebook, const char* name);
// 623 for a missing old name, 183 when the new name is taken by another entry, 123 for an
// invalid new name. A rename to the same name in another letter case is allowed.
DWORD RasRenameEntryA(const char* phonebook, const char* oldName, const char* newName);

// Reads the dial parameters of params->entryName: user name, domain, callback number and
// the saved password (*passwordSaved says whether one is saved); the phone number comes
// back empty. 623 when the entry does not exist.
DWORD RasGetEntryDialParamsA(const char* phonebook, RasDialParams* params, int* passwordSaved);
// Stores user name, domain and callback number; the password too, unless removePassword,
// which deletes the saved one.
DWORD RasSetEntryDialParamsA(const char* phonebook, const RasDialParams* params, int removePassword);

// ---- devices ----

// The devices that can dial (ras_devices.h), with the two-call size protocol; devices[0].size
// must be sizeof(RasDevInfo) when a buffer is given.
DWORD RasEnumDevicesA(RasDevInfo* devices, DWORD* bufferSize, DWORD* count);

// ---- calls ----

// Dials params->entryName. *conn null: a new call; its handle is written to *conn at once and
// the call runs on its own thread, reporting each state to `notifier` (type 0). With no
// notifier the dial runs to its end first and its error is returned. *conn naming a call
// paused in a RASCS_PAUSED state resumes it. params->phoneNumber, when not empty, replaces the
// entry's number. Synchronous errors (no handle): 87, 632, 621, 623, 608 (device not
// listed), 604 (a number with characters that are not dial-string characters).
DWORD RasDialA(const RasDialExtensions* extensions, const char* phonebook, const RasDialParams* params,
               DWORD notifierType, RasDialFunc notifier, HRASCONN* conn);
// Starts ending the call: DTR drops, the channel closes; the handle turns invalid (6 from
// RasGetConnectStatusA) once that is done. 6 for an unknown handle.
DWORD RasHangUpA(HRASCONN conn);
DWORD RasGetConnectStatusA(HRASCONN conn, RasConnStatus* status);
// The calls that are dialling, paused or connected, with the two-call size protocol
// (connections[0].size must be sizeof(RasConn)).
DWORD RasEnumConnectionsA(RasConn* connections, DWORD* bufferSize, DWORD* count);

// RasGetConnectionStatistics is looked up at run time, as on systems that may lack it:
// null when it is missing (tests can make it missing, ras_test.h).
using RasGetConnectionStatisticsFn = DWORD (*)(HRASCONN conn, RasStats* stats);
RasGetConnectionStatisticsFn LookUpRasGetConnectionStatistics();

// ---- errors ----

// The text of a remote-access error (600 and up): 87 for another code or a null buffer,
// 603 when `size` bytes cannot hold the text and its terminator.
DWORD RasGetErrorStringA(DWORD error, char* buffer, DWORD size);

// ---- countries ----

// One country of the dialling list, followed in the caller's buffer by its name (at
// `countryNameOffset` bytes from the record's start, zero-terminated).
struct RasCtryInfo {
  DWORD size = sizeof(RasCtryInfo);
  DWORD countryId = 0;      // in: the country asked for
  DWORD nextCountryId = 0;  // the next country of the list; 0 after the last
  DWORD countryCode = 0;    // the international dialling code
  DWORD countryNameOffset = 0;
};

// The country `info->countryId` of the system's dialling list, its name in the buffer after
// the record: `*bufferSize` in: the buffer's bytes, out: the bytes used or needed (603 when
// they do not fit). 87 for a null argument or an id that is not in the list, 632 for a wrong
// record size. The list starts at country id 1 and is walked by `nextCountryId`.
DWORD RasGetCountryInfoA(RasCtryInfo* info, DWORD* bufferSize);

}  // namespace platform
