/*
 * Keeps the list of file operations for the next system start in one registry value. Scheduling
 * reads the whole value, parses it into pairs, appends a delete and writes everything back; the
 * query does only the reading half. No file is deleted here.
 */
#include "platform/system/delayed_delete.h"

#include "platform/path.h"
#include "platform/registry.h"

namespace platform {
namespace {

// Texts are taken strictly in twos, because the empty target of a delete looks like the end of the
// list. With NUL shown as 0, "A00B000" gives two deletes, A and B.
std::vector<PendingFileOperation> Parse(const std::string& bytes) {
  std::vector<PendingFileOperation> out;
  size_t pos = 0;
  auto next = [&](std::string* text) {
    size_t end = bytes.find('\0', pos);
    if (end == std::string::npos) end = bytes.size();
    *text = bytes.substr(pos, end - pos);
    pos = end + 1;
  };
  while (pos < bytes.size()) {
    PendingFileOperation op;
    next(&op.source);
    if (op.source.empty()) break;  // the closing NUL: a source is never empty
    // After a source without its NUL, pos is one past the size, where substr would throw; the
    // target then stays empty.
    if (pos <= bytes.size()) next(&op.target);
    out.push_back(std::move(op));
  }
  return out;
}

// Closes the registry key on every way out of a function, and does nothing if none was opened.
class Key {
 public:
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string WindowsPathText(const std::filesystem::path& file) {
  std::filesystem::path full = std::filesystem::absolute(file).lexically_normal();
  std::filesystem::path driveC = FolderPath(FolderId::kDriveC).value_or("");
  std::filesystem::path rel = full.lexically_relative(driveC);
  // A first part ".." means the file lies outside drive_c. Inside it, app/x.txt becomes
  // C:\app\x.txt, and the folder itself, ".", becomes C:\.
  if (!driveC.empty() && !rel.empty() && *rel.begin() != "..") {
    std::string text = "C:";
    for (const auto& part : rel) {
      if (part == ".") continue;
      text += "\\" + part.string();
    }
    return text == "C:" ? "C:\\" : text;
  }
  return full.string();
}

bool ScheduleDeleteAtRestart(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why, LONG rc) {
    if (error) *error = why + " (error " + std::to_string(rc) + ")";
    return false;
  };
  Key key;
  LONG rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, kSessionManagerKey, KEY_READ | KEY_WRITE, key.Out(), nullptr);
  if (rc != ERROR_SUCCESS) return fail("cannot open the session manager key", rc);
  std::vector<PendingFileOperation> ops;
  std::string bytes;
  DWORD type = REG_NONE;
  rc = RegGetBinary(key.get(), kPendingFileRenameOperations, &bytes, &type);
  // A missing value is no error: the list then starts empty.
  if (rc == ERROR_SUCCESS && type == REG_MULTI_SZ) ops = Parse(bytes);
  ops.push_back({"\\??\\" + WindowsPathText(file), ""});
  std::string out;
  for (const auto& op : ops) {
    out += op.source;
    out.push_back('\0');
    out += op.target;
    out.push_back('\0');
  }
  out.push_back('\0');
  rc = RegSetValueEx(key.get(), kPendingFileRenameOperations, REG_MULTI_SZ, out.data(),
                     static_cast<DWORD>(out.size()));
  if (rc != ERROR_SUCCESS) return fail("cannot record the delete", rc);
  return true;
}

std::vector<PendingFileOperation> PendingFileOperations() {
  Key key;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSessionManagerKey, KEY_READ, key.Out()) != ERROR_SUCCESS) return {};
  std::string bytes;
  DWORD type = REG_NONE;
  if (RegGetBinary(key.get(), kPendingFileRenameOperations, &bytes, &type) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ)
    return {};
  return Parse(bytes);
}

}  // namespace platform
