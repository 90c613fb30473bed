// A CSD connection's remote-access entry and its dial parameters: written from the
// profile, read back into it, and dropped from the store once the entry is gone.
#include <cstring>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "dun/layer_state.h"
#include "dun/registry_store.h"
#include "platform/ras/ras.h"
#include "platform/trace.h"

using namespace platform;

namespace {

// The phone book: the default one.
inline constexpr const char* kPhonebook = nullptr;

std::string FieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }
std::string Escaped(const char* field, size_t width) { return TraceEscape(FieldText(field, width)); }

// A profile text into a remote-access field, cut to the field (at a character boundary).
template <size_t N>
void ToRas(char (&dst)[N], const char* field, size_t width) {
  std::memset(dst, 0, N);
  BoundedStrCopy(dst, FieldText(field, width).c_str(), N);
}
// A remote-access text into a profile field, cut the same way.
template <size_t N>
void FromRas(char* field, size_t width, const char (&src)[N]) {
  DunSetProfileText(field, width, FieldText(src, N).c_str());
}

RasIpAddr ToRasAddr(const uint8_t a[4]) { return RasIpAddr{a[0], a[1], a[2], a[3]}; }
void FromRasAddr(const RasIpAddr& r, uint8_t a[4]) {
  a[0] = r.a;
  a[1] = r.b;
  a[2] = r.c;
  a[3] = r.d;
}

// A refused write: the error becomes the layer's last, traced with its text.
int Refused(const char* call, DWORD error) {
  DunLayer().lastRasError = error;
  char text[256] = {};
  if (RasGetErrorStringA(error, text, sizeof text) != RAS_SUCCESS) text[0] = '\0';
  DebugTrace("%s failed: Error %u: %s", call, static_cast<unsigned>(error), text);
  return DUN_ERR_RAS_ENTRY;
}

uint32_t EntryOptions(const DunConnectionProfile& p) {
  uint32_t options = kDunRasEntryBaseOptions;
  if (p.options & DUN_OPT_TERMINAL_AFTER_DIAL) options |= RASEO_TerminalAfterDial;
  if (p.options & DUN_OPT_COUNTRY_AND_AREA) options |= RASEO_UseCountryAndAreaCodes;
  if (p.options & DUN_OPT_STATIC_IP) options |= RASEO_SpecificIpAddr;
  if (p.options & DUN_OPT_STATIC_DNS) options |= RASEO_SpecificNameServers;
  if (p.headerCompression) options |= RASEO_IpHeaderCompression;
  if (p.dataCompression) options |= RASEO_SwCompression;
  return options;
}

// A read that failed: 1, with the remote-access error in *rasError.
int Unreadable(const char* call, DWORD error, DWORD* rasError) {
  DebugTrace("%s failed: Error %u", call, static_cast<unsigned>(error));
  *rasError = error;
  return DUN_ERR_FAILED;
}

void CopyEntry(const RasEntry& entry, const RasDialParams& params, DunConnectionProfile* p) {
  FromRas(p->csd.phoneNumber, sizeof p->csd.phoneNumber, entry.localPhoneNumber);
  FromRas(p->userName, sizeof p->userName, params.userName);
  FromRas(p->csd.domain, sizeof p->csd.domain, params.domain);
  FromRas(p->csd.callbackNumber, sizeof p->csd.callbackNumber, params.callbackNumber);
  uint32_t options = 0;
  if (entry.options & RASEO_TerminalAfterDial) options |= DUN_OPT_TERMINAL_AFTER_DIAL;
  if (entry.options & RASEO_UseCountryAndAreaCodes) {
    options |= DUN_OPT_COUNTRY_AND_AREA;
    p->csd.countryCode = entry.countryCode;
    p->csd.rasCountryId = entry.countryId;
    FromRas(p->csd.areaCode, sizeof p->csd.areaCode, entry.areaCode);
  }
  if (entry.options & RASEO_SpecificIpAddr) {
    options |= DUN_OPT_STATIC_IP;
    FromRasAddr(entry.ipAddr, p->staticIp);
  }
  if (entry.options & RASEO_SpecificNameServers) {
    options |= DUN_OPT_STATIC_DNS;
    FromRasAddr(entry.dnsAddr, p->dns);
    FromRasAddr(entry.dnsAltAddr, p->altDns);
  }
  p->options = options;
  p->headerCompression = (entry.options & RASEO_IpHeaderCompression) ? 1 : 0;
  p->dataCompression = (entry.options & RASEO_SwCompression) ? 1 : 0;
}

// DunGetHscsd, with the remote-access error of a failed read in *rasError (else 0).
int ReadEntry(const char* name, DunConnectionProfile* p, DWORD* rasError) {
  *rasError = RAS_SUCCESS;

  // The entry's size first, then the entry into a buffer of that size.
  DWORD size = 0;
  DWORD rc = RasGetEntryPropertiesA(kPhonebook, name, nullptr, &size, nullptr, nullptr);
  if (rc != ERROR_BUFFER_TOO_SMALL) return Unreadable("RasGetEntryProperties", rc, rasError);
  std::vector<RasEntry> buffer(size > sizeof(RasEntry) ? (size + sizeof(RasEntry) - 1) / sizeof(RasEntry) : 1);
  size = static_cast<DWORD>(buffer.size() * sizeof(RasEntry));
  rc = RasGetEntryPropertiesA(kPhonebook, name, buffer.data(), &size, nullptr, nullptr);
  if (rc != RAS_SUCCESS) return Unreadable("RasGetEntryProperties", rc, rasError);
  const RasEntry& entry = buffer[0];

  RasDialParams params;
  BoundedStrCopy(params.entryName, name, sizeof params.entryName);
  int passwordSaved = 0;
  rc = RasGetEntryDialParamsA(kPhonebook, &params, &passwordSaved);
  explicit_bzero(params.password, sizeof params.password);  // the store keeps the password
  if (rc != RAS_SUCCESS) return Unreadable("RasGetEntryDialParams", rc, rasError);

  DebugTrace("DunGetHscsd: Entry: %s on %s %s, Username %s", TraceEscape(name).c_str(),
             Escaped(entry.localPhoneNumber, sizeof entry.localPhoneNumber).c_str(),
             Escaped(entry.deviceName, sizeof entry.deviceName).c_str(),
             Escaped(params.userName, sizeof params.userName).c_str());
  CopyEntry(entry, params, p);

  if (std::strncmp(entry.deviceName, DunLayer().modemName, sizeof entry.deviceName) == 0) return DUN_OK;
  DebugTrace("DunRasGetHscsd: Modem not installed");
  return DUN_ERR_NO_MODEM;
}

}  // namespace

bool DunIsDialableNumber(const char* number, size_t width) {
  for (char c : FieldText(number, width)) {
    if (!std::strchr("0123456789+*#,WPT", c)) return false;
  }
  return true;
}

int DunCheckHscsdNumber(const char* name, const DunConnectionProfile* p) {
  if (DunIsDialableNumber(p->csd.phoneNumber, sizeof p->csd.phoneNumber)) return DUN_OK;
  DunLayer().lastRasError = ERROR_WRONG_INFO_SPECIFIED;
  DebugTrace("DunSetHscsd: %s: phone number %s holds characters that cannot be dialled",
             TraceEscape(name ? name : "").c_str(), Escaped(p->csd.phoneNumber, sizeof p->csd.phoneNumber).c_str());
  return DUN_ERR_RAS_ENTRY;
}

int DunSetHscsd(const char* name, const DunConnectionProfile* p) {
  if (int rc = DunCheckHscsdNumber(name, p)) return rc;

  // Values of an existing entry that this layer does not manage survive the write; a new
  // name has no entry yet, and the read's failure leaves the record blank.
  RasEntry entry;
  DWORD size = sizeof entry;
  RasGetEntryPropertiesA(kPhonebook, name, &entry, &size, nullptr, nullptr);
  entry.size = sizeof entry;

  ToRas(entry.localPhoneNumber, p->csd.phoneNumber, sizeof p->csd.phoneNumber);
  BoundedStrCopy(entry.deviceType, RASDT_Modem, sizeof entry.deviceType);
  ToRas(entry.deviceName, DunLayer().modemName, sizeof DunLayer().modemName);
  entry.framingProtocol = RASFP_Ppp;
  entry.netProtocols = RASNP_Ip;
  entry.options = EntryOptions(*p);
  if (p->options & DUN_OPT_COUNTRY_AND_AREA) {
    entry.countryId = p->csd.rasCountryId;
    entry.countryCode = p->csd.countryCode;
    ToRas(entry.areaCode, p->csd.areaCode, sizeof p->csd.areaCode);
  }
  if (p->options & DUN_OPT_STATIC_IP) entry.ipAddr = ToRasAddr(p->staticIp);
  if (p->options & DUN_OPT_STATIC_DNS) {
    entry.dnsAddr = ToRasAddr(p->dns);
    entry.dnsAltAddr = ToRasAddr(p->altDns);
  }
  DWORD rc = RasSetEntryPropertiesA(kPhonebook, name, &entry, sizeof entry, nullptr, 0);
  if (rc != RAS_SUCCESS) return Refused("RasSetEntryProperties", rc);

  // The password only when the profile saves it; the domain holds at most 15 bytes.
  RasDialParams params;
  BoundedStrCopy(params.entryName, name, sizeof params.entryName);
  ToRas(params.userName, p->userName, sizeof p->userName);
  if (p->savePassword) ToRas(params.password, p->password, sizeof p->password);
  ToRas(params.domain, p->csd.domain, sizeof p->csd.domain);
  ToRas(params.callbackNumber, p->csd.callbackNumber, sizeof p->csd.callbackNumber);
  rc = RasSetEntryDialParamsA(kPhonebook, &params, 0);
  explicit_bzero(params.password, sizeof params.password);
  if (rc != RAS_SUCCESS) return Refused("RasSetEntryDialParams", rc);
  return DUN_OK;
}

int DunGetHscsd(const char* name, DunConnectionProfile* profile) {
  DWORD rasError = 0;
  return ReadEntry(name, profile, &rasError);
}

int DunGetHscsdOrDropStale(const char* name, DunConnectionProfile* profile) {
  DWORD rasError = 0;
  const int rc = ReadEntry(name, profile, &rasError);
  // Only an entry that is gone makes the connection stale: one that could not be read this
  // time (the phone book busy or broken) keeps the stored connection.
  if (rc != DUN_ERR_FAILED || rasError != ERROR_CANNOT_FIND_PHONEBOOK_ENTRY) return rc;
  DebugTrace("DunGetHscsd: entry %s is gone; the connection is removed", TraceEscape(name ? name : "").c_str());
  return DunRegDeleteHscsdConnection(name) == DUN_OK ? DUN_ERR_NOT_FOUND : DUN_ERR_FAILED;
}
