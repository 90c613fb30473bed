/*
 * Copies, initialises and tidies the fixed profile record. Blank profiles start from zero bytes
 * and then set a type and a few defaults, while the text helpers keep the bytes after a text zero.
 * One walk hands the text fields to a visitor and picks the union's half from the type, so the
 * type must be set before it runs.
 */
#include "dun/connection_profile.h"

#include <cstring>

#include "common/str_util.h"

void DunPackProfile(const DunConnectionProfile* profile, uint8_t bytes[kDunProfileSize]) {
  std::memcpy(bytes, profile, kDunProfileSize);
}

void DunUnpackProfile(const uint8_t bytes[kDunProfileSize], DunConnectionProfile* profile) {
  std::memcpy(profile, bytes, kDunProfileSize);
}

void DunInitGprsProfile(DunConnectionProfile* profile) {
  std::memset(profile, 0, sizeof *profile);
  profile->type = DUN_PROFILE_GPRS;
  profile->savePassword = 1;
}

void DunInitCsdProfile(DunConnectionProfile* profile) {
  std::memset(profile, 0, sizeof *profile);
  profile->type = DUN_PROFILE_CSD;
  profile->csd.lineType = DUN_LINE_ANALOGUE;
  profile->csd.bitRate = 1;
  profile->savePassword = 1;
}

const DunConnectionProfile& DunBlankGprsProfile() {
  // Built once, on the first call, and then shared by later callers.
  static const DunConnectionProfile blank = [] {
    DunConnectionProfile p;
    DunInitGprsProfile(&p);
    return p;
  }();
  return blank;
}

size_t DunFieldTextLength(const char* field, size_t width) { return strnlen(field, width); }

void DunSetProfileText(char* field, size_t width, const char* text) {
  // The field is cleared before the copy, so `text` must not point into it.
  std::memset(field, 0, width);
  BoundedStrCopy(field, text ? text : "", width);
}

namespace {

void Terminate(char* field, size_t width) {
  size_t len = DunFieldTextLength(field, width);
  if (len == width) len = 0;  // no terminator: the text cannot be trusted
  // With width 40 and a 5-byte text, bytes 5 to 39 become zero.
  std::memset(field + len, 0, width - len);
}

}  // namespace

void DunForEachProfileText(DunConnectionProfile* p, void (*visit)(char* field, size_t width)) {
  visit(p->networkName, sizeof p->networkName);
  visit(p->userName, sizeof p->userName);
  visit(p->password, sizeof p->password);
  // Any type other than CSD is walked as GPRS, so an unknown type has to be refused beforehand.
  if (p->type == DUN_PROFILE_CSD) {
    visit(p->csd.phoneNumber, sizeof p->csd.phoneNumber);
    visit(p->csd.domain, sizeof p->csd.domain);
    visit(p->csd.areaCode, sizeof p->csd.areaCode);
    visit(p->csd.callbackNumber, sizeof p->csd.callbackNumber);
  } else {
    visit(p->gprs.apn, sizeof p->gprs.apn);
    visit(p->gprs.secondaryApn, sizeof p->gprs.secondaryApn);
  }
}

void DunTerminateProfileTexts(DunConnectionProfile* p) { DunForEachProfileText(p, Terminate); }
