// Connection file records: packing a stored connection, and checking a record read back.
#include "dun/connection_file_record.h"

#include <cstring>

#include "common/str_util.h"
#include "dun/connection_name.h"
#include "dun/password_scramble.h"

namespace {

// Terminates a fixed text field within its width, cut at a character boundary, and clears
// every byte after the terminator.
void TerminateField(char* field, size_t width) {
  // Scratch for the widest profile text, networkName with its 256 bytes; a wider field must not be
  // passed.
  char text[kDunNameSize];
  BoundedStrCopy(text, field, width);
  std::memset(field, 0, width);
  std::memcpy(field, text, std::strlen(text));
}

bool AllOf(const char* text, bool (*fits)(unsigned char c)) {
  for (const char* c = text; *c; ++c) {
    if (!fits(static_cast<unsigned char>(*c))) return false;
  }
  return true;
}

bool ApnChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

// Bytes from 0x80 up pass, so non-ASCII user names are accepted.
bool TextChar(unsigned char c) { return c >= 0x20 && c != 0x7F; }

// strchr would also match a zero byte, but AllOf stops before passing one.
bool DialChar(unsigned char c) { return std::strchr("0123456789+*#,WPT", c) != nullptr; }

}  // namespace

int DunPackConnectionRecord(const char* name, const DunConnectionProfile* profile, DunConnectionFileRecord* record) {
  std::memset(record, 0, sizeof *record);
  BoundedStrCopy(record->name, name, sizeof record->name);
  DunPackProfile(profile, record->profile);
  // Must follow the packing, which copies the plain password into the same bytes, 484 to 523.
  return DunEncodeStoredPassword(profile->password, record->profile + offsetof(DunConnectionProfile, password));
}

bool DunProfileTextsFit(const DunConnectionProfile& p, const char** why) {
  if (!AllOf(p.userName, TextChar)) {
    *why = "user name";
    return false;
  }
  if (p.type == DUN_PROFILE_CSD) {
    if (!AllOf(p.csd.phoneNumber, DialChar)) {
      *why = "phone number";
      return false;
    }
    return true;
  }
  // The secondary APN is checked even when useSecondaryApn is zero.
  if (!AllOf(p.gprs.apn, ApnChar) || !AllOf(p.gprs.secondaryApn, ApnChar)) {
    *why = "APN";
    return false;
  }
  return true;
}

bool DunUnpackConnectionRecord(const DunConnectionFileRecord& record, char name[kDunNameSize],
                               DunConnectionProfile* profile, const char** why) {
  std::memset(name, 0, kDunNameSize);
  DunUnpackProfile(record.profile, profile);
  // Cleared before the first check, so that a refused record leaves no password bytes in the
  // profile.
  std::memset(profile->password, 0, sizeof profile->password);
  if (!DunIsValidConnectionName(record.name)) {
    *why = "connection name";
    return false;
  }
  // The check above found a terminator within 256 bytes, and the slot was zeroed, so the copied
  // name ends in a zero.
  std::memcpy(name, record.name, std::strlen(record.name));
  // Must precede the field walk, which takes a type other than CSD as GPRS.
  if (profile->type != DUN_PROFILE_GPRS && profile->type != DUN_PROFILE_CSD) {
    *why = "connection type";
    return false;
  }
  // Cuts an unterminated 40-byte user name to at most 39 bytes, where DunTerminateProfileTexts
  // would empty it. The character checks below read up to these terminators.
  DunForEachProfileText(profile, TerminateField);
  if (!DunProfileTextsFit(*profile, why)) return false;
  // A field that does not unscramble to a text (another installation's key) reads as empty.
  DunDecodeStoredPassword(record.profile + offsetof(DunConnectionProfile, password), kDunPasswordSize,
                          profile->password);
  return true;
}
