#include "platform/registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/registry_names.h"

namespace platform::regstore {
namespace {

// How long a call waits for another process's write transaction before giving up.
constexpr int kBusyTimeoutMs = 10000;
// Keys nest at most this deep in a copied tree.
constexpr int kMaxDepth = 512;
// 1: names folded by an older rule (Latin, Greek and Cyrillic letters only);
// 2: names folded by FoldCase. A writer brings an older hive up to date when it connects.
constexpr int kSchemaVersion = 2;

// Folds the names of an older hive again; a name whose new form collides with a
// sibling's keeps its old form.
const char kRefold[] =
    "UPDATE OR IGNORE keys SET fold = qorww_fold(name) WHERE id > 3;"
    "UPDATE OR IGNORE vals SET fold = qorww_fold(name);"
    "PRAGMA user_version = 2;";

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, fold TEXT NOT NULL, UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL,"
    " name TEXT NOT NULL, fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " UNIQUE(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
    " (1, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),"
    " (2, 0, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),"
    " (3, 0, 'HKEY_CURRENT_CONFIG', 'HKEY_CURRENT_CONFIG');"
    "PRAGMA user_version = 2;";

constexpr int64_t kLastRootId = 3;

// Resets a cached statement when the call is done with it.
struct Use {
  explicit Use(sqlite3_stmt* s) : stmt(s) {}
  ~Use() {
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
  sqlite3_stmt* stmt;
};

// qorww_fold(text): the folded form of a name, for bringing older hives up to date.
void FoldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  size_t n = static_cast<size_t>(sqlite3_value_bytes(argv[0]));
  std::string folded = regnames::Fold(text ? std::string_view(text, n) : std::string_view());
  sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

void BindText(sqlite3_stmt* s, int i, const std::string& t) {
  sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

std::string ColumnBytes(sqlite3_stmt* s, int i) {
  const void* p = sqlite3_column_blob(s, i);
  int n = sqlite3_column_bytes(s, i);
  return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// While alive, the calling thread touches files as the hive's owner (its file-system ids),
// when root works on another user's hive: every file SQLite makes for the hive (journal,
// WAL, shared memory), by a name that the user could lead elsewhere, is made with that
// user's rights, so root cannot be led to make or hand over a file anywhere else.
class ActAsOwner {
 public:
  explicit ActAsOwner(const HiveFileSpec& spec) {
    if (spec.owner == static_cast<uid_t>(-1) || ::geteuid() != 0) return;
    active_ = true;
    oldGid_ = static_cast<gid_t>(::setfsgid(spec.group));
    oldUid_ = static_cast<uid_t>(::setfsuid(spec.owner));
  }
  ~ActAsOwner() {
    if (!active_) return;
    ::setfsuid(oldUid_);
    ::setfsgid(oldGid_);
  }
  ActAsOwner(const ActAsOwner&) = delete;
  ActAsOwner& operator=(const ActAsOwner&) = delete;

 private:
  bool active_ = false;
  uid_t oldUid_ = 0;
  gid_t oldGid_ = 0;
};

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// True when the folder behind `fd` holds nothing (a folder just made, not one moved there).
bool EmptyFolder(int fd) {
  int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return false;
  }
  bool empty = true;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
  }
  ::closedir(dir);
  return empty;
}

// Opens the folder `dir`, creating its missing levels with the spec's mode, one handle at
// a time from the top: a level is made with mkdirat in its parent's handle, opened with
// openat (O_DIRECTORY | O_NOFOLLOW) and given to the spec's owner with fchown on that
// handle, never by name. Below a folder that the owner holds (where that user could swap
// a level for a link), no link is followed. So root making a user's folders cannot be led
// to give the user anything else. The handle, or -1.
int OpenFolders(const fs::path& dir, const HiveFileSpec& spec) {
  const bool giving = spec.owner != static_cast<uid_t>(-1);
  std::error_code ec;
  const fs::path abs = (dir.is_absolute() ? dir : fs::current_path(ec) / dir).lexically_normal();
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const auto& part : abs.relative_path()) {
    const std::string name = part.string();
    if (fd < 0) return -1;
    if (name.empty() || name == ".") continue;
    FdCloser parent{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    const int follow = giving && st.st_uid == spec.owner ? O_NOFOLLOW : 0;
    fd = ::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
    if (fd >= 0 || errno != ENOENT) continue;
    if (::mkdirat(parent.fd, name.c_str(), spec.dirMode) != 0) {
      if (errno != EEXIST) return -1;
      fd = ::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
      continue;
    }
    fd = ::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !giving) continue;
    // Given away only while it is the empty folder of ours just made.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || !EmptyFolder(fd) ||
        ::fchown(fd, spec.owner, spec.group) != 0) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

LONG ErrorFromErrno(int err) {
  return (err == EACCES || err == EROFS || err == EPERM) ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED;
}

// The bytes of a new hive file: the tables laid in a database in memory, marked for WAL
// (the two format bytes at offset 18 that WAL mode sets in a file).
LONG NewHiveImage(std::string* image) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  sqlite3_int64 size = 0;
  unsigned char* bytes = rc == SQLITE_OK ? sqlite3_serialize(db, "main", &size, 0) : nullptr;
  if (rc == SQLITE_OK && (!bytes || size < 100)) rc = SQLITE_NOMEM;
  if (rc == SQLITE_OK) {
    image->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    (*image)[18] = (*image)[19] = 2;
  }
  sqlite3_free(bytes);
  sqlite3_close(db);
  return ErrorFromSqlite(rc);
}

// Makes the hive file in one step: a copy written under a temporary name in the folder
// (through the folder's handle) is linked into place, so that no process ever opens a hive
// without its tables. Losing the link to another process that made the file first is no
// error.
LONG CreateHiveFile(const HiveFileSpec& spec, int dirFd) {
  std::string image;
  LONG rc = NewHiveImage(&image);
  if (rc != ERROR_SUCCESS) return rc;
  static std::atomic<unsigned> counter{0};
  const std::string name = spec.file.filename().string();
  const std::string temp = name + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::openat(dirFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, spec.mode);
  if (fd < 0) return ErrorFromErrno(errno);
  if (::fchmod(fd, spec.mode) != 0) rc = ErrorFromErrno(errno);  // whatever the umask
  if (rc == ERROR_SUCCESS && spec.owner != static_cast<uid_t>(-1) && ::fchown(fd, spec.owner, spec.group) != 0) {
    rc = ERROR_ACCESS_DENIED;
  }
  for (size_t done = 0; rc == ERROR_SUCCESS && done < image.size();) {
    ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) rc = ErrorFromErrno(errno);
    else done += static_cast<size_t>(n);
  }
  if (rc == ERROR_SUCCESS && ::fsync(fd) != 0) rc = ErrorFromErrno(errno);
  ::close(fd);
  // A hard link where the file system has them, else a rename that replaces nothing.
  if (rc == ERROR_SUCCESS && ::linkat(dirFd, temp.c_str(), dirFd, name.c_str(), 0) != 0 && errno != EEXIST) {
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) {
      rc = ErrorFromErrno(errno);
    } else if (::renameat2(dirFd, temp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) != 0 && errno != EEXIST) {
      rc = ErrorFromErrno(errno);
    }
  }
  ::unlinkat(dirFd, temp.c_str(), 0);
  return rc;
}

}  // namespace

LONG ErrorFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_BADDB;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

Hive::Hive(const HiveFileSpec& spec) : spec_(spec) {}

Hive::~Hive() {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  if (pid_ == ::getpid()) Disconnect();  // a forked copy leaves the parent's connection alone
}

LONG Hive::Open(const HiveFileSpec& spec, bool create, std::shared_ptr<Hive>* out) {
  struct stat st {};
  if (::lstat(spec.file.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED;
    if (!create) return ERROR_FILE_NOT_FOUND;
    FdCloser dir{OpenFolders(spec.file.parent_path(), spec)};
    if (dir.fd < 0) return ERROR_ACCESS_DENIED;
    LONG rc = CreateHiveFile(spec, dir.fd);
    if (rc != ERROR_SUCCESS) return rc;
  } else if (!S_ISREG(st.st_mode)) {
    return ERROR_ACCESS_DENIED;  // a link or anything but a plain file is not a hive
  }
  std::shared_ptr<Hive> hive(new Hive(spec));
  std::lock_guard<std::mutex> g(hive->mu_);
  ActAsOwner owner(spec);
  LONG rc = hive->Connect(create);
  if (rc != ERROR_SUCCESS) return rc;
  *out = std::move(hive);
  return ERROR_SUCCESS;
}

bool Hive::StillAtPath() const {
  struct stat st {};
  return ::stat(spec_.file.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == dev_.load() &&
         static_cast<uint64_t>(st.st_ino) == ino_.load();
}

bool Hive::Writable() const {
  fs::path dir = spec_.file.parent_path();
  return ::access(spec_.file.c_str(), W_OK) == 0 && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

LONG Hive::Connect(bool create) {
  bool writable = Writable();
  int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW |
              SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(spec_.file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return ErrorFromSqlite(rc);
  }
  struct stat st {};
  if (::stat(spec_.file.c_str(), &st) != 0) {
    sqlite3_close_v2(db);
    return ERROR_FILE_NOT_FOUND;
  }
  db_ = db;
  readOnly_ = !writable;
  pid_ = ::getpid();
  dev_ = static_cast<uint64_t>(st.st_dev);
  ino_ = static_cast<uint64_t>(st.st_ino);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_create_function_v2(db_, "qorww_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldFunction,
                             nullptr, nullptr, nullptr);
  // WAL with NORMAL sync: a commit survives the end of any process; only a power cut can
  // lose the latest commits, never the hive's consistency.
  Exec("PRAGMA synchronous=NORMAL");

  int version = 0;
  if (sqlite3_stmt* s = Stmt("PRAGMA user_version")) {
    Use u(s);
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) version = sqlite3_column_int(s, 0);
    else rc = sqlite3_errcode(db_);
  } else {
    rc = sqlite3_errcode(db_);
  }
  if (rc != SQLITE_ROW) {
    Disconnect();
    return ErrorFromSqlite(rc);
  }
  if (version >= kSchemaVersion || (version > 0 && readOnly_)) return ERROR_SUCCESS;  // an older one as it is
  if (version > 0) {
    LONG r = Exec("BEGIN IMMEDIATE");
    if (r == ERROR_SUCCESS) r = Finish(Exec(kRefold));
    if (r != ERROR_SUCCESS) Disconnect();
    return r;
  }
  if (readOnly_) {
    // An empty file that nobody has set up yet: nothing in it.
    Disconnect();
    return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  }
  LONG r = Exec("PRAGMA journal_mode=WAL");
  if (r == ERROR_SUCCESS) r = Exec("BEGIN IMMEDIATE");
  if (r == ERROR_SUCCESS) r = Finish(Exec(kSchema));
  if (r != ERROR_SUCCESS) Disconnect();
  return r;
}

void Hive::Disconnect() {
  for (auto& [sql, stmt] : stmts_) sqlite3_finalize(stmt);
  stmts_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

LONG Hive::Ready() {
  if (db_ && pid_ != ::getpid()) {
    // A forked child must not touch the parent's connection: drop it unclosed.
    db_ = nullptr;
    stmts_.clear();
  }
  if (db_) return ERROR_SUCCESS;
  return Connect(false);
}

LONG Hive::BeginWrite() {
  LONG rc = Ready();
  if (rc != ERROR_SUCCESS) return rc;
  if (!Writable()) return ERROR_ACCESS_DENIED;
  if (readOnly_) {  // the file became writable since it was opened
    Disconnect();
    rc = Connect(true);
    if (rc != ERROR_SUCCESS) return rc;
    if (readOnly_) return ERROR_ACCESS_DENIED;
  }
  return Exec("BEGIN IMMEDIATE");
}

LONG Hive::Finish(LONG rc) {
  if (rc == ERROR_SUCCESS) {
    rc = Exec("COMMIT");
    if (rc == ERROR_SUCCESS) return rc;
  }
  if (db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  return rc;
}

sqlite3_stmt* Hive::Stmt(const char* sql) {
  auto it = stmts_.find(sql);
  if (it != stmts_.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  stmts_[sql] = s;
  return s;
}

LONG Hive::Exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return ErrorFromSqlite(rc);
}

#define QORWW_STMT(var, sql)                       \
  sqlite3_stmt* var = Stmt(sql);                   \
  if (!var) return ErrorFromSqlite(sqlite3_errcode(db_)); \
  Use var##_use(var)

LONG Hive::ExistsLocked(int64_t key) {
  QORWW_STMT(s, "SELECT 1 FROM keys WHERE id = ?1");
  sqlite3_bind_int64(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  return ErrorFromSqlite(rc);
}

LONG Hive::FindChild(int64_t parent, const std::string& name, int64_t* key) {
  QORWW_STMT(s, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  sqlite3_bind_int64(s, 1, parent);
  BindText(s, 2, regnames::Fold(name));
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    *key = sqlite3_column_int64(s, 0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ErrorFromSqlite(rc);
}

LONG Hive::KeyExists(int64_t key) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  return rc != ERROR_SUCCESS ? rc : ExistsLocked(key);
}

LONG Hive::Find(int64_t parent, const std::vector<std::string>& parts, int64_t* key) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  if (rc == ERROR_SUCCESS) rc = ExistsLocked(parent);
  int64_t id = parent;
  for (size_t i = 0; rc == ERROR_SUCCESS && i < parts.size(); ++i) rc = FindChild(id, parts[i], &id);
  if (rc == ERROR_SUCCESS) *key = id;
  return rc;
}

LONG Hive::Create(int64_t parent, const std::vector<std::string>& parts, int64_t* key,
                  DWORD* disposition) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = BeginWrite();
  if (rc != ERROR_SUCCESS) return rc;
  rc = ExistsLocked(parent);
  int64_t id = parent;
  bool created = false;
  for (size_t i = 0; rc == ERROR_SUCCESS && i < parts.size(); ++i) {
    rc = FindChild(id, parts[i], &id);
    created = false;
    if (rc != ERROR_FILE_NOT_FOUND) continue;
    sqlite3_stmt* s = Stmt("INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
    if (!s) {
      rc = ErrorFromSqlite(sqlite3_errcode(db_));
      break;
    }
    Use u(s);
    sqlite3_bind_int64(s, 1, id);
    BindText(s, 2, parts[i]);
    BindText(s, 3, regnames::Fold(parts[i]));
    int r = sqlite3_step(s);
    rc = r == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(r);
    id = sqlite3_last_insert_rowid(db_);
    created = true;
  }
  rc = Finish(rc);
  if (rc == ERROR_SUCCESS) {
    *key = id;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  return rc;
}

LONG Hive::QueryValue(int64_t key, const std::string& name, DWORD* type, std::string* data) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  if (rc != ERROR_SUCCESS) return rc;
  {
    QORWW_STMT(s, "SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    sqlite3_bind_int64(s, 1, key);
    BindText(s, 2, regnames::Fold(name));
    int r = sqlite3_step(s);
    if (r == SQLITE_ROW) {
      *type = static_cast<DWORD>(sqlite3_column_int64(s, 0));
      *data = ColumnBytes(s, 1);
      return ERROR_SUCCESS;
    }
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  rc = ExistsLocked(key);
  return rc == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : rc;
}

LONG Hive::SetLocked(int64_t key, const std::string& name, DWORD type, const std::string& data) {
  QORWW_STMT(s,
             "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
             " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  sqlite3_bind_int64(s, 1, key);
  BindText(s, 2, name);
  BindText(s, 3, regnames::Fold(name));
  sqlite3_bind_int64(s, 4, type);
  sqlite3_bind_blob(s, 5, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  int r = sqlite3_step(s);
  return r == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(r);
}

LONG Hive::SetValue(int64_t key, const std::string& name, DWORD type, const std::string& data) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = BeginWrite();
  if (rc != ERROR_SUCCESS) return rc;
  rc = ExistsLocked(key);
  if (rc == ERROR_SUCCESS) rc = SetLocked(key, name, type, data);
  return Finish(rc);
}

LONG Hive::DeleteValue(int64_t key, const std::string& name) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = BeginWrite();
  if (rc != ERROR_SUCCESS) return rc;
  rc = ExistsLocked(key);
  if (rc == ERROR_SUCCESS) {
    sqlite3_stmt* s = Stmt("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    if (!s) return Finish(ErrorFromSqlite(sqlite3_errcode(db_)));
    Use u(s);
    sqlite3_bind_int64(s, 1, key);
    BindText(s, 2, regnames::Fold(name));
    int r = sqlite3_step(s);
    rc = r != SQLITE_DONE ? ErrorFromSqlite(r) : sqlite3_changes(db_) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
  }
  return Finish(rc);
}

LONG Hive::DeleteLocked(int64_t key, bool tree) {
  if (key <= kLastRootId) return ERROR_ACCESS_DENIED;
  if (!tree) {
    QORWW_STMT(s, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    sqlite3_bind_int64(s, 1, key);
    int r = sqlite3_step(s);
    if (r == SQLITE_ROW) return ERROR_ACCESS_DENIED;
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  static const char* const kDeletes[] = {
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)"
      " DELETE FROM vals WHERE key IN sub",
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)"
      " DELETE FROM keys WHERE id IN sub",
  };
  for (const char* sql : kDeletes) {
    QORWW_STMT(s, sql);
    sqlite3_bind_int64(s, 1, key);
    int r = sqlite3_step(s);
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  return ERROR_SUCCESS;
}

LONG Hive::DeleteKey(int64_t key, bool tree) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = BeginWrite();
  if (rc != ERROR_SUCCESS) return rc;
  rc = ExistsLocked(key);
  if (rc == ERROR_KEY_DELETED) rc = ERROR_FILE_NOT_FOUND;
  if (rc == ERROR_SUCCESS) rc = DeleteLocked(key, tree);
  return Finish(rc);
}

LONG Hive::EnumKey(int64_t key, DWORD index, std::string* name) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  if (rc != ERROR_SUCCESS) return rc;
  {
    QORWW_STMT(s, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int64(s, 2, index);
    int r = sqlite3_step(s);
    if (r == SQLITE_ROW) {
      *name = ColumnBytes(s, 0);
      return ERROR_SUCCESS;
    }
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  rc = ExistsLocked(key);
  return rc == ERROR_SUCCESS ? ERROR_NO_MORE_ITEMS : rc;
}

LONG Hive::EnumValue(int64_t key, DWORD index, RegValue* value) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  if (rc != ERROR_SUCCESS) return rc;
  {
    QORWW_STMT(s, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int64(s, 2, index);
    int r = sqlite3_step(s);
    if (r == SQLITE_ROW) {
      value->name = ColumnBytes(s, 0);
      value->type = static_cast<DWORD>(sqlite3_column_int64(s, 1));
      value->data = ColumnBytes(s, 2);
      return ERROR_SUCCESS;
    }
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  rc = ExistsLocked(key);
  return rc == ERROR_SUCCESS ? ERROR_NO_MORE_ITEMS : rc;
}

LONG Hive::Info(int64_t key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxNameLen,
                DWORD* maxDataLen) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  if (rc == ERROR_SUCCESS) rc = ExistsLocked(key);
  if (rc != ERROR_SUCCESS) return rc;
  {
    QORWW_STMT(s, "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent = ?1");
    sqlite3_bind_int64(s, 1, key);
    int r = sqlite3_step(s);
    if (r != SQLITE_ROW) return ErrorFromSqlite(r);
    if (subKeys) *subKeys = static_cast<DWORD>(sqlite3_column_int64(s, 0));
    if (maxSubKeyLen) *maxSubKeyLen = static_cast<DWORD>(sqlite3_column_int64(s, 1));
  }
  QORWW_STMT(s,
             "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0), ifnull(max(length(data)), 0)"
             " FROM vals WHERE key = ?1");
  sqlite3_bind_int64(s, 1, key);
  int r = sqlite3_step(s);
  if (r != SQLITE_ROW) return ErrorFromSqlite(r);
  if (values) *values = static_cast<DWORD>(sqlite3_column_int64(s, 0));
  if (maxNameLen) *maxNameLen = static_cast<DWORD>(sqlite3_column_int64(s, 1));
  if (maxDataLen) *maxDataLen = static_cast<DWORD>(sqlite3_column_int64(s, 2));
  return ERROR_SUCCESS;
}

LONG Hive::ReadTreeLocked(int64_t key, Tree* tree, int depth) {
  if (depth > kMaxDepth) return ERROR_BADDB;
  {
    QORWW_STMT(s, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
    sqlite3_bind_int64(s, 1, key);
    int r;
    while ((r = sqlite3_step(s)) == SQLITE_ROW) {
      tree->values.push_back(
          {ColumnBytes(s, 0), static_cast<DWORD>(sqlite3_column_int64(s, 1)), ColumnBytes(s, 2)});
    }
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  std::vector<int64_t> ids;
  {
    QORWW_STMT(s, "SELECT id, name FROM keys WHERE parent = ?1 ORDER BY fold");
    sqlite3_bind_int64(s, 1, key);
    int r;
    while ((r = sqlite3_step(s)) == SQLITE_ROW) {
      ids.push_back(sqlite3_column_int64(s, 0));
      tree->children.push_back(Tree{ColumnBytes(s, 1), {}, {}});
    }
    if (r != SQLITE_DONE) return ErrorFromSqlite(r);
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    LONG rc = ReadTreeLocked(ids[i], &tree->children[i], depth + 1);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

LONG Hive::ReadTree(int64_t key, Tree* tree) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = Ready();
  if (rc != ERROR_SUCCESS) return rc;
  rc = Exec("BEGIN");  // one snapshot for the whole tree
  if (rc != ERROR_SUCCESS) return rc;
  rc = ExistsLocked(key);
  if (rc == ERROR_SUCCESS) rc = ReadTreeLocked(key, tree, 0);
  LONG end = Exec(rc == ERROR_SUCCESS ? "COMMIT" : "ROLLBACK");
  return rc != ERROR_SUCCESS ? rc : end;
}

LONG Hive::WriteTreeLocked(int64_t key, const Tree& tree, int depth) {
  if (depth > kMaxDepth) return ERROR_BADDB;
  for (const RegValue& v : tree.values) {
    LONG rc = SetLocked(key, v.name, v.type, v.data);
    if (rc != ERROR_SUCCESS) return rc;
  }
  for (const Tree& child : tree.children) {
    int64_t id = 0;
    LONG rc = FindChild(key, child.name, &id);
    if (rc == ERROR_FILE_NOT_FOUND) {
      QORWW_STMT(s, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
      sqlite3_bind_int64(s, 1, key);
      BindText(s, 2, child.name);
      BindText(s, 3, regnames::Fold(child.name));
      int r = sqlite3_step(s);
      if (r != SQLITE_DONE) return ErrorFromSqlite(r);
      id = sqlite3_last_insert_rowid(db_);
      rc = ERROR_SUCCESS;
    }
    if (rc == ERROR_SUCCESS) rc = WriteTreeLocked(id, child, depth + 1);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

LONG Hive::WriteTree(int64_t key, const Tree& tree) {
  std::lock_guard<std::mutex> g(mu_);
  ActAsOwner owner(spec_);
  LONG rc = BeginWrite();
  if (rc != ERROR_SUCCESS) return rc;
  rc = ExistsLocked(key);
  if (rc == ERROR_SUCCESS) rc = WriteTreeLocked(key, tree, 0);
  return Finish(rc);
}

#undef QORWW_STMT

}  // namespace platform::regstore
