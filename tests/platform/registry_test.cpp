/*
 * Checks a registry API whose keys and values are kept in hive files, from single calls up to the
 * profile functions that map sections to keys. The fixture owns a temporary registry home, so a
 * test starts with no hives and leaves nothing for the next one. Tests that need a second process
 * start this same program again with a role in its environment. The role runs during static
 * initialisation, before any test can, and ends the process with an exit code that the parent
 * compares with kRoleDone. Parent and child talk through a pipe on the child's standard output,
 * which the parent must read and close, and it must also wait for the child.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app_profile.h"
#include "tests/platform/registry_test_util.h"

extern char** environ;

namespace {

using namespace platform;
namespace fs = std::filesystem;

// ---- child processes: this test program started again with a role in the environment ----

constexpr char kRoleVar[] = "QORWW_REGTEST_CHILD";
// A child's exit code when its role ran to the end (0 could come from a plain test run).
constexpr int kRoleDone = 42;

// Role "writer <prefix> <count>": writes <prefix><i> = i into HKLM\Software\Race, one
// value a transaction, and reports each committed index on standard output.
int RunWriter(const std::string& prefix, long count) {
  // Both racing writers come through here, so the key is created or opened, whichever of them is
  // first. Exit codes 2, 3 and 4 tell the parent which step failed.
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race", KEY_ALL_ACCESS, &key, nullptr) != ERROR_SUCCESS) {
    return 2;
  }
  for (long i = 0; i < count; ++i) {
    std::string name = prefix + std::to_string(i);
    // The value is written before its index is reported. KilledWriterLeavesEveryCommittedValue
    // depends on this order: an index seen in the pipe must already be in the hive.
    if (RegSetDword(key, name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS) return 3;
    std::string line = std::to_string(i) + "\n";
    // A direct write keeps no line in a buffer of the process, so a kill cannot lose a report
    // already made. It blocks once the pipe is full, so the parent has to keep reading.
    if (::write(1, line.data(), line.size()) < 0) return 4;
  }
  RegCloseKey(key);
  return kRoleDone;
}

// Role "readonly": as a user who cannot write the machine hive (root drops to nobody),
// every write is refused with access denied and reads still work. Exit code kRoleDone when so.
int RunReadOnly() {
  if (::geteuid() == 0) {
    // The groups go first and the user last, because after setuid the process no longer has the
    // right to change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
  }
  HKEY key = nullptr;
  // The parent test has already made this key with Name = "before", a sub-key Sub and a value Top
  // at the root. Codes from 11 up name the first step that went wrong.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_READ, &key) != ERROR_SUCCESS) return 11;
  std::string text;
  if (RegGetString(key, "Name", &text) != ERROR_SUCCESS || text != "before") return 12;
  HKEY rw = nullptr;
  // Asking for write access fails at the open itself, not at a later write.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_WRITE, &rw) != ERROR_ACCESS_DENIED) return 13;
  // Read access is all that is asked for here, but the key does not exist, so the call would have
  // to write to create it.
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", KEY_READ, &rw, nullptr) != ERROR_ACCESS_DENIED) return 14;
  // Opening an existing key with read access through create-or-open is fine.
  DWORD disp = 0;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_READ, &rw, &disp) != ERROR_SUCCESS ||
      disp != REG_OPENED_EXISTING_KEY) {
    return 15;
  }
  RegCloseKey(rw);
  // A root needs no opening, so there is no earlier point at which write access could be refused:
  // the write call itself must report it.
  if (RegSetString(HKEY_LOCAL_MACHINE, "Name", "after") != ERROR_ACCESS_DENIED) return 16;
  if (RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Sub") != ERROR_ACCESS_DENIED) return 17;
  if (SHDeleteKey(HKEY_LOCAL_MACHINE, "Software") != ERROR_ACCESS_DENIED) return 18;
  if (RegDeleteValue(HKEY_LOCAL_MACHINE, "Top") != ERROR_ACCESS_DENIED) return 19;
  // The source can be read, as the steps above have shown, so this refusal is about the target.
  if (SHCopyKey(HKEY_LOCAL_MACHINE, "Software\\Vendor", HKEY_CLASSES_ROOT) != ERROR_ACCESS_DENIED) return 20;
  RegCloseKey(key);
  return kRoleDone;
}

// Role "creator <gate file>": reports "ready", waits (spinning) until the gate file exists,
// then creates HKLM\Software\Race at once with the others. Exit code kRoleDone when that
// and a write into it succeed.
int RunCreator(const std::string& gate) {
  // Six bytes, newline included: the parent reads exactly this many from each creator before it
  // makes the gate file.
  if (::write(1, "ready\n", 6) != 6) return 2;
  // No sleep in the loop, so the waiting processes leave it as close together as possible and
  // really compete for the first creation.
  while (::access(gate.c_str(), F_OK) != 0) {
  }
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race", KEY_ALL_ACCESS, &key, nullptr) != ERROR_SUCCESS) {
    return 3;
  }
  // The process id serves as value name. The creators of one round are all started before any is
  // waited for, so their ids differ and the parent can count one value for each.
  LONG rc = RegSetDword(key, std::to_string(::getpid()).c_str(), 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? kRoleDone : 4;
}

// Returns 0 when no role is set, and the test program goes on as usual. With a role it does not
// return.
int RunChildRole() {
  const char* role = std::getenv(kRoleVar);
  if (!role) return 0;
  std::string r(role);
  // Stays 1 for a role that is not recognised, which the parent sees as a failure.
  int code = 1;
  if (r.rfind("writer ", 0) == 0) {
    // For "writer a 1000" the prefix starts at 7 and the search finds the space at 8, so the
    // prefix is "a" and the count is read from position 9.
    size_t sp = r.find(' ', 7);
    code = RunWriter(r.substr(7, sp - 7), std::atol(r.c_str() + sp + 1));
  } else if (r.rfind("creator ", 0) == 0) {
    // Everything after the eight characters of "creator " is the path, so a path with spaces
    // arrives whole.
    code = RunCreator(r.substr(8));
  } else if (r == "readonly") {
    code = RunReadOnly();
  }
  // Ends the process on the spot, without static destructors or exit handlers, so control never
  // gets to the test runner.
  std::_Exit(code);
}

// Exists for its initialiser: this is what makes a child run its role before main. The value
// itself is not used.
[[maybe_unused]] const int kChildRole = RunChildRole();

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output
};

// Starts this program with the given role and its standard output on a pipe. The caller owns the
// result: it must close out and pass pid to Wait, or a descriptor and a zombie process stay
// behind.
Child Spawn(const std::string& role) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> env;
  // The environment is copied at the time of the call, so the child sees the variables as the test
  // has set them by then.
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kRoleVar) + "=" + role);
  // Pointers are taken only once env is complete. Adding to env afterwards could move its strings
  // and leave these pointers dangling.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // This link names the running program, so the test need not know its own path. The arrays are
  // writable because argv takes non-const pointers.
  char exe[] = "/proc/self/exe";
  char filter[] = "--gtest_filter=NoTestHere";  // should the role not run, run no test either
  char* argv[] = {exe, filter, nullptr};
  Child c;
  EXPECT_EQ(posix_spawn(&c.pid, "/proc/self/exe", &actions, nullptr, argv, envp.data()), 0);
  // The parent's copy of the write end is closed below as well. While it stayed open, reads from
  // the pipe would never see the end, and the next child spawned would inherit it.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  c.out = fds[0];
  return c;
}

// Reaps the child and folds both ways of ending into one number: the exit code, or 128 plus the
// signal. A child killed by SIGKILL (9) gives 137, which no role returns.
int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---- helpers ----

class RegistryTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture object for each test, so this home is made before the
  // test body and goes away after it.
  regtest::TempRegistryHome home_;

  // Creates or opens a key and returns the handle, which the caller closes. A failure is recorded
  // but the test goes on with a null handle, since an ASSERT cannot be used in a function that
  // returns a value.
  static HKEY Create(HKEY parent, const char* path, DWORD* disp = nullptr, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, access, &key, disp), ERROR_SUCCESS) << path;
    return key;
  }
  // Walks the index up from 0 until a call fails. An error ends the list just as its natural end
  // does, so the handle needs read access for the result to mean anything.
  static std::vector<std::string> SubKeys(HKEY key) {
    std::vector<std::string> names;
    std::string name;
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
    return names;
  }
  static std::vector<std::string> ValueNames(HKEY key) {
    std::vector<std::string> names;
    RegValue v;
    for (DWORD i = 0; RegEnumValue(key, i, &v) == ERROR_SUCCESS; ++i) names.push_back(v.name);
    return names;
  }
  // Gives "<missing>" for any failure, so a value of another type looks the same here as an absent
  // one.
  static std::string String(HKEY key, const char* name) {
    std::string v;
    return RegGetString(key, name, &v) == ERROR_SUCCESS ? v : "<missing>";
  }
};

// ---- keys ----

TEST_F(RegistryTest, CreateReportsDispositionAndOpenOnlyNeedsTheKey) {
  // Starts as a non-null value so that the check below proves a failed open clears the output
  // handle.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  EXPECT_FALSE(fs::exists(home_.MachineHive())) << "a read must not make the hive";

  DWORD disp = 0;
  HKEY a = Create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Product", &disp);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  HKEY b = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\vendor\\PRODUCT", &disp);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegSetString(a, "Name", "x"), ERROR_SUCCESS);
  EXPECT_EQ(String(b, "NAME"), "x");

  HKEY c = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\VENDOR", KEY_READ, &c), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(c), std::vector<std::string>{"Product"}) << "the case given first is kept";
  for (HKEY k : {a, b, c}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // The handle was closed in the loop above. Both a second close and a write through it must be
  // recognised as stale.
  EXPECT_EQ(RegCloseKey(a), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetString(a, "Name", "y"), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, RefusesBadPaths) {
  // The four shapes are a leading separator, an empty part in the middle, a trailing separator and
  // a separator alone.
  for (const char* path : {"\\Software", "Software\\\\Vendor", "Software\\", "\\"}) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, &key, nullptr), ERROR_BAD_PATHNAME) << path;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path, KEY_READ, &key), ERROR_BAD_PATHNAME) << path;
    EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, path), ERROR_BAD_PATHNAME) << path;
  }
  HKEY soft = Create(HKEY_CURRENT_USER, "Software");
  // Starts at 9 so that an output left unset would show. The count of 1 is the Software key made
  // just above, so the refused paths left no other key behind, such as one with an empty name.
  DWORD subKeys = 9;
  EXPECT_EQ(RegQueryInfoKey(HKEY_CURRENT_USER, &subKeys, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 1u);
  RegCloseKey(soft);
}

// "_" and "%" are ordinary characters and case is folded exactly: each name is one key.
TEST_F(RegistryTest, NamesAreMatchedExactlyWithoutCase) {
  HKEY base = Create(HKEY_CURRENT_USER, "Software\\Names");
  // In an SQL LIKE pattern "_" matches any one character and "%" any run of them. Looked up that
  // way, A_B would also find AxB, and A%B would also find AzzB.
  const char* names[] = {"A_B", "AxB", "A%B", "AzzB", "a%%b", "Ä_ß"};
  for (const char* n : names) {
    HKEY k = Create(base, n);
    // The key's default value and a value of the same name in base both hold the original
    // spelling, so a probe shows which entry was hit, for keys and for values.
    EXPECT_EQ(RegSetString(k, nullptr, n), ERROR_SUCCESS);
    EXPECT_EQ(RegSetString(base, n, n), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  struct Probe {
    const char* asked;
    const char* expected;  // the key's default value, or null when no key matches
  } probes[] = {{"a_b", "A_B"}, {"AXB", "AxB"}, {"a%b", "A%B"}, {"azzb", "AzzB"}, {"A%%B", "a%%b"},
                {"ä_SS", nullptr}, {"ä_ß", "Ä_ß"}, {"A_", nullptr}, {"A%", nullptr}, {"_", nullptr}};
  for (const Probe& p : probes) {
    HKEY k = nullptr;
    LONG rc = RegOpenKeyEx(base, p.asked, KEY_READ, &k);
    if (!p.expected) {
      EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND) << p.asked;
      EXPECT_EQ(String(base, p.asked), "<missing>") << p.asked;
      continue;
    }
    ASSERT_EQ(rc, ERROR_SUCCESS) << p.asked;
    EXPECT_EQ(String(k, ""), p.expected) << p.asked;
    EXPECT_EQ(String(base, p.asked), p.expected) << p.asked;
    RegCloseKey(k);
  }
  EXPECT_EQ(SubKeys(base).size(), std::size(names));
  // Removing A_B must take one key with it and leave its near twin AxB, which is opened below.
  EXPECT_EQ(RegDeleteKey(base, "a_B"), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(base).size(), std::size(names) - 1);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(base, "AxB", KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  RegCloseKey(base);
}

TEST_F(RegistryTest, EnumeratesKeysSortedAndValuesInCreationOrder) {
  HKEY base = Create(HKEY_CURRENT_USER, "Software\\Order");
  for (const char* n : {"delta", "Bravo", "alpha", "Charlie", "echo"}) RegCloseKey(Create(base, n));
  EXPECT_EQ(SubKeys(base), (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta", "echo"}));
  // The empty name is the default value. It takes its place in creation order like the others.
  for (const char* n : {"zeta", "Alpha", "mid", ""}) RegSetDword(base, n, 1);
  RegSetDword(base, "ALPHA", 2);  // overwriting keeps the place and the first spelling
  EXPECT_EQ(ValueNames(base), (std::vector<std::string>{"zeta", "Alpha", "mid", ""}));
  DWORD v = 0;
  EXPECT_EQ(RegGetDword(base, "alpha", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u);

  // Deleting by index as one walks keeps the rest in order.
  std::string name;
  // Index 1 in the sorted list is "Bravo".
  ASSERT_EQ(RegEnumKeyEx(base, 1, &name), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(base, name.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(base), (std::vector<std::string>{"alpha", "Charlie", "delta", "echo"}));
  std::vector<std::string> deleted;
  // Index 0 is asked for each time because a deletion moves the later keys down by one. Counting
  // up while deleting would skip keys.
  while (RegEnumKeyEx(base, 0, &name) == ERROR_SUCCESS) {
    deleted.push_back(name);
    ASSERT_EQ(RegDeleteKey(base, name.c_str()), ERROR_SUCCESS);
  }
  EXPECT_EQ(deleted, (std::vector<std::string>{"alpha", "Charlie", "delta", "echo"}));
  EXPECT_EQ(RegEnumKeyEx(base, 0, &name), ERROR_NO_MORE_ITEMS);

  // Sized name buffers.
  char small[4];
  DWORD chars = sizeof small;
  RegValue first;
  ASSERT_EQ(RegEnumValue(base, 0, &first), ERROR_SUCCESS);
  // Index 1 is "Alpha": five characters and a terminator. When the buffer is too small, the count
  // comes back as the size needed with the terminator, 6; on success below it is the length
  // without it, 5.
  EXPECT_EQ(RegEnumValue(base, 1, small, &chars, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(chars, 6u);
  char enough[6];
  chars = sizeof enough;
  EXPECT_EQ(RegEnumValue(base, 1, enough, &chars, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(chars, 5u);
  EXPECT_STREQ(enough, "Alpha");
  // Four values take the indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(RegEnumValue(base, 4, enough, &chars, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(base);
}

TEST_F(RegistryTest, DeleteKeyNeedsNoSubKeysDeleteTreeTakesAll) {
  HKEY top = Create(HKEY_LOCAL_MACHINE, "Software\\Top");
  // The missing keys a and a\b are made on the way.
  HKEY deep = Create(top, "a\\b\\c");
  RegSetDword(deep, "v", 1);
  RegSetDword(top, "keep", 1);
  // Refused because a still holds b. The next call names the lowest key, which has no sub-keys,
  // and succeeds.
  EXPECT_EQ(RegDeleteKey(top, "a"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(top, "a\\b\\c"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetDword(deep, "v", 2), ERROR_KEY_DELETED) << "a handle to a deleted key";
  EXPECT_EQ(RegDeleteKey(top, "a\\b\\c"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(Create(top, "a\\b\\c2\\d"));
  // The name is given in the other case and the tree is three levels deep by now. Only what lies
  // under it goes: the value "keep" on top itself must survive.
  EXPECT_EQ(SHDeleteKey(top, "A"), ERROR_SUCCESS);
  EXPECT_TRUE(SubKeys(top).empty());
  EXPECT_EQ(ValueNames(top), std::vector<std::string>{"keep"});
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_ACCESS_DENIED) << "a root stays";
  EXPECT_EQ(SHDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(top, ""), ERROR_SUCCESS) << "an empty path is the key itself";
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Top", KEY_READ, &deep), ERROR_FILE_NOT_FOUND);
  RegCloseKey(top);
}

// ---- values ----

TEST_F(RegistryTest, TypedAndRawReads) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Values");
  // Zeros at the start and end and a 0xFF byte show that the length is stored and not worked out
  // from the content.
  const unsigned char bin[] = {0, 1, 2, 0xFF, 0};
  ASSERT_EQ(RegSetString(key, "sz", "héllo"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key, "expand", "%TEMP%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
  ASSERT_EQ(RegSetMultiString(key, "multi", {"one", "two"}), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(key, "dword", 0x12345678), ERROR_SUCCESS);
  ASSERT_EQ(RegSetBinary(key, "bin", bin, sizeof bin), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key, nullptr, "default"), ERROR_SUCCESS);

  // The exact bytes a raw read must return. Strings count their terminator, so "héllo" is 7 bytes
  // with its two-byte é, and the multi-string is 4 + 4 + 1 = 9. The number comes low byte first.
  // Lengths are given explicitly because a plain literal would end at its first zero.
  struct Row {
    const char* name;
    DWORD type;
    std::string bytes;
  } rows[] = {
      {"sz", REG_SZ, std::string("h\xC3\xA9llo\0", 7)},
      {"expand", REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9)},
      {"multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
      {"dword", REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
      {"bin", REG_BINARY, std::string(reinterpret_cast<const char*>(bin), sizeof bin)},
      {"", REG_SZ, std::string("default\0", 8)},
  };
  for (const Row& r : rows) {
    DWORD type = 0, size = 0;
    // With no buffer the call reports the type and the size needed, which is how a caller learns
    // what to allocate.
    EXPECT_EQ(RegQueryValueEx(key, r.name, &type, nullptr, &size), ERROR_SUCCESS) << r.name;
    EXPECT_EQ(type, r.type) << r.name;
    EXPECT_EQ(size, r.bytes.size()) << r.name;
    // One byte short, then three bytes over. For the 4-byte number that means a buffer of 3,
    // refused with the size set to 4, then one of 7, filled with the size again brought down to 4.
    std::string buf(r.bytes.size() - 1, 'x');
    DWORD small = static_cast<DWORD>(buf.size());
    EXPECT_EQ(RegQueryValueEx(key, r.name, nullptr, buf.data(), &small), ERROR_MORE_DATA) << r.name;
    EXPECT_EQ(small, r.bytes.size()) << r.name;
    buf.assign(r.bytes.size() + 3, 'x');
    DWORD big = static_cast<DWORD>(buf.size());
    EXPECT_EQ(RegQueryValueEx(key, r.name, nullptr, buf.data(), &big), ERROR_SUCCESS) << r.name;
    EXPECT_EQ(buf.substr(0, big), r.bytes) << r.name;
  }
  EXPECT_EQ(String(key, "sz"), "h\xC3\xA9llo");
  EXPECT_EQ(String(key, "EXPAND"), "%TEMP%\\x") << "not expanded";
  EXPECT_EQ(String(key, nullptr), "default");
  std::vector<std::string> multi;
  EXPECT_EQ(RegGetMultiString(key, "multi", &multi), ERROR_SUCCESS);
  EXPECT_EQ(multi, (std::vector<std::string>{"one", "two"}));
  DWORD d = 7;
  // A typed read does not convert: the type must match, even where the bytes could be taken as a
  // number.
  EXPECT_EQ(RegGetDword(key, "bin", &d), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegGetDword(key, "dword", &d), ERROR_SUCCESS);
  EXPECT_EQ(d, 0x12345678u);
  std::string s;
  EXPECT_EQ(RegGetString(key, "dword", &s), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegGetString(key, "none", &s), ERROR_FILE_NOT_FOUND);

  // An empty binary value and a deleted value.
  EXPECT_EQ(RegSetValueEx(key, "empty", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  DWORD size = 5;
  EXPECT_EQ(RegQueryValueEx(key, "empty", nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  // Deletion ignores case too: "SZ" removes "sz", so the same value is gone for the two calls
  // after it.
  EXPECT_EQ(RegDeleteValue(key, "SZ"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "sz"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(key, "sz", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  DWORD subKeys = 9, values = 0, maxName = 0, maxData = 0;
  EXPECT_EQ(RegQueryInfoKey(key, &subKeys, nullptr, &values, &maxName, &maxData), ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  // Six were set at the start, "empty" made it seven, and deleting "sz" brings it back to six.
  EXPECT_EQ(values, 6u);
  EXPECT_EQ(maxName, 6u);  // "expand"
  EXPECT_EQ(maxData, 9u);  // the expandable and the multi-string
  RegCloseKey(key);
}

TEST_F(RegistryTest, HandleRightsAreEnforced) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Rights"));
  HKEY ro = nullptr, wo = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", KEY_READ, &ro), ERROR_SUCCESS);
  // Rights belong to the handle, not to the key: this one may set values but not read them, while
  // ro on the same key is the reverse.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", KEY_SET_VALUE, &wo), ERROR_SUCCESS);
  EXPECT_EQ(RegSetDword(ro, "v", 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(ro, "v"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  // What counts is the right of the parent handle to create a sub-key, not the read access asked
  // for on the new one.
  EXPECT_EQ(RegCreateKeyEx(ro, "Sub", KEY_READ, &sub, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetDword(wo, "v", 1), ERROR_SUCCESS);
  DWORD v = 0;
  EXPECT_EQ(RegGetDword(wo, "v", &v), ERROR_ACCESS_DENIED);
  std::string name;
  EXPECT_EQ(RegEnumKeyEx(wo, 0, &name), ERROR_ACCESS_DENIED);
  // What was written through wo is visible through ro at once.
  EXPECT_EQ(RegGetDword(ro, "v", &v), ERROR_SUCCESS);
  RegCloseKey(ro);
  RegCloseKey(wo);
}

// ---- copy ----

TEST_F(RegistryTest, CopyTreeMergesIntoTheTarget) {
  HKEY src = Create(HKEY_CURRENT_USER, "Software\\Legacy");
  RegSetString(src, "shared", "from legacy");
  RegSetString(src, "onlyLegacy", "L");
  HKEY srcSub = Create(src, "Sub\\Deep");
  RegSetDword(srcSub, "n", 1);
  HKEY dst = Create(HKEY_CURRENT_USER, "Software\\Current");
  // The same value as "shared" and, below, the same key as "Sub", but in another case, so the copy
  // has to merge with them instead of adding a second entry.
  RegSetString(dst, "SHARED", "from current");
  RegSetString(dst, "onlyCurrent", "C");
  HKEY dstSub = Create(dst, "sub");
  RegSetDword(dstSub, "kept", 2);

  // The contents of Legacy go straight into dst; no key named Legacy is made under it.
  ASSERT_EQ(SHCopyKey(HKEY_CURRENT_USER, "Software\\Legacy", dst), ERROR_SUCCESS);
  EXPECT_EQ(String(dst, "shared"), "from legacy") << "target values are overwritten";
  EXPECT_EQ(String(dst, "onlyCurrent"), "C");
  EXPECT_EQ(String(dst, "onlyLegacy"), "L");
  // One sub-key, still in the target's own spelling.
  EXPECT_EQ(SubKeys(dst), std::vector<std::string>{"sub"});
  DWORD v = 0;
  EXPECT_EQ(RegGetDword(dstSub, "kept", &v), ERROR_SUCCESS);
  HKEY deep = nullptr;
  ASSERT_EQ(RegOpenKeyEx(dst, "Sub\\Deep", KEY_READ, &deep), ERROR_SUCCESS);
  EXPECT_EQ(RegGetDword(deep, "n", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(String(src, "shared"), "from legacy") << "the source is unchanged";

  // Into its own sub-key: the copy is of the tree as it was, and it ends.
  ASSERT_EQ(SHCopyKey(src, nullptr, srcSub), ERROR_SUCCESS);
  HKEY nested = nullptr;
  EXPECT_EQ(RegOpenKeyEx(srcSub, "Sub\\Deep", KEY_READ, &nested), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(srcSub, "Sub\\Deep\\Sub", KEY_READ, &deep), ERROR_FILE_NOT_FOUND);
  RegCloseKey(nested);

  // Across hives.
  ASSERT_EQ(SHCopyKey(HKEY_CURRENT_USER, "Software\\Legacy", HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, "onlyLegacy"), "L");
  EXPECT_EQ(SHCopyKey(HKEY_CURRENT_USER, "Software\\Missing", dst), ERROR_FILE_NOT_FOUND);
  for (HKEY k : {src, srcSub, dst, dstSub}) RegCloseKey(k);
}

// ---- hives ----

TEST_F(RegistryTest, RootsLiveInTheirHives) {
  // One value name is used under four roots, so any two roots sharing the same place would
  // overwrite each other.
  RegSetString(HKEY_LOCAL_MACHINE, "where", "lm");
  RegSetString(HKEY_CLASSES_ROOT, "where", "cr");
  RegSetString(HKEY_CURRENT_CONFIG, "where", "cc");
  RegSetString(HKEY_CURRENT_USER, "where", "cu");
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, "where"), "lm");
  EXPECT_EQ(String(HKEY_CLASSES_ROOT, "where"), "cr");
  EXPECT_EQ(String(HKEY_CURRENT_CONFIG, "where"), "cc");
  EXPECT_EQ(String(HKEY_CURRENT_USER, "where"), "cu");

  struct stat st {};
  ASSERT_EQ(::stat(home_.MachineHive().c_str(), &st), 0);
  // The mask leaves only the permission bits. Others may read the machine hive, while the user
  // hive and its folder are open to their owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat(home_.UserHive().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(home_.UserHive().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // HKEY_USERS\<uid> is the user's hive.
  std::string me = std::to_string(::geteuid());
  HKEY mine = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_USERS, me.c_str(), KEY_READ, &mine), ERROR_SUCCESS);
  EXPECT_EQ(String(mine, "where"), "cu");
  RegCloseKey(mine);
  HKEY sub = Create(HKEY_USERS, (me + "\\Software\\ViaUsers").c_str());
  RegCloseKey(sub);
  HKEY viaCu = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\ViaUsers", KEY_READ, &viaCu), ERROR_SUCCESS);
  RegCloseKey(viaCu);
  std::vector<std::string> users = SubKeys(HKEY_USERS);
  // Looks for the user's own entry instead of comparing the whole list, which leaves room for
  // other users.
  EXPECT_NE(std::find(users.begin(), users.end(), me), users.end());
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, "nobody-here", KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  // A user without a hive does not get one by a create call; the path is reported as not found.
  EXPECT_EQ(RegCreateKeyEx(HKEY_USERS, "4000000000\\x", KEY_ALL_ACCESS, &none, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetDword(HKEY_USERS, "v", 1), ERROR_ACCESS_DENIED);

  // A new data folder is a new user hive.
  ::setenv("XDG_DATA_HOME", (home_.Dir() / "other").c_str(), 1);
  // The location is looked up again after the variable changes, so a hive already in use does not
  // hide the new folder. Going back below finds the first hive with its value intact.
  EXPECT_EQ(String(HKEY_CURRENT_USER, "where"), "<missing>");
  ::setenv("XDG_DATA_HOME", home_.Data().c_str(), 1);
  EXPECT_EQ(String(HKEY_CURRENT_USER, "where"), "cu");
}

TEST_F(RegistryTest, DamagedHiveGivesAnErrorNotACrash) {
  fs::create_directories(home_.MachineHive().parent_path());
  // The temporary stream is closed at the end of this statement, so the text is on file before the
  // first open.
  std::ofstream(home_.MachineHive()) << "this is not a hive, just some text that is long enough........";
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software", KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
  EXPECT_NE(RegSetDword(HKEY_LOCAL_MACHINE, "v", 1), ERROR_SUCCESS);

  // A link planted where the user hive goes is not followed.
  fs::create_directories(home_.UserHive().parent_path());
  fs::path target = home_.Dir() / "elsewhere.db";
  // The link points to a file that does not exist. Writing through it would create that file,
  // which is why its absence is checked afterwards.
  fs::create_symlink(target, home_.UserHive());
  EXPECT_EQ(RegSetDword(HKEY_CURRENT_USER, "v", 1), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(RegistryTest, ReadOnlyMachineHiveRefusesEveryWrite) {
  // Sets up exactly what RunReadOnly expects to find, so the names and the text "before" must stay
  // the same in both places.
  HKEY vendor = Create(HKEY_LOCAL_MACHINE, "Software\\Vendor");
  RegSetString(vendor, "Name", "before");
  RegCloseKey(Create(vendor, "Sub"));
  RegSetDword(HKEY_LOCAL_MACHINE, "Top", 1);
  RegCloseKey(vendor);
  fs::path reg = home_.MachineHive().parent_path();
  // Permission bits do not hold root back, so as root the child changes its user instead.
  // Otherwise the folder is closed along with the file, because SQLite creates its journal beside
  // the database.
  if (::geteuid() != 0) {
    ::chmod(home_.MachineHive().c_str(), 0444);
    ::chmod(reg.c_str(), 0555);
  }
  Child c = Spawn("readonly");
  ::close(c.out);
  EXPECT_EQ(Wait(c.pid), kRoleDone) << "see the step numbers in RunReadOnly";
  // Removing files needs write access to their folder, so it is given back before the temporary
  // home is cleaned up. The file itself can stay read-only.
  if (::geteuid() != 0) ::chmod(reg.c_str(), 0755);

  // Nothing changed.
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, "Name"), "<missing>");
  HKEY check = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_READ, &check), ERROR_SUCCESS);
  EXPECT_EQ(String(check, "Name"), "before");
  EXPECT_EQ(SubKeys(check), std::vector<std::string>{"Sub"});
  RegCloseKey(check);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", KEY_READ, &check), ERROR_FILE_NOT_FOUND);
  DWORD top = 0;
  EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, "Top", &top), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT), std::vector<std::string>{});
}

// ---- several writers ----

TEST_F(RegistryTest, TwoProcessesWriteOneHiveAtOnce) {
  Child a = Spawn("writer a 1000");
  Child b = Spawn("writer b 1000");
  // Drain their reports so that neither blocks on a full pipe.
  std::thread drainA([&] { char buf[4096]; while (::read(a.out, buf, sizeof buf) > 0) {} });
  std::thread drainB([&] { char buf[4096]; while (::read(b.out, buf, sizeof buf) > 0) {} });
  // The drain threads end by themselves when the child exits and its write end closes, so waiting
  // first and joining afterwards cannot hang.
  EXPECT_EQ(Wait(a.pid), kRoleDone);
  EXPECT_EQ(Wait(b.pid), kRoleDone);
  drainA.join();
  drainB.join();
  ::close(a.out);
  ::close(b.out);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race", KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
  // The prefixes keep the names apart, a0 to a999 and b0 to b999, so a count below 2000 means one
  // process lost a write of the other.
  EXPECT_EQ(values, 2000u);
  for (const char* prefix : {"a", "b"}) {
    for (DWORD i = 0; i < 1000; ++i) {
      // All bits set is no index in use, so an output left untouched would fail the comparison.
      DWORD v = ~0u;
      std::string name = prefix + std::to_string(i);
      ASSERT_EQ(RegGetDword(key, name.c_str(), &v), ERROR_SUCCESS) << name;
      EXPECT_EQ(v, i);
    }
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, ProcessesMakingANewHiveAtOnceAllSucceed) {
  constexpr int kRounds = 10, kProcesses = 4;
  for (int round = 0; round < kRounds; ++round) {
    regtest::TempRegistryHome home;  // a fresh root without a hive each round
    fs::path gate = home.Dir() / "go";
    std::vector<Child> children;
    for (int i = 0; i < kProcesses; ++i) children.push_back(Spawn("creator " + gate.string()));
    for (Child& c : children) {
      char buf[6];
      // Blocks until the creator has reported. After this loop all of them are at the gate, and
      // none has touched the hive yet.
      ASSERT_EQ(::read(c.out, buf, sizeof buf), 6) << "a creator did not start";
    }
    // The creators look only for the file's existence; its content does not matter.
    std::ofstream(gate).put('\n');
    for (Child& c : children) {
      EXPECT_EQ(Wait(c.pid), kRoleDone) << "round " << round;
      ::close(c.out);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race", KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // A smaller count would mean that a process wrote into a hive that another one then replaced.
    EXPECT_EQ(values, static_cast<DWORD>(kProcesses));
    RegCloseKey(key);
    // No entry with ".new-" in its name may be left in the folder once the race is over.
    for (const auto& entry : fs::directory_iterator(home.Root() / "registry")) {
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }
  }
}

TEST_F(RegistryTest, KilledWriterLeavesEveryCommittedValue) {
  // The count is far above the 300 reports waited for, so the writer is still busy when it is
  // killed.
  Child w = Spawn("writer k 1000000");
  std::string reported;
  char buf[4096];
  size_t lines = 0;
  while (lines < 300) {
    ssize_t n = ::read(w.out, buf, sizeof buf);
    ASSERT_GT(n, 0) << "the writer stopped early";
    reported.append(buf, static_cast<size_t>(n));
    lines = static_cast<size_t>(std::count(reported.begin(), reported.end(), '\n'));
  }
  ::kill(w.pid, SIGKILL);
  EXPECT_EQ(Wait(w.pid), 128 + SIGKILL);
  // What the writer had put into the pipe is still there after its death. Those indexes count as
  // reported too, so they are read up to the end.
  ssize_t n;
  while ((n = ::read(w.out, buf, sizeof buf)) > 0) reported.append(buf, static_cast<size_t>(n));
  ::close(w.out);
  // With "298\n299\n30" in hand, this keeps everything up to the newline after 299 and drops the
  // "30", which would otherwise name the wrong value.
  reported.resize(reported.rfind('\n') + 1);  // a cut last line was not reported in full

  sqlite3* db = nullptr;
  // Opens the file directly through SQLite, to judge its structure without the registry code in
  // between. The check returns a single row "ok" when it finds nothing wrong.
  ASSERT_EQ(sqlite3_open_v2(home_.MachineHive().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race", KEY_READ, &key), ERROR_SUCCESS);
  size_t pos = 0, checked = 0;
  // Turns each reported index back into its value name, 17 into "k17". The test goes one way only:
  // the writer may have died between a commit and its report, so a value more than reported is no
  // error.
  while (pos < reported.size()) {
    size_t end = reported.find('\n', pos);
    std::string name = "k" + reported.substr(pos, end - pos);
    DWORD v = 0;
    ASSERT_EQ(RegGetDword(key, name.c_str(), &v), ERROR_SUCCESS) << name;
    pos = end + 1;
    ++checked;
  }
  // Makes sure the loop above really had something to check.
  EXPECT_GE(checked, 300u);
  // The hive still takes writes.
  EXPECT_EQ(RegSetDword(key, "after", 1), ERROR_ACCESS_DENIED) << "a read handle";
  // The existing key is opened a second time with full access, since key may only read.
  HKEY rw = Create(HKEY_LOCAL_MACHINE, "Software\\Race");
  EXPECT_EQ(RegSetDword(rw, "after", 1), ERROR_SUCCESS);
  RegCloseKey(rw);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ThreadsShareAHive) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because t changes while the threads run. Each thread
    // opens its own handle, and a failed ASSERT leaves just that thread's function.
    threads.emplace_back([t] {
      HKEY mine = nullptr;
      ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Threads", KEY_ALL_ACCESS, &mine, nullptr),
                ERROR_SUCCESS);
      for (int i = 0; i < 100; ++i) {
        std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
        ASSERT_EQ(RegSetDword(mine, name.c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS);
        DWORD v = 0;
        ASSERT_EQ(RegGetDword(mine, name.c_str(), &v), ERROR_SUCCESS);
      }
      RegCloseKey(mine);
    });
  }
  for (auto& th : threads) th.join();
  DWORD values = 0;
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
  // Four threads with 100 names each, and the thread number in the name keeps them apart.
  EXPECT_EQ(values, 400u);
  RegCloseKey(key);
}

// ---- the application profile ----

TEST_F(RegistryTest, ProfileMapsSectionsToKeys) {
  // Without a company there is no key to use: reads fall back to the caller's default and writes
  // report false.
  SetProfileRegistryKey("", "");
  EXPECT_EQ(GetProfileInt("Settings", "x", 7), 7u);
  EXPECT_FALSE(WriteProfileInt("Settings", "x", 1)) << "no company: nowhere to write";

  SetProfileRegistryKey("Quillon", "Kallivo");
  EXPECT_EQ(GetProfileInt("Settings", "Count", 3), 3u);
  EXPECT_EQ(GetProfileString("Settings", "Text", "def"), "def");
  EXPECT_TRUE(WriteProfileInt("Settings", "Count", -1));
  EXPECT_TRUE(WriteProfileString("Settings", "Text", "hello"));
  // A separator in the section name makes nested keys, as the open of Usage\GPRS below confirms.
  EXPECT_TRUE(WriteProfileString("Usage\\GPRS", "Tx", "1"));
  // The -1 is stored as a 32-bit number and read back unsigned, so it returns as 0xFFFFFFFF.
  // Section and entry are found in any case.
  EXPECT_EQ(GetProfileInt("settings", "COUNT", 3), 0xFFFFFFFFu);
  EXPECT_EQ(GetProfileString("Settings", "text", "def"), "hello");
  EXPECT_EQ(GetProfileInt("Settings", "Text", 9), 9u) << "a text is not a number";
  EXPECT_EQ(GetProfileString("Settings", "Count", "def"), "def") << "a number is not a text";

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quillon\\Kallivo\\Settings", KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  // Neither data nor size is asked for, just the type.
  EXPECT_EQ(RegQueryValueEx(key, "Count", &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quillon\\Kallivo\\Usage\\GPRS", KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // A null text deletes the entry, so the default comes back. Two lines down, a null entry name
  // deletes the whole section key.
  EXPECT_TRUE(WriteProfileString("Settings", "Text", nullptr));
  EXPECT_EQ(GetProfileString("Settings", "Text", "gone"), "gone");
  EXPECT_TRUE(WriteProfileString("Usage\\GPRS", nullptr, nullptr));
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quillon\\Kallivo\\Usage\\GPRS", KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);

  HKEY app = GetAppRegistryKey();
  ASSERT_NE(app, nullptr);
  // Usage is still listed: removing the section Usage\GPRS took the lowest key and left its
  // parent.
  EXPECT_EQ(SubKeys(app), (std::vector<std::string>{"Settings", "Usage"}));
  RegCloseKey(app);

  // With no application name, the sections sit directly under the company key.
  SetProfileRegistryKey("OnlyCompany", "");
  EXPECT_TRUE(WriteProfileInt("Settings", "n", 1));
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\OnlyCompany\\Settings", KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // The profile key is a setting of the whole process, not of the temporary home, so it is cleared
  // for the tests that follow.
  SetProfileRegistryKey("", "");
}

}  // namespace
