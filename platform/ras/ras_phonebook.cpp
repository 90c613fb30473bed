// Phone-book entries and their dial parameters in the user hive: one key per entry below
// HKEY_CURRENT_USER\Software\Qorww\RAS Phonebook, one value per field. A write sets only the
// values of the fields it knows, so values written by others survive.
#include <strings.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ras/ras.h"
#include "platform/ras/ras_secret.h"
#include "platform/ras/ras_store.h"
#include "platform/registry.h"

namespace platform {
namespace rasstore {
namespace {

constexpr const char* kPhonebookKey = "Software\\Qorww\\RAS Phonebook";
// ValidName refuses a leading dot, so no caller can create, read or delete an entry under this
// name, and a rename can use it without meeting a real one.
constexpr const char* kRenameKey = ".rename";  // never a valid entry name

// Joins without checking. Names from callers must pass ValidName first, because a backslash in one
// would lead to a nested key.
std::string KeyPath(std::string_view name) { return std::string(kPhonebookKey) + "\\" + std::string(name); }

// The fields of an entry as registry values.
struct NumberField {
  const char* value;
  // A pointer to member lets LoadEntry and StoreEntry run over the same table, so a new row is
  // both read and written.
  DWORD RasEntry::*member;
};
constexpr NumberField kNumbers[] = {
    {"Options", &RasEntry::options},
    {"CountryID", &RasEntry::countryId},
    {"CountryCode", &RasEntry::countryCode},
    {"FrameSize", &RasEntry::frameSize},
    {"NetProtocols", &RasEntry::netProtocols},
    {"FramingProtocol", &RasEntry::framingProtocol},
    {"DialMode", &RasEntry::dialMode},
    {"IdleDisconnectSeconds", &RasEntry::idleDisconnectSeconds},
    {"RedialCount", &RasEntry::redialCount},
    {"RedialPause", &RasEntry::redialPause},
    {"Type", &RasEntry::type},
    {"EncryptionType", &RasEntry::encryptionType},
};

struct AddressField {
  const char* value;
  // Stored as the four raw bytes of the address, in the order they have in memory.
  RasIpAddr RasEntry::*member;
};
constexpr AddressField kAddresses[] = {
    {"IpAddress", &RasEntry::ipAddr},         {"DnsAddress", &RasEntry::dnsAddr},
    {"DnsAltAddress", &RasEntry::dnsAltAddr}, {"WinsAddress", &RasEntry::winsAddr},
    {"WinsAltAddress", &RasEntry::winsAltAddr},
};

struct TextField {
  const char* value;
  // A function and not a pointer to member, because char arrays of different lengths have
  // different types. The size beside it must be that of the same array.
  char* (*field)(RasEntry&);
  size_t size;
};
const TextField kTexts[] = {
    {"AreaCode", [](RasEntry& e) { return e.areaCode; }, sizeof RasEntry::areaCode},
    {"PhoneNumber", [](RasEntry& e) { return e.localPhoneNumber; }, sizeof RasEntry::localPhoneNumber},
    {"Script", [](RasEntry& e) { return e.script; }, sizeof RasEntry::script},
    {"DeviceType", [](RasEntry& e) { return e.deviceType; }, sizeof RasEntry::deviceType},
    {"DeviceName", [](RasEntry& e) { return e.deviceName; }, sizeof RasEntry::deviceName},
};

// An open entry key; closed with the object.
class Key {
 public:
  // The object owns its handle. Don't copy it, or two destructors would close the same handle, and
  // call Open or Create just once, since a second call would overwrite the first handle unclosed.
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  LONG Open(std::string_view name, REGSAM access) { return RegOpenKeyEx(HKEY_CURRENT_USER, KeyPath(name).c_str(), access, &key_); }
  // Opens the key if it exists already, which is how StoreEntry updates an entry as well as adding
  // one.
  LONG Create(std::string_view name) {
    return RegCreateKeyEx(HKEY_CURRENT_USER, KeyPath(name).c_str(), KEY_ALL_ACCESS, &key_, nullptr);
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Call this only with a failed result: success would be turned into an error as well.
DWORD MissingOr(LONG rc) { return rc == ERROR_FILE_NOT_FOUND ? ERROR_CANNOT_FIND_PHONEBOOK_ENTRY : ERROR_CANNOT_OPEN_PHONEBOOK; }

}  // namespace

// There is just the one phone book in the registry, chosen by a null or empty path. Callers test
// the result as a condition, which relies on RAS_SUCCESS being zero.
DWORD CheckPhonebook(const char* phonebook) {
  return (!phonebook || !*phonebook) ? RAS_SUCCESS : ERROR_CANNOT_OPEN_PHONEBOOK;
}

// Accepts what can serve as a single key name: not empty, no leading dot, at most RAS_MaxEntryName
// bytes. The limit counts bytes, so a name in UTF-8 may reach it with fewer characters.
bool ValidName(const char* name) {
  if (!name || !*name || name[0] == '.') return false;
  size_t n = std::strlen(name);
  if (n > static_cast<size_t>(RAS_MaxEntryName)) return false;
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, the bytes of UTF-8 characters are negative and would fail the test for
    // control characters.
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  return true;
}

// Fills the whole field: the text, cut if needed, then zeros, so there is always a terminator and
// nothing of an earlier, longer text remains. With size 4, "abé" has the bytes a, b, C3, A9. The
// cut at 3 would fall before A9, a continuation byte, so it moves back to 2 and leaves "ab".
void CopyText(char* field, size_t size, std::string_view text) {
  if (size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  // Never end inside a UTF-8 sequence: step back over continuation bytes of a cut character.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

// strnlen stops at the field's end, so a field filled to its last byte without a terminator is
// still read within bounds.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Reads into a local entry and hands it over only at the end, so a failure leaves the caller's
// entry untouched.
DWORD LoadEntry(const char* name, RasEntry* entry) {
  if (!ValidName(name)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  Key key;
  if (LONG rc = key.Open(name, KEY_READ)) return MissingOr(rc);
  RasEntry e;
  for (const NumberField& f : kNumbers) {
    DWORD v = 0;
    // A value that is missing or can't be read as a number is no error. The field keeps what a new
    // RasEntry starts with, and the same holds for the two loops below.
    if (RegGetDword(key.get(), f.value, &v) == ERROR_SUCCESS) e.*f.member = v;
  }
  for (const AddressField& f : kAddresses) {
    std::string bytes;
    // Another length is ignored, since the copy takes exactly four bytes.
    if (RegGetBinary(key.get(), f.value, &bytes) == ERROR_SUCCESS && bytes.size() == 4) {
      std::memcpy(&(e.*f.member), bytes.data(), 4);
    }
  }
  for (const TextField& f : kTexts) {
    std::string text;
    if (RegGetString(key.get(), f.value, &text) == ERROR_SUCCESS) CopyText(f.field(e), f.size, text);
  }
  *entry = e;
  return RAS_SUCCESS;
}

// Says false for a bad name and for a key that can't be opened for whatever reason, not only for
// one that is missing.
bool EntryExists(const char* name) {
  if (!ValidName(name)) return false;
  Key key;
  return key.Open(name, KEY_READ) == ERROR_SUCCESS;
}

namespace {

// Sets only the values in the three tables, so a user name or password saved in the same key is
// kept. The caller has checked the name.
DWORD StoreEntry(const char* name, const RasEntry& in) {
  Key key;
  if (key.Create(name) != ERROR_SUCCESS) return ERROR_CANNOT_WRITE_PHONEBOOK;
  // The accessors in kTexts take a non-const entry, so they need a copy to work on.
  RasEntry e = in;
  bool ok = true;
  // Once a write fails, ok stops all later ones through the short circuit. Values already written
  // stay.
  for (const NumberField& f : kNumbers) ok = ok && RegSetDword(key.get(), f.value, e.*f.member) == ERROR_SUCCESS;
  for (const AddressField& f : kAddresses) ok = ok && RegSetBinary(key.get(), f.value, &(e.*f.member), 4) == ERROR_SUCCESS;
  for (const TextField& f : kTexts) {
    std::string text = FieldText(f.field(e), f.size);
    ok = ok && RegSetString(key.get(), f.value, text) == ERROR_SUCCESS;
  }
  return ok ? RAS_SUCCESS : ERROR_CANNOT_WRITE_PHONEBOOK;
}

// Moves an entry's key with all its values; `to` must be free.
DWORD MoveEntry(const std::string& from, const std::string& to) {
  Key target;
  if (target.Create(to) != ERROR_SUCCESS) return ERROR_CANNOT_WRITE_PHONEBOOK;
  Key source;
  if (source.Open(from, KEY_READ) != ERROR_SUCCESS) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  // Copies every value, including those outside the tables, so the saved user name and password
  // move with the entry.
  if (SHCopyKey(source.get(), nullptr, target.get()) != ERROR_SUCCESS) {
    // Removes the half-filled target, so a failed copy leaves the entry under its old name alone.
    SHDeleteKey(HKEY_CURRENT_USER, KeyPath(to).c_str());
    return ERROR_CANNOT_WRITE_PHONEBOOK;
  }
  // The source is deleted last, when the copy is complete, so the values exist in at least one key
  // throughout.
  return SHDeleteKey(HKEY_CURRENT_USER, KeyPath(from).c_str()) == ERROR_SUCCESS ? RAS_SUCCESS
                                                                                 : ERROR_CANNOT_WRITE_PHONEBOOK;
}

}  // namespace
}  // namespace rasstore

using rasstore::CheckPhonebook;
using rasstore::EntryExists;
using rasstore::ValidName;

// Success means the name is both well formed and free. A well-formed name in use gives
// RAS_ERROR_ALREADY_EXISTS.
DWORD RasValidateEntryNameA(const char* phonebook, const char* entry) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  if (!ValidName(entry)) return RAS_ERROR_INVALID_NAME;
  return EntryExists(entry) ? RAS_ERROR_ALREADY_EXISTS : RAS_SUCCESS;
}

// A caller may first pass a null entry to learn the size, then call again with a buffer. The entry
// is loaded before the buffer is looked at, so a missing one is reported even to a size query.
DWORD RasGetEntryPropertiesA(const char* phonebook, const char* name, RasEntry* entry, DWORD* entrySize,
                             void* /*deviceInfo*/, DWORD* deviceInfoSize) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  if (!entrySize) return RAS_ERROR_INVALID_PARAMETER;
  RasEntry read;
  if (DWORD rc = rasstore::LoadEntry(name, &read)) return rc;
  // No device information is returned, so its size is given as zero, also when the entry buffer
  // turns out too small.
  if (deviceInfoSize) *deviceInfoSize = 0;
  if (!entry || *entrySize < sizeof(RasEntry)) {
    *entrySize = sizeof(RasEntry);
    return ERROR_BUFFER_TOO_SMALL;
  }
  // This can be read only now that the buffer is known to hold a whole RasEntry. The caller must
  // set it beforehand.
  if (entry->size != sizeof(RasEntry)) return ERROR_INVALID_SIZE;
  *entry = read;
  *entrySize = sizeof(RasEntry);
  return RAS_SUCCESS;
}

DWORD RasSetEntryPropertiesA(const char* phonebook, const char* name, const RasEntry* entry, DWORD entrySize,
                             const void* /*deviceInfo*/, DWORD /*deviceInfoSize*/) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  if (!entry) return ERROR_BUFFER_INVALID;
  // Both the size inside the structure and the one passed beside it must fit. The first must match
  // exactly, the second may be larger.
  if (entry->size != sizeof(RasEntry) || entrySize < sizeof(RasEntry)) return ERROR_INVALID_SIZE;
  if (!ValidName(name)) return RAS_ERROR_INVALID_NAME;
  return rasstore::StoreEntry(name, *entry);
}

DWORD RasDeleteEntryA(const char* phonebook, const char* name) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  // Also guards the delete below, because EntryExists checks the name. An empty one would
  // otherwise give the path of the phone book itself with a backslash added.
  if (!EntryExists(name)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  return SHDeleteKey(HKEY_CURRENT_USER, rasstore::KeyPath(name).c_str()) == ERROR_SUCCESS
             ? RAS_SUCCESS
             : ERROR_CANNOT_WRITE_PHONEBOOK;
}

DWORD RasRenameEntryA(const char* phonebook, const char* oldName, const char* newName) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  if (!EntryExists(oldName)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  if (!ValidName(newName)) return RAS_ERROR_INVALID_NAME;
  // Registry key names ignore letter case, so "Work" and "work" are the same key. Without this
  // test such a rename would be refused because the new name exists.
  bool sameKey = strcasecmp(oldName, newName) == 0;
  if (!sameKey && EntryExists(newName)) return RAS_ERROR_ALREADY_EXISTS;
  // Nothing to do for an identical name, but only after the entry was found to exist.
  if (std::strcmp(oldName, newName) == 0) return RAS_SUCCESS;
  if (!sameKey) return rasstore::MoveEntry(oldName, newName);
  // Only the letter case changes: the key goes through a spare name.
  SHDeleteKey(HKEY_CURRENT_USER, rasstore::KeyPath(rasstore::kRenameKey).c_str());
  // MoveEntry needs a free target, which "work" is not while "Work" exists. So "Work" goes to
  // ".rename" first and from there to "work". The delete above clears a spare key that an
  // interrupted rename may have left.
  if (DWORD rc = rasstore::MoveEntry(oldName, rasstore::kRenameKey)) return rc;
  return rasstore::MoveEntry(rasstore::kRenameKey, newName);
}

// Takes only the size and the entry name from the caller and fills in the rest from the entry's
// key.
DWORD RasGetEntryDialParamsA(const char* phonebook, RasDialParams* params, int* passwordSaved) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  if (!params) return RAS_ERROR_INVALID_PARAMETER;
  if (params->size != sizeof(RasDialParams)) return ERROR_INVALID_SIZE;
  std::string name = rasstore::Text(params->entryName);
  if (!ValidName(name.c_str())) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  rasstore::Key key;
  if (LONG rc = key.Open(name, KEY_READ)) return rasstore::MissingOr(rc);
  std::string user, domain, callback, stored, password;
  // The results of these three reads are not checked: a value never saved gives an empty field,
  // not an error.
  RegGetString(key.get(), "UserName", &user);
  RegGetString(key.get(), "Domain", &domain);
  RegGetString(key.get(), "CallbackNumber", &callback);
  // A password counts as saved only if it is present and can be unmasked. If not, the call still
  // succeeds, with passwordSaved at 0.
  bool saved = RegGetBinary(key.get(), "Password", &stored) == ERROR_SUCCESS && rassecret::Unmask(stored, &password);
  // The phone number is not among the saved parameters, so the caller's field is cleared.
  rasstore::Set(params->phoneNumber, "");
  rasstore::Set(params->userName, user);
  rasstore::Set(params->domain, domain);
  rasstore::Set(params->callbackNumber, callback);
  // Unmask may leave unusable bytes in its output when it fails, so the password is passed on only
  // if saved is true.
  rasstore::Set(params->password, saved ? password : std::string());
  std::fill(password.begin(), password.end(), '\0');
  if (passwordSaved) *passwordSaved = saved ? 1 : 0;
  return RAS_SUCCESS;
}

// The entry must exist already, as this call never creates one. The user name, domain and callback
// number are written in every case, and removePassword decides only about the password.
DWORD RasSetEntryDialParamsA(const char* phonebook, const RasDialParams* params, int removePassword) {
  if (DWORD rc = CheckPhonebook(phonebook)) return rc;
  if (!params) return RAS_ERROR_INVALID_PARAMETER;
  if (params->size != sizeof(RasDialParams)) return ERROR_INVALID_SIZE;
  std::string name = rasstore::Text(params->entryName);
  if (!EntryExists(name.c_str())) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  rasstore::Key key;
  if (key.Open(name, KEY_ALL_ACCESS) != ERROR_SUCCESS) return ERROR_CANNOT_WRITE_PHONEBOOK;
  bool ok = RegSetString(key.get(), "UserName", rasstore::Text(params->userName)) == ERROR_SUCCESS &&
            RegSetString(key.get(), "Domain", rasstore::Text(params->domain)) == ERROR_SUCCESS &&
            RegSetString(key.get(), "CallbackNumber", rasstore::Text(params->callbackNumber)) == ERROR_SUCCESS;
  if (!ok) return ERROR_CANNOT_WRITE_PHONEBOOK;
  if (removePassword) {
    LONG rc = RegDeleteValue(key.get(), "Password");
    // A password that was not there counts as removed.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? RAS_SUCCESS : ERROR_CANNOT_WRITE_PHONEBOOK;
  }
  std::string password = rasstore::Text(params->password);
  std::string stored;
  // The stored bytes include the salt and may contain zeros, so they go in as binary with their
  // length. An empty password is stored too, as the eight salt bytes alone, and later reads back
  // as saved.
  ok = rassecret::Mask(password, &stored) &&
       RegSetBinary(key.get(), "Password", stored.data(), static_cast<DWORD>(stored.size())) == ERROR_SUCCESS;
  std::fill(password.begin(), password.end(), '\0');
  return ok ? RAS_SUCCESS : ERROR_CANNOT_WRITE_PHONEBOOK;
}

}  // namespace platform
