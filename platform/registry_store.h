// One registry hive in one SQLite file (WAL mode). Keys are rows (parent, name, folded
// name); values are rows (key, name, folded name, type, bytes) numbered in creation order.
// Every write is one IMMEDIATE transaction; a hive object may be used by several threads.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::regstore {

namespace fs = std::filesystem;

// Fixed key ids of the roots: the machine hive keeps three, a user hive one.
inline constexpr int64_t kRootLocalMachine = 1;
inline constexpr int64_t kRootClassesRoot = 2;
inline constexpr int64_t kRootCurrentConfig = 3;
inline constexpr int64_t kRootUser = 1;

// A key's contents, read whole for a copy.
struct Tree {
  std::string name;
  std::vector<RegValue> values;
  std::vector<Tree> children;
};

struct HiveFileSpec {
  fs::path file;
  mode_t mode = 0600;     // of the file when created
  mode_t dirMode = 0700;  // of folders created for it
  uid_t owner = static_cast<uid_t>(-1);  // chown created files and folders (-1: leave)
  gid_t group = static_cast<gid_t>(-1);
};

class Hive {
 public:
  ~Hive();
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;

  // Opens the hive; with `create` a missing file is made (and its folders). A missing
  // file without `create` gives ERROR_FILE_NOT_FOUND.
  static LONG Open(const HiveFileSpec& spec, bool create, std::shared_ptr<Hive>* out);

  const fs::path& File() const { return spec_.file; }
  // True while the path still names the file that was opened (same device and inode).
  bool StillAtPath() const;
  // Whether the caller may write the file now.
  bool Writable() const;

  LONG KeyExists(int64_t key);
  LONG Find(int64_t parent, const std::vector<std::string>& parts, int64_t* key);
  LONG Create(int64_t parent, const std::vector<std::string>& parts, int64_t* key, DWORD* disposition);
  LONG QueryValue(int64_t key, const std::string& name, DWORD* type, std::string* data);
  LONG SetValue(int64_t key, const std::string& name, DWORD type, const std::string& data);
  LONG DeleteValue(int64_t key, const std::string& name);
  // Deletes `key` (never a root); with `tree` its sub-keys too, else refused while it has any.
  LONG DeleteKey(int64_t key, bool tree);
  LONG EnumKey(int64_t key, DWORD index, std::string* name);
  LONG EnumValue(int64_t key, DWORD index, RegValue* value);
  LONG Info(int64_t key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxNameLen,
            DWORD* maxDataLen);
  LONG ReadTree(int64_t key, Tree* tree);
  // Merges `tree`'s values and children (not its name) into `key`.
  LONG WriteTree(int64_t key, const Tree& tree);

 private:
  explicit Hive(const HiveFileSpec& spec);
  LONG Connect(bool create);
  void Disconnect();
  LONG Ready();        // with mu_ held: a live connection of this process
  LONG BeginWrite();   // with mu_ held: writable, IMMEDIATE transaction open
  LONG Finish(LONG rc);  // commit on success, else roll back
  sqlite3_stmt* Stmt(const char* sql);
  LONG Exec(const char* sql);
  LONG ExistsLocked(int64_t key);
  LONG FindChild(int64_t parent, const std::string& name, int64_t* key);
  LONG DeleteLocked(int64_t key, bool tree);
  LONG SetLocked(int64_t key, const std::string& name, DWORD type, const std::string& data);
  LONG ReadTreeLocked(int64_t key, Tree* tree, int depth);
  LONG WriteTreeLocked(int64_t key, const Tree& tree, int depth);

  HiveFileSpec spec_;
  std::mutex mu_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = true;
  pid_t pid_ = 0;
  std::atomic<uint64_t> dev_{0};  // read without mu_ by StillAtPath
  std::atomic<uint64_t> ino_{0};
  std::map<const char*, sqlite3_stmt*> stmts_;
};

// Maps an SQLite result to a registry error.
LONG ErrorFromSqlite(int rc);

}  // namespace platform::regstore
