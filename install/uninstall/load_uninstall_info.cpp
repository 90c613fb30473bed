/*
 * Fills a removal description from the installation record in the registry. ZIRALoadUninstallInfo
 * clears the description, checks who can change the hive's files, opens the record and reads the
 * plain fields itself, while Reader handles the lists kept in sub-keys. Each Reader step returns 0
 * to go on or 1 to stop, and a stop passes out through the enumeration helpers to the caller,
 * usually with the failed check's number in the error location. A list whose sub-key does not open
 * counts as empty. What was read before a stop stays in the description, so it is complete only
 * after a return of 0.
 */
#include "install/uninstall/load_uninstall_info.h"

#include <string>
#include <string_view>

#include "install/uninstall/os_kind.h"
#include "install/uninstall/text_fields.h"
#include "platform/registry.h"
#include "platform/system/trusted_file.h"
#include "platform/trace.h"

namespace {

using namespace platform;

void Trace(const std::string& text) { TraceWrite("ZIRA: " + TraceEscape(text) + "\n"); }

// An open key that the reader closes with a checked close, or the destructor without one.
class Key {
 public:
  Key() = default;
  ~Key() {
    // The handle is still open here only when reading stopped early; that failure is the one to
    // report, so the result of this close is ignored.
    if (h_) RegCloseKey(h_);
  }
  // A copy would close the same handle a second time.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  // ERROR_SUCCESS, or the open's error.
  LONG Open(HKEY parent, const char* path) { return RegOpenKeyEx(parent, path, KEY_READ, &h_); }
  HKEY Get() const { return h_; }
  bool Close() {
    LONG rc = RegCloseKey(h_);
    // Cleared even when the close fails, so that the destructor does not close the handle again.
    h_ = nullptr;
    return rc == ERROR_SUCCESS;
  }

 private:
  HKEY h_ = nullptr;
};

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The text of a value; empty for a missing value or one that is not a text.
std::string ReadText(HKEY key, const char* name) {
  std::string bytes;
  DWORD type = REG_NONE;
  if (RegGetBinary(key, name, &bytes, &type) != ERROR_SUCCESS || !IsText(type)) return {};
  // Registry text is normally stored with its terminator; cutting at the first NUL drops it and
  // whatever follows.
  return std::string(ZIRAUpToNul(bytes));
}

bool HasValue(HKEY key, const char* name) {
  DWORD size = 0;
  // Only the presence of the value counts, not its type or data: a flag stored as 0 is still set.
  return RegQueryValueEx(key, name, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

template <std::size_t N>
void ReadField(HKEY key, const char* name, char (&field)[N]) {
  ZIRASetText(field, ReadText(key, name));
}

// A key path: kept only when it fits whole (a cut path would name another key).
template <std::size_t N>
void ReadKeyPath(HKEY key, const char* name, char (&field)[N]) {
  if (!ZIRASetWholeText(field, ReadText(key, name))) {
    Trace(std::string("the value ") + name + " is too long for a key path and is left out");
  }
}

// The text data of an enumerated value.
std::string_view DataText(const RegValue& v) { return IsText(v.type) ? ZIRAUpToNul(v.data) : std::string_view{}; }

// The parts of a ";"-separated list, empty ones left out.
template <typename Fn>
int ForEachPart(std::string_view text, Fn&& fn) {
  for (std::string_view part : ZIRASplit(text, ';')) {
    // So "A;;B;" makes two calls, for "A" and for "B".
    if (part.empty()) continue;
    // A non-zero code ends the list at once and is handed on, so the parts after a failed one are
    // not looked at.
    if (int code = fn(part)) return code;
  }
  return 0;
}

class Reader {
 public:
  Reader(ZIRADescription* d, ZIRAErrorLocation* error) : d_(d), error_(error) {}

  // Stops the reader with a check's number (0: no location).
  int Stop(int number) {
    // Number 0 still stops the reader but leaves the error location as it was.
    if (number) ZIRASetError(error_, number);
    return 1;
  }

  int FriendlyNames(HKEY record);
  int Applets(HKEY record);
  struct EntryList {
    const char* subKey;
    int* count;
    ZIRAText<ZIRA_MAX_INSTALLED_FILE_NAME_LEN>* items;
    // Each list has its own number for each check, so an error shows both which list failed and
    // how.
    int enumError, tooMany, tooLong, closeError;
  };
  int Entries(HKEY record, const EntryList& list);
  int DeviceClasses(HKEY record);
  int RegistryKeys(HKEY record);

 private:
  // Calls fn(value) for each value of `key` in order; a failed enumeration gives `enumError`.
  template <typename Fn>
  int ForEachValue(HKEY key, int enumError, Fn&& fn) {
    // Walking by index relies on the callbacks not adding or deleting values of this key, which
    // would shift the positions and skip or repeat some.
    for (DWORD i = 0;; ++i) {
      RegValue v;
      LONG rc = RegEnumValue(key, i, &v);
      // This is the normal end of the walk; any other error stops the reader, since a partly read
      // list would pass for the whole one.
      if (rc == ERROR_NO_MORE_ITEMS) return 0;
      if (rc != ERROR_SUCCESS) return Stop(enumError);
      if (int code = fn(v)) return code;
    }
  }
  // Calls fn(name) for each sub-key of `key` in order.
  template <typename Fn>
  int ForEachSubKey(HKEY key, int enumError, Fn&& fn) {
    for (DWORD i = 0;; ++i) {
      std::string name;
      LONG rc = RegEnumKeyEx(key, i, &name);
      if (rc == ERROR_NO_MORE_ITEMS) return 0;
      if (rc != ERROR_SUCCESS) return Stop(enumError);
      if (int code = fn(name)) return code;
    }
  }

  // Borrowed from the caller. The description must be cleared before the first step, because the
  // steps append at its counts.
  ZIRADescription* d_;
  ZIRAErrorLocation* error_;
};

// Each value carries two things: its name is a hardware id, and its data is a ";"-separated list
// of friendly names. A value with the data "A;B" thus adds at most one id and two friendly names.
int Reader::FriendlyNames(HKEY record) {
  Key key;
  if (key.Open(record, "FriendlyNames") != ERROR_SUCCESS) return 0;
  int rc = ForEachValue(key.Get(), ZIRA_ERR_FRIENDLY_NAMES_ENUM, [&](const RegValue& v) {
    // The name is read into a buffer of 128 characters; a longer one fails the enumeration.
    if (ZIRACharCount(v.name) > ZIRA_MAX_FRIENDLY_NAME_LEN) return Stop(ZIRA_ERR_FRIENDLY_NAMES_ENUM);
    // Names of 65 to 128 characters are accepted, but only their first 64 characters become the
    // id.
    std::string_view id = ZIRACutChars(v.name, ZIRA_MAX_HARDWARE_ID_LEN);
    if (!ZIRAIsUsableHardwareId(id)) {
      // The unnamed value (or a name of blanks or control characters) is no hardware id:
      // as a pattern it would match every device. Its friendly names still count.
      Trace("a FriendlyNames value without a usable name gives no hardware id");
    } else if (d_->NumHardwareIds < ZIRA_MAX_NUM_HARDWARE_IDS) {
      // Ids beyond the 128th are left out without an error, whereas a 65th friendly name stops the
      // reader.
      ZIRASetText(d_->HardwareIds[d_->NumHardwareIds++], id);
    }
    return ForEachPart(DataText(v), [&](std::string_view name) {
      if (d_->NumFriendlyNames >= ZIRA_MAX_NUM_FRIENDLY_NAMES) return Stop(ZIRA_ERR_TOO_MANY_FRIENDLY_NAMES);
      if (ZIRACharCount(name) > ZIRA_MAX_FRIENDLY_NAME_LEN) return Stop(ZIRA_ERR_FRIENDLY_NAME_TOO_LONG);
      ZIRASetText(d_->FriendlyNames[d_->NumFriendlyNames++], name);
      return 0;
    });
  });
  // After a stop the destructor closes the key, so a close error cannot replace the number already
  // recorded.
  if (rc) return rc;
  return key.Close() ? 0 : Stop(ZIRA_ERR_FRIENDLY_NAMES_CLOSE);
}

int Reader::Applets(HKEY record) {
  Key key;
  if (key.Open(record, "Applets") != ERROR_SUCCESS) return 0;
  int rc = ForEachSubKey(key.Get(), ZIRA_ERR_APPLETS_ENUM, [&](const std::string& name) {
    if (d_->NumApplets >= ZIRA_MAX_NUM_APPLETS) return Stop(ZIRA_ERR_TOO_MANY_APPLETS);
    Key applet;
    // The sub-key's name serves only to open it; applets are stored in enumeration order. A
    // sub-key that was just listed is expected to open, so a failure here stops the reader, unlike
    // a missing Applets key.
    if (applet.Open(key.Get(), name.c_str()) != ERROR_SUCCESS) return Stop(ZIRA_ERR_APPLET_OPEN);
    ZIRAApplet& a = d_->Applets[d_->NumApplets++];
    ReadField(applet.Get(), "Class", a.Class);
    ReadField(applet.Get(), "Name", a.Name);
    ReadField(applet.Get(), "AutoRunValue", a.AutoRunValue);
    return applet.Close() ? 0 : Stop(ZIRA_ERR_APPLET_CLOSE);
  });
  if (rc) return rc;
  return key.Close() ? 0 : Stop(ZIRA_ERR_APPLETS_CLOSE);
}

// Reads one list into the count and array that `list` points to. Value names are ignored and the
// data of all values is joined: values "A;B" and "C" give three entries.
int Reader::Entries(HKEY record, const EntryList& list) {
  Key key;
  if (key.Open(record, list.subKey) != ERROR_SUCCESS) return 0;
  int rc = ForEachValue(key.Get(), list.enumError, [&](const RegValue& v) {
    return ForEachPart(DataText(v), [&](std::string_view entry) {
      // Checked before the write, so a 65th entry stops the reader and the count never passes the
      // array's end.
      if (*list.count >= ZIRA_MAX_NUM_INSTALLED_FILES) return Stop(list.tooMany);
      if (ZIRACharCount(entry) > ZIRA_MAX_INSTALLED_FILE_NAME_LEN) return Stop(list.tooLong);
      ZIRASetText(list.items[(*list.count)++], entry);
      return 0;
    });
  });
  if (rc) return rc;
  return key.Close() ? 0 : Stop(list.closeError);
}

int Reader::DeviceClasses(HKEY record) {
  Key key;
  if (key.Open(record, "DeviceClassNames") != ERROR_SUCCESS) return 0;
  int rc = ForEachValue(key.Get(), ZIRA_ERR_DEVICE_CLASSES_ENUM, [&](const RegValue& v) {
    if (d_->NumDeviceClasses >= ZIRA_MAX_NUM_DEVICE_CLASS_NAMES) return Stop(ZIRA_ERR_TOO_MANY_DEVICE_CLASSES);
    // The value's name is the order of the class. An unnamed value is accepted as well, but a name
    // such as "2a" stops the reader.
    if (!v.name.empty() && !ZIRAAllDigits(v.name)) return Stop(ZIRA_ERR_DEVICE_CLASS_ORDER);
    std::string_view name = DataText(v);
    if (ZIRACharCount(name) > ZIRA_MAX_DEVICE_CLASS_NAME_LEN) {
      Trace("the device class name " + std::string(name) + " is too long");
      return Stop(0);  // a class name that does not fit stops the reader without a code
    }
    ZIRADeviceClass& c = d_->DeviceClasses[d_->NumDeviceClasses++];
    c.Order = ZIRADigitsValue(v.name);
    ZIRASetText(c.Name, name);
    return 0;
  });
  if (rc) return rc;
  return key.Close() ? 0 : Stop(ZIRA_ERR_DEVICE_CLASSES_CLOSE);
}

int Reader::RegistryKeys(HKEY record) {
  Key key;
  if (key.Open(record, "RegistryKeys") != ERROR_SUCCESS) return 0;
  int rc = ForEachSubKey(key.Get(), ZIRA_ERR_REGISTRY_KEYS_ENUM, [&](const std::string& name) {
    if (d_->NumRegistryKeys >= ZIRA_MAX_NUM_REG_KEYS) return Stop(ZIRA_ERR_TOO_MANY_REGISTRY_KEYS);
    Key entry;
    if (entry.Open(key.Get(), name.c_str()) != ERROR_SUCCESS) return Stop(ZIRA_ERR_REGISTRY_KEY_OPEN);
    ZIRARegistryKey& k = d_->RegistryKeys[d_->NumRegistryKeys++];
    // The sub-key's name is the order, as for device classes, but here a name that is not a number
    // gives 0 and does not stop the reader.
    k.Order = ZIRAAllDigits(name) ? ZIRADigitsValue(name) : 0;
    k.BaseKey = ReadText(entry.Get(), "BaseKey") == "HKLM" ? ZIRA_BASE_KEY_LOCAL_MACHINE : ZIRA_BASE_KEY_NONE;
    std::string subKey = ReadText(entry.Get(), "SubKey");
    // The record may separate the path with ":", so "Software:Sample" becomes "Software\Sample".
    // One character replaces another, so the length checked below is unchanged.
    for (char& c : subKey) {
      if (c == ':') c = '\\';
    }
    // The value's presence is enough here, while the INI reader asks for a non-zero number.
    k.DeleteIfNonEmpty = HasValue(entry.Get(), "DeleteIfNonEmpty");
    if (!ZIRASetWholeText(k.SubKey, subKey) ||
        !ZIRASetWholeText(k.SearchSubKeys, ReadText(entry.Get(), "SearchSubKeys"))) {
      // A cut path or search text would delete keys other than the ones meant.
      Trace("the registry-key entry " + name + " is too long and is skipped");
      // The slot is already counted, so it is kept as an entry without a base key, which the
      // removal skips; the reader goes on to the next one.
      k.BaseKey = ZIRA_BASE_KEY_NONE;
      k.SubKey[0] = k.SearchSubKeys[0] = '\0';
    }
    return entry.Close() ? 0 : Stop(ZIRA_ERR_REGISTRY_KEY_CLOSE);
  });
  if (rc) return rc;
  return key.Close() ? 0 : Stop(ZIRA_ERR_REGISTRY_KEYS_CLOSE);
}

}  // namespace

bool ZIRAIsTrustedMachineHive(std::string* why) {
  std::filesystem::path hive = MachineHiveFile();
  std::filesystem::path wal = hive;
  wal += "-wal";
  // A write-ahead log can hold changes that are not yet in the main file, so both files have to
  // pass. When the hive fails, the log is not checked and `why` tells about the hive.
  return IsTrustedFile(hive, why) && IsTrustedFile(wal, why);
}

int ZIRALoadUninstallInfo(const ZIRASide& side, bool upgrade, ZIRADescription* d, ZIRAErrorLocation* error) {
  // Cleared before any check, so that a refused or missing record leaves an empty description and
  // not the previous one.
  ZIRAClearDescription(d);
  Reader r(d, error);
  std::string why;
  if (!ZIRAIsTrustedMachineHive(&why)) {
    Trace("the installation record is refused: " + why);
    return r.Stop(ZIRA_ERR_RECORD_UNTRUSTED);
  }
  Key record;
  std::string path = std::string(side.ProductKey) + "\\" + ZIRA_UNINSTALL_INFO;
  // No number is set here, so a product without a record gives code 1 and no error report.
  if (record.Open(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS) return 1;
  HKEY rec = record.Get();

  ReadField(rec, "ModemProvider", d->ModemProvider);
  ReadField(rec, "FullCompanyName", d->FullCompanyName);
  ReadField(rec, "ShortProductName", d->ShortProductName);
  ReadField(rec, "FullProductName", d->FullProductName);
  ReadField(rec, "Version", d->Version);
  ReadField(rec, "Device", d->Device);
  ReadKeyPath(rec, "UninstallKey", d->UninstallKey);
  ReadField(rec, "CplShortcutFolderName", d->CplShortcutFolderName);
  ReadField(rec, "CplShortcutItemName", d->CplShortcutItemName);

  if (int rc = r.FriendlyNames(rec)) return rc;
  if (int rc = r.Applets(rec)) return rc;

  ReadKeyPath(rec, "SoftwareKey", d->SoftwareKey);
  d->PreserveSoftwareKey = HasValue(rec, "PreserveSoftwareKey");
  d->ForceLocalUninstall = HasValue(rec, "ForceLocalUninstall");
  // An upgrade leaves the device in place even when the record asks for its removal.
  d->RemoveDevice = !upgrade && HasValue(rec, "RemoveDevice");

  // The four numbers stand in the order of EntryList's fields: enumeration, too many, too long,
  // close. Being plain integers, two swapped ones would compile and report the wrong check.
  const Reader::EntryList lists[] = {
      {"InstalledFiles", &d->NumInstalledFiles, d->InstalledFiles, ZIRA_ERR_FILES_ENUM, ZIRA_ERR_TOO_MANY_FILES,
       ZIRA_ERR_FILE_TOO_LONG, ZIRA_ERR_FILES_CLOSE},
      {"InstalledShortcuts", &d->NumInstalledShortcuts, d->InstalledShortcuts, ZIRA_ERR_SHORTCUTS_ENUM,
       ZIRA_ERR_TOO_MANY_SHORTCUTS, ZIRA_ERR_SHORTCUT_TOO_LONG, ZIRA_ERR_SHORTCUTS_CLOSE},
      {"InstalledFolders", &d->NumInstalledFolders, d->InstalledFolders, ZIRA_ERR_FOLDERS_ENUM,
       ZIRA_ERR_TOO_MANY_FOLDERS, ZIRA_ERR_FOLDER_TOO_LONG, ZIRA_ERR_FOLDERS_CLOSE},
      {"InstalledServices", &d->NumInstalledServices, d->InstalledServices, ZIRA_ERR_SERVICES_ENUM,
       ZIRA_ERR_TOO_MANY_SERVICES, ZIRA_ERR_SERVICE_TOO_LONG, ZIRA_ERR_SERVICES_CLOSE},
  };
  for (const auto& list : lists) {
    if (int rc = r.Entries(rec, list)) return rc;
  }

  // Unlike the INI reader, this one keeps an unknown model as it is and does not fall back to that
  // of the running system.
  d->DriverModel = ZIRADriverModelOf(ZIRACutChars(ReadText(rec, "WinVer"), ZIRA_MAX_WIN_VER_LEN));
  ReadField(rec, "DeviceServiceName", d->DeviceServiceName);

  if (int rc = r.DeviceClasses(rec)) return rc;
  if (int rc = r.RegistryKeys(rec)) return rc;

  // Even with everything read, a failed close makes the whole load fail, and ZIRARun then does not
  // use the description.
  return record.Close() ? 0 : r.Stop(ZIRA_ERR_RECORD_CLOSE);
}
