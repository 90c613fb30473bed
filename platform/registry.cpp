/*
 * Answers registry calls by turning a handle into a Target, checking the stored rights where a
 * call needs them, and passing the work to the Hive that the Target holds. Resolve does the first
 * step for predefined roots and issued handles; Locate then follows a sub-key path, crossing from
 * HKEY_USERS into one user's hive. The handle table and the cache of open hives share one State
 * and one mutex, which is released before a hive reads or changes keys. Reading below a root whose
 * file does not exist creates nothing; the calls that set, create or copy make the file.
 */
#include "platform/registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/folders.h"
#include "platform/registry_names.h"
#include "platform/registry_store.h"

namespace platform {
namespace {

using regstore::Hive;
using regstore::HiveFileSpec;

// Rights that need a writable hive.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | KEY_DELETE;

// What a handle names: a key of a hive, or the HKEY_USERS level above the user hives.
struct Target {
  std::shared_ptr<Hive> hive;  // null with `users`, or for a root whose hive does not exist yet
  // Row id of the key in its hive. The store does not reuse ids, so a handle to a deleted key
  // finds no key instead of a newer one.
  int64_t key = 0;
  bool users = false;
  // The rights asked for when the handle was opened; a predefined root has them all.
  REGSAM access = KEY_ALL_ACCESS;
  HiveFileSpec spec;  // where the hive of a root lives (roots only)
  // True for a predefined root and for a user's root reached through HKEY_USERS. Stored handles
  // have it cleared, because RegOpenKeyEx hands a root parent back unchanged.
  bool root = false;
};

struct State {
  std::mutex mu;
  std::unordered_map<std::uintptr_t, Target> handles;
  // Starts at 1, so a null HKEY is not in the table and resolves to ERROR_INVALID_HANDLE.
  std::uintptr_t next = 1;
  std::map<std::string, std::shared_ptr<Hive>> hives;  // open hives by file
};

// The object is never deleted, so a registry call from a static destructor still finds the mutex
// and both maps alive.
State& S() {
  static State* state = new State;  // lives to the end of the process
  return *state;
}

HiveFileSpec MachineSpec() {
  HiveFileSpec spec;
  spec.file = MachineHiveFile();
  spec.mode = 0644;
  spec.dirMode = 0755;
  return spec;
}

fs::path UserHiveFile(const fs::path& dataFolder) { return dataFolder / "qorww" / "registry" / "user.db"; }

HiveFileSpec CurrentUserSpec() {
  HiveFileSpec spec;
  spec.file = UserHiveFile(AppDataFolder());
  return spec;
}

// The hive of user `uid` (the effective user's is found as for HKEY_CURRENT_USER).
bool UserSpec(uid_t uid, HiveFileSpec* spec) {
  if (uid == ::geteuid()) {
    *spec = CurrentUserSpec();
    return true;
  }
  passwd pw {};
  passwd* found = nullptr;
  char buf[4096];
  // An entry too long for buf makes getpwuid_r fail, and the user then counts as not found.
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) != 0 || !found || !pw.pw_dir) return false;
  // UserHiveNames builds the same path; the two must agree, or a listed user could not be opened.
  spec->file = UserHiveFile(fs::path(pw.pw_dir) / ".local" / "share");
  spec->mode = 0600;
  spec->dirMode = 0700;
  if (::geteuid() == 0) {  // root writing another user's hive gives it to that user
    spec->owner = pw.pw_uid;
    spec->group = pw.pw_gid;
  }
  return true;
}

// Accepts one to ten decimal digits. 4294967294 passes, but 4294967295 is refused: as a uid_t it
// is -1, which the store takes to mean that no owner is set. Leading zeros are accepted, so
// "01000" names user 1000.
bool ParseUid(const std::string& text, uid_t* uid) {
  if (text.empty() || text.size() > 10 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  unsigned long v = std::strtoul(text.c_str(), nullptr, 10);
  if (v > 0xFFFFFFFEul) return false;
  *uid = static_cast<uid_t>(v);
  return true;
}

// The open hive for `spec`, opened (with `create`, made) when needed. Null with
// ERROR_SUCCESS when the file does not exist and `create` is false.
LONG GetHive(const HiveFileSpec& spec, bool create, std::shared_ptr<Hive>* out) {
  // The lock is held through Hive::Open, so two threads asking for the same file end up sharing
  // one Hive.
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  const std::string key = spec.file.string();
  auto it = s.hives.find(key);
  if (it != s.hives.end()) {
    if (it->second->StillAtPath()) {
      *out = it->second;
      return ERROR_SUCCESS;
    }
    // Handles opened earlier hold their own reference and stay on the old file; later calls
    // through a root get the new one.
    s.hives.erase(it);  // the file was removed or replaced: open the one there now
  }
  // Let go of hives whose files are gone (their connections close with the last handle).
  for (auto h = s.hives.begin(); h != s.hives.end();) h = h->second->StillAtPath() ? std::next(h) : s.hives.erase(h);
  std::shared_ptr<Hive> hive;
  LONG rc = Hive::Open(spec, create, &hive);
  // A missing file is reported as success with a null hive, so callers that pass `create` false
  // must test the pointer before using it.
  if (rc == ERROR_FILE_NOT_FOUND && !create) {
    out->reset();
    return ERROR_SUCCESS;
  }
  if (rc != ERROR_SUCCESS) return rc;
  s.hives[key] = hive;
  *out = hive;
  return ERROR_SUCCESS;
}

// Recognises the fixed root values by number and fills in where each root lives. HKEY_USERS gets
// no spec, since it has no hive of its own. For other values `t` is changed too, but Resolve then
// overwrites it from the table or fails.
bool IsPredefined(HKEY key, Target* t) {
  auto v = reinterpret_cast<std::uintptr_t>(key);
  t->root = true;
  t->access = KEY_ALL_ACCESS;
  switch (v) {
    case 0x80000000u:
      t->spec = MachineSpec();
      t->key = regstore::kRootClassesRoot;
      return true;
    case 0x80000001u:
      t->spec = CurrentUserSpec();
      t->key = regstore::kRootUser;
      return true;
    case 0x80000002u:
      t->spec = MachineSpec();
      t->key = regstore::kRootLocalMachine;
      return true;
    case 0x80000003u:
      t->users = true;
      return true;
    case 0x80000005u:
      t->spec = MachineSpec();
      t->key = regstore::kRootCurrentConfig;
      return true;
    default:
      t->root = false;
      return false;
  }
}

// Finds what `key` names. For a root, `create` makes its hive when missing.
LONG Resolve(HKEY key, bool create, Target* t) {
  if (IsPredefined(key, t)) {
    if (t->users) return ERROR_SUCCESS;
    return GetHive(t->spec, create, &t->hive);
  }
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  // The Target is copied out with its own reference to the hive, so another thread may close this
  // handle during the call without destroying the hive under it.
  auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == s.handles.end()) return ERROR_INVALID_HANDLE;
  *t = it->second;
  return ERROR_SUCCESS;
}

// Gives out numbers from 1 to 0x7FFFFFFF, below the predefined roots, skipping those still open.
// The counter moves on after each handle, so a closed number comes back only after a full round;
// until then a stale handle is refused.
HKEY AddHandle(const Target& t) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  while (s.handles.count(s.next) || s.next >= 0x80000000u) s.next = s.next >= 0x80000000u ? 1 : s.next + 1;
  std::uintptr_t id = s.next++;
  Target stored = t;
  stored.root = false;
  s.handles[id] = std::move(stored);
  return reinterpret_cast<HKEY>(id);
}

const char* Str(const char* s) { return s ? s : ""; }

// Splits `subKey` below `parent` into the hive target it lands in and the path inside it.
// Below HKEY_USERS the first component picks the user's hive.
LONG Locate(const Target& parent, const char* subKey, bool create, Target* base,
            std::vector<std::string>* parts) {
  if (!regnames::SplitPath(Str(subKey), parts)) return ERROR_BAD_PATHNAME;
  *base = parent;
  // Outside HKEY_USERS the path stays in the parent's hive; an empty path below HKEY_USERS means
  // that level itself.
  if (!parent.users || parts->empty()) return ERROR_SUCCESS;
  uid_t uid = 0;
  HiveFileSpec spec;
  // Below HKEY_USERS, "1000\Software\X" gives user 1000's root as the base and leaves Software and
  // X as parts. A first part that is no known user id is simply a key that does not exist.
  if (!ParseUid(parts->front(), &uid) || !UserSpec(uid, &spec)) return ERROR_FILE_NOT_FOUND;
  parts->erase(parts->begin());
  base->users = false;
  base->root = true;
  base->spec = spec;
  base->key = regstore::kRootUser;
  return GetHive(spec, create, &base->hive);
}

// The user ids whose hives exist, in text order.
std::vector<std::string> UserHiveNames() {
  std::vector<std::string> names;
  struct stat st {};
  uid_t self = ::geteuid();
  if (::stat(CurrentUserSpec().file.c_str(), &st) == 0) names.push_back(std::to_string(self));
  static std::mutex pwMutex;  // getpwent walks one shared list
  std::lock_guard<std::mutex> g(pwMutex);
  ::setpwent();
  while (passwd* pw = ::getpwent()) {
    // The caller's own hive was checked above at the place HKEY_CURRENT_USER uses, which may
    // differ from the path built here.
    if (pw->pw_uid == self || !pw->pw_dir) continue;
    if (::stat(UserHiveFile(fs::path(pw->pw_dir) / ".local" / "share").c_str(), &st) == 0) {
      std::string n = std::to_string(pw->pw_uid);
      // Several accounts can share one user id, which must be listed once.
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
  }
  ::endpwent();
  // Text order puts "1000" before "999".
  std::sort(names.begin(), names.end());
  return names;
}

// The size means different things on the two ways out: for "Run", a short or null buffer gives
// ERROR_MORE_DATA and 4, with the terminator, while a successful copy gives 3, without it.
LONG CopyName(const std::string& text, char* name, DWORD* nameChars) {
  if (!nameChars) return ERROR_INVALID_PARAMETER;
  if (!name || *nameChars < text.size() + 1) {
    *nameChars = static_cast<DWORD>(text.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, text.data(), text.size());
  name[text.size()] = '\0';
  *nameChars = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// Unlike CopyName, a null buffer is a plain size query and succeeds. The stored bytes are copied
// as they are, with no terminator added.
LONG CopyData(const std::string& bytes, void* data, DWORD* size) {
  if (!data) {
    if (size) *size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  if (*size < bytes.size()) {
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_MORE_DATA;
  }
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  *size = static_cast<DWORD>(bytes.size());
  return ERROR_SUCCESS;
}

// Reads a value whole.
LONG Query(HKEY key, const char* name, DWORD* type, std::string* bytes) {
  Target t;
  LONG rc = Resolve(key, false, &t);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // HKEY_USERS itself holds no values, and a root without a file has none yet.
  if (t.users || !t.hive) return ERROR_FILE_NOT_FOUND;
  return t.hive->QueryValue(t.key, Str(name), type, bytes);
}

LONG Set(HKEY key, const char* name, DWORD type, std::string bytes) {
  Target t;
  // Passing true makes the file of a predefined root when it is missing, so t.hive is set from
  // here on unless the key is HKEY_USERS. For an issued handle the flag has no effect.
  LONG rc = Resolve(key, true, &t);
  if (rc != ERROR_SUCCESS) return rc;
  if (t.users || !(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return t.hive->SetValue(t.key, Str(name), type, bytes);
}

// The existing key that `parent`\`subKey` names, and the hive it lies in. `atMissingRoot`
// is the result for the empty path below a root whose hive does not exist yet.
LONG FindExistingKey(HKEY parent, const char* subKey, LONG atMissingRoot, Target* base, int64_t* id) {
  Target p;
  LONG rc = Resolve(parent, false, &p);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> parts;
  rc = Locate(p, subKey, false, base, &parts);
  if (rc != ERROR_SUCCESS) return rc;
  // The HKEY_USERS level is no row in a hive, so it can be neither deleted nor copied as a whole.
  if (base->users) return ERROR_ACCESS_DENIED;
  if (!base->hive) return parts.empty() ? atMissingRoot : ERROR_FILE_NOT_FOUND;
  return base->hive->Find(base->key, parts, id);
}

LONG DeleteKeyImpl(HKEY parent, const char* subKey, bool tree) {
  Target base;
  int64_t id = 0;
  // A root cannot be deleted, so one without a file gives the same ERROR_ACCESS_DENIED as one that
  // has its file.
  LONG rc = FindExistingKey(parent, subKey, ERROR_ACCESS_DENIED, &base, &id);
  if (rc != ERROR_SUCCESS) return rc;
  return base.hive->DeleteKey(id, tree);
}

}  // namespace

fs::path MachineHiveFile() { return RootFolder() / "registry" / "machine.db"; }

LONG RegCreateKeyEx(HKEY parent, const char* subKey, REGSAM access, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Target p;
  // Resolved without creating, so that a call refused below leaves no new hive file behind.
  LONG rc = Resolve(parent, false, &p);
  if (rc != ERROR_SUCCESS) return rc;
  Target base;
  std::vector<std::string> parts;
  rc = Locate(p, subKey, false, &base, &parts);
  if (rc != ERROR_SUCCESS) return rc;
  if (base.users) return ERROR_ACCESS_DENIED;  // HKEY_USERS holds only the user hives
  int64_t id = 0;
  DWORD disp = REG_OPENED_EXISTING_KEY;
  // Looking first lets an existing key be opened in a read-only hive and without
  // KEY_CREATE_SUB_KEY on the parent.
  rc = base.hive ? base.hive->Find(base.key, parts, &id) : ERROR_FILE_NOT_FOUND;
  if (rc == ERROR_FILE_NOT_FOUND) {
    if (!(p.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (!base.hive) {
      rc = GetHive(base.spec, true, &base.hive);
      if (rc != ERROR_SUCCESS) return rc;
    }
    // Create walks the path again inside its write transaction. If another process made the key
    // since the lookup, `disp` therefore says it was opened, not created.
    rc = base.hive->Create(base.key, parts, &id, &disp);
  }
  if (rc != ERROR_SUCCESS) return rc;
  // In a read-only hive KEY_READ passes, as it shares no bit with kWriteRights, while
  // KEY_ALL_ACCESS is denied.
  if ((access & kWriteRights) && !base.hive->Writable()) return ERROR_ACCESS_DENIED;
  Target t;
  t.hive = base.hive;
  t.key = id;
  t.access = access;
  *result = AddHandle(t);
  if (disposition) *disposition = disp;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY parent, const char* subKey, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Target p;
  LONG rc = Resolve(parent, false, &p);
  if (rc != ERROR_SUCCESS) return rc;
  // The root itself comes back, so `access` has no effect here and the hive file need not exist.
  if (p.root && Str(subKey)[0] == '\0') {
    *result = parent;
    return ERROR_SUCCESS;
  }
  Target base;
  std::vector<std::string> parts;
  rc = Locate(p, subKey, false, &base, &parts);
  if (rc != ERROR_SUCCESS) return rc;
  Target t;
  t.access = access;
  if (base.users) {
    t.users = true;
  } else {
    if (!base.hive) return ERROR_FILE_NOT_FOUND;
    rc = base.hive->Find(base.key, parts, &t.key);
    if (rc != ERROR_SUCCESS) return rc;
    if ((access & kWriteRights) && !base.hive->Writable()) return ERROR_ACCESS_DENIED;
    t.hive = base.hive;
  }
  *result = AddHandle(t);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  Target t;
  if (IsPredefined(key, &t)) return ERROR_SUCCESS;
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  // This drops the handle's reference, but the cache keeps its own, so the connection stays open
  // for later calls while the file is in place. Closing a handle twice gives ERROR_INVALID_HANDLE.
  return s.handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, void* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  DWORD t = REG_NONE;
  std::string bytes;
  LONG rc = Query(key, name, &t, &bytes);
  if (rc != ERROR_SUCCESS) return rc;
  // Set before the copy, so a caller whose buffer is too small still learns the type.
  if (type) *type = t;
  return CopyData(bytes, data, size);
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
  // Null data with size 0 is allowed and stores an empty value.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  return Set(key, name, type, std::string(static_cast<const char*>(data), data ? size : 0));
}

LONG RegDeleteValue(HKEY key, const char* name) {
  Target t;
  // Resolved without creating: deleting from a root that has no file must not make one.
  LONG rc = Resolve(key, false, &t);
  if (rc != ERROR_SUCCESS) return rc;
  if (t.users || !(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!t.hive) return ERROR_FILE_NOT_FOUND;
  return t.hive->DeleteValue(t.key, Str(name));
}

LONG RegDeleteKey(HKEY parent, const char* subKey) { return DeleteKeyImpl(parent, subKey, false); }

LONG SHDeleteKey(HKEY parent, const char* subKey) { return DeleteKeyImpl(parent, subKey, true); }

LONG SHCopyKey(HKEY src, const char* subKey, HKEY dst) {
  Target base;
  int64_t id = 0;
  LONG rc = FindExistingKey(src, subKey, ERROR_FILE_NOT_FOUND, &base, &id);
  if (rc != ERROR_SUCCESS) return rc;
  // The source is read whole into memory before the target is touched. Copying a key into one of
  // its own sub-keys therefore ends, since the new keys are not read again, and a failed read
  // changes nothing in the target.
  regstore::Tree tree;
  rc = base.hive->ReadTree(id, &tree);
  if (rc != ERROR_SUCCESS) return rc;
  Target d;
  rc = Resolve(dst, true, &d);
  if (rc != ERROR_SUCCESS) return rc;
  // Both rights are needed: KEY_SET_VALUE alone leaves 2 after the mask, not 6, and is denied.
  if (d.users || (d.access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) {
    return ERROR_ACCESS_DENIED;
  }
  // The tree is written in one transaction, so a failure part way leaves no partial copy.
  return d.hive->WriteTree(d.key, tree);
}

// Each call looks the index up afresh, so changes between calls shift it. With sub-keys a, b and
// c, deleting a moves b to index 0, and a loop that goes on to index 1 would miss b.
LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name) {
  Target t;
  LONG rc = Resolve(key, false, &t);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(t.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  if (t.users) {
    std::vector<std::string> names = UserHiveNames();
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    *name = names[index];
    return ERROR_SUCCESS;
  }
  if (!t.hive) return ERROR_NO_MORE_ITEMS;
  return t.hive->EnumKey(t.key, index, name);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameChars) {
  if (!nameChars) return ERROR_INVALID_PARAMETER;
  std::string text;
  LONG rc = RegEnumKeyEx(key, index, &text);
  return rc != ERROR_SUCCESS ? rc : CopyName(text, name, nameChars);
}

LONG RegEnumValue(HKEY key, DWORD index, RegValue* value) {
  Target t;
  LONG rc = Resolve(key, false, &t);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (t.users || !t.hive) return ERROR_NO_MORE_ITEMS;
  return t.hive->EnumValue(t.key, index, value);
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* type, void* data,
                  DWORD* size) {
  if (!nameChars || (data && !size)) return ERROR_INVALID_PARAMETER;
  RegValue v;
  LONG rc = RegEnumValue(key, index, &v);
  if (rc != ERROR_SUCCESS) return rc;
  if (type) *type = v.type;
  // Both copies run even if the first fails, so one call reports both needed sizes. When both
  // fail, the name's error is returned.
  LONG nameRc = CopyName(v.name, name, nameChars);
  LONG dataRc = CopyData(v.data, data, size);
  return nameRc != ERROR_SUCCESS ? nameRc : dataRc;
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen) {
  Target t;
  LONG rc = Resolve(key, false, &t);
  if (rc != ERROR_SUCCESS) return rc;
  // Answered here because there is no hive to ask: HKEY_USERS counts the user hives, and a root
  // without a file counts as empty.
  if (t.users || !t.hive) {
    std::vector<std::string> names = t.users ? UserHiveNames() : std::vector<std::string>{};
    DWORD longest = 0;
    for (const auto& n : names) longest = std::max<DWORD>(longest, static_cast<DWORD>(n.size()));
    if (subKeys) *subKeys = static_cast<DWORD>(names.size());
    if (maxSubKeyLen) *maxSubKeyLen = longest;
    if (values) *values = 0;
    if (maxValueNameLen) *maxValueNameLen = 0;
    if (maxValueLen) *maxValueLen = 0;
    return ERROR_SUCCESS;
  }
  return t.hive->Info(t.key, subKeys, maxSubKeyLen, values, maxValueNameLen, maxValueLen);
}

LONG RegGetString(HKEY key, const char* name, std::string* value) {
  DWORD type = REG_NONE;
  std::string bytes;
  LONG rc = Query(key, name, &type, &bytes);
  if (rc != ERROR_SUCCESS) return rc;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_UNSUPPORTED_TYPE;
  // The text ends at the first null byte, so "ab\0cd\0" reads as "ab"; a value stored without a
  // terminator is taken whole.
  size_t end = bytes.find('\0');
  if (end != std::string::npos) bytes.resize(end);
  *value = std::move(bytes);
  return ERROR_SUCCESS;
}

LONG RegGetDword(HKEY key, const char* name, DWORD* value) {
  DWORD type = REG_NONE;
  std::string bytes;
  LONG rc = Query(key, name, &type, &bytes);
  if (rc != ERROR_SUCCESS) return rc;
  // The size is checked as well, because RegSetValueEx can store any number of bytes as REG_DWORD
  // and the copy below reads four.
  if (type != REG_DWORD || bytes.size() != sizeof(DWORD)) return ERROR_UNSUPPORTED_TYPE;
  std::memcpy(value, bytes.data(), sizeof(DWORD));
  return ERROR_SUCCESS;
}

LONG RegGetMultiString(HKEY key, const char* name, std::vector<std::string>* values) {
  DWORD type = REG_NONE;
  std::string bytes;
  LONG rc = Query(key, name, &type, &bytes);
  if (rc != ERROR_SUCCESS) return rc;
  if (type != REG_MULTI_SZ) return ERROR_UNSUPPORTED_TYPE;
  values->clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\0', pos);
    // A last string without a terminator still counts: "a\0b" gives a and b, and `pos` then passes
    // the end and stops the loop.
    if (end == std::string::npos) end = bytes.size();
    if (end == pos) break;  // the empty string ends the list
    values->push_back(bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  return ERROR_SUCCESS;
}

LONG RegGetBinary(HKEY key, const char* name, std::string* bytes, DWORD* type) {
  DWORD t = REG_NONE;
  LONG rc = Query(key, name, &t, bytes);
  if (rc == ERROR_SUCCESS && type) *type = t;
  return rc;
}

LONG RegSetString(HKEY key, const char* name, const std::string& value, DWORD type) {
  std::string bytes = value;
  bytes.push_back('\0');
  return Set(key, name, type, std::move(bytes));
}

LONG RegSetDword(HKEY key, const char* name, DWORD value) {
  std::string bytes(sizeof value, '\0');
  // Stored in the machine's own byte order, which RegGetDword reads back the same way.
  std::memcpy(bytes.data(), &value, sizeof value);
  return Set(key, name, REG_DWORD, std::move(bytes));
}

// The members a, "" and b are stored as the five bytes "a\0b\0\0" and read back as a and b. An
// empty list is stored as a single null byte.
LONG RegSetMultiString(HKEY key, const char* name, const std::vector<std::string>& values) {
  std::string bytes;
  for (const auto& v : values) {
    if (v.empty()) continue;  // an empty member would end the list early
    bytes += v;
    bytes.push_back('\0');
  }
  bytes.push_back('\0');
  return Set(key, name, REG_MULTI_SZ, std::move(bytes));
}

LONG RegSetBinary(HKEY key, const char* name, const void* data, DWORD size) {
  return RegSetValueEx(key, name, REG_BINARY, data, size);
}

}  // namespace platform
