// OEM INF copies into the Windows INF folder and driver updates for a hardware id.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/setupapi/setupapi.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::atomic<int> refuseUnsigned{-1};  // -1: from the environment

BOOL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// An absolute path that exists is taken as it stands; other text goes through the Windows path
// lookup. Null or empty text gives nullopt, which the callers report as ERROR_FILE_NOT_FOUND.
std::optional<fs::path> ResolveInf(const char* text) {
  if (!text || !*text) return std::nullopt;
  fs::path p(text);
  std::error_code ec;
  if (p.is_absolute() && fs::exists(p, ec)) return p;
  return ResolveWindowsPath(text);
}

// The number N of a name "oemN.inf" (without case); -1 for other names.
long OemNumber(const std::string& name) {
  // The shortest match is "oem0.inf" with 8 characters. Testing the length first also keeps the
  // substr positions inside the name.
  if (name.size() < 8 || !EqualsNoCase(name.substr(0, 3), "oem") || !EqualsNoCase(name.substr(name.size() - 4), ".inf")) {
    return -1;
  }
  const std::string digits = name.substr(3, name.size() - 7);
  // For "oem12.inf", 9 characters long, the digits are the 2 characters from position 3. Six
  // digits at most keep the number below 1000000, the bound of the search in SetupCopyOEMInf.
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::strtol(digits.c_str(), nullptr, 10);
}

// A catalog named in [Version] (CatalogFile, or a decorated CatalogFile.NT...) that exists
// beside the INF.
bool IsSigned(const fs::path& inf) {
  Profile profile(inf);
  for (const std::string& key : profile.KeyNames("Version")) {
    // Comparing only the first 11 characters lets decorated keys such as CatalogFile.NTamd64 match
    // too.
    if (!EqualsNoCase(key.substr(0, 11), "CatalogFile")) continue;
    std::string catalog = profile.GetString("Version", key, "");
    if (catalog.empty() || !IsSafeName(catalog)) continue;
    if (FindEntryNoCase(inf.parent_path(), catalog)) return true;
  }
  return false;
}

// Hands a path back in the SetupAPI manner. The required size counts the terminator and is set
// before the buffer is checked, so a caller learns it from a failed call too. A null buffer is a
// plain size query and succeeds only with size 0.
BOOL Answer(const fs::path& dest, char* out, DWORD size, DWORD* required, char** filePart) {
  const std::string text = dest.string();
  if (required) *required = static_cast<DWORD>(text.size() + 1);
  if (!out) {
    SetLastError(0);
    return size == 0 ? 1 : Fail(ERROR_INVALID_PARAMETER);
  }
  if (size < text.size() + 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, text.c_str(), text.size() + 1);
  // Points into the caller's buffer: for "/inf/oem3.inf", 13 - 8 = 5, the start of "oem3.inf".
  if (filePart) *filePart = out + (text.size() - dest.filename().string().size());
  SetLastError(0);
  return 1;
}

}  // namespace

// From the first call on, the environment variable no longer counts, because nothing here sets the
// value back to -1.
void SetRefuseUnsignedInf(bool refuse) { refuseUnsigned = refuse ? 1 : 0; }

bool RefuseUnsignedInf() {
  int v = refuseUnsigned.load();
  if (v >= 0) return v == 1;
  const char* env = std::getenv("QORWW_REFUSE_UNSIGNED_INF");
  return env && std::strcmp(env, "1") == 0;
}

// Reads the whole source first, then looks for a copy with the same bytes, and only then claims a
// new number. The checks before the folder scan leave the INF folder untouched when they fail.
BOOL SetupCopyOEMInf(const char* source, const char* mediaLocation, DWORD mediaType, DWORD copyStyle, char* dest,
                     DWORD destSize, DWORD* required, char** destFilePart) {
  if (mediaType > SPOST_URL) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<fs::path> src = ResolveInf(source);
  std::string contents;
  if (!src || !ReadWholeFile(*src, &contents)) return Fail(ERROR_FILE_NOT_FOUND);
  if (RefuseUnsignedInf() && !IsSigned(*src)) return Fail(TRUST_E_SUBJECT_FORM_UNKNOWN);

  const fs::path infFolder = FolderPath(FolderId::kInf).value_or(fs::path());
  std::error_code ec;
  fs::create_directories(infFolder, ec);
  // An INF already copied (same bytes) keeps its name; else the first free number.
  std::vector<bool> taken;
  for (const auto& entry : fs::directory_iterator(infFolder, ec)) {
    const std::string name = entry.path().filename().string();
    long n = OemNumber(name);
    if (n < 0) continue;
    std::string existing;
    if (ReadWholeFile(entry.path(), &existing) && existing == contents) {
      if (copyStyle & SP_COPY_NOOVERWRITE) {
        // The caller still gets the name of the existing copy. Fail has to come after Answer,
        // which sets the last error itself.
        Answer(entry.path(), dest, destSize, required, destFilePart);
        return Fail(ERROR_FILE_EXISTS);
      }
      return Answer(entry.path(), dest, destSize, required, destFilePart);
    }
    // The list grows to the highest number seen: with oem0.inf and oem3.inf it has 4 entries, and
    // the search below takes 1.
    if (static_cast<size_t>(n) >= taken.size()) taken.resize(static_cast<size_t>(n) + 1);
    taken[static_cast<size_t>(n)] = true;
  }
  // No copy with the same bytes was found, so there is nothing to replace.
  if (copyStyle & SP_COPY_REPLACEONLY) return Fail(ERROR_FILE_NOT_FOUND);

  for (size_t n = 0; n < 1000000; ++n) {
    if (n < taken.size() && taken[n]) continue;
    const fs::path target = infFolder / ("oem" + std::to_string(n) + ".inf");
    // A buffer too small for the new name copies nothing: a copy whose name the caller
    // never learnt could not be recorded for its removal.
    if (dest && destSize < target.string().size() + 1) {
      if (required) *required = static_cast<DWORD>(target.string().size() + 1);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // The exclusive create claims the number against a copy running at the same time.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      // Another process took the number after the scan; the next one is tried.
      if (errno == EEXIST) continue;
      return Fail(ERROR_ACCESS_DENIED);
    }
    ::close(fd);
    std::string pnf = "PNF\r\nSource=" + src->string() + "\r\n";
    if (mediaType == SPOST_PATH && mediaLocation) pnf += std::string("Media=") + mediaLocation + "\r\n";
    fs::path pnfPath = target;
    pnfPath.replace_extension(".PNF");
    // Fills the empty file that holds the claim. If either write fails, both files go, so that the
    // number is free again.
    if (!WriteFileAtomic(target, contents) || !WriteFileAtomic(pnfPath, pnf)) {
      fs::remove(target, ec);
      fs::remove(pnfPath, ec);
      return Fail(ERROR_DISK_FULL);
    }
    return Answer(target, dest, destSize, required, destFilePart);
  }
  return Fail(ERROR_FILE_EXISTS);
}

// Walks the present devices and points the driver key of each one with this hardware id at the
// INF. A device without a driver key that can be opened is passed over; the call succeeds when at
// least one device was updated.
BOOL UpdateDriverForPlugAndPlayDevices(TargetHandle, const char* hardwareId, const char* infPath, DWORD flags,
                                       BOOL* rebootRequired) {
  if (rebootRequired) *rebootRequired = 0;
  if (!hardwareId || !*hardwareId || (flags & ~INSTALLFLAG_FORCE)) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<fs::path> inf = ResolveInf(infPath);
  std::error_code ec;
  if (!inf || !fs::is_regular_file(*inf, ec)) return Fail(ERROR_FILE_NOT_FOUND);
  bool updated = false;
  for (const std::string& id : devstore::ListInstances(std::nullopt, true)) {
    DWORD type = 0;
    std::string bytes;
    if (devstore::ReadInstanceValue(id, "HardwareID", &type, &bytes) != ERROR_SUCCESS || type != REG_MULTI_SZ) continue;
    bool match = false;
    // Walks the multi-string up to its empty last string: in "A\0B\0\0" the strings start at 0 and
    // 2, and the terminator at 4 ends the loop. Data without a final terminator ends at its size.
    for (size_t pos = 0; pos < bytes.size() && bytes[pos] != '\0';) {
      size_t end = bytes.find('\0', pos);
      if (end == std::string::npos) end = bytes.size();
      if (EqualsNoCase(bytes.substr(pos, end - pos), hardwareId)) match = true;
      pos = end + 1;
    }
    if (!match) continue;
    const std::string driverKey = devstore::DriverKeyPath(id);
    HKEY key = nullptr;
    if (driverKey.empty() || RegOpenKeyEx(HKEY_LOCAL_MACHINE, driverKey.c_str(), KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
      continue;
    }
    std::string lower = hardwareId;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    LONG rc = RegSetString(key, "InfPath", inf->filename().string());
    if (rc == ERROR_SUCCESS) rc = RegSetString(key, "MatchingDeviceId", lower);
    RegCloseKey(key);
    // The flag is cleared before the restart, so whoever wakes on the restart no longer sees a
    // pending reinstall.
    if (rc == ERROR_SUCCESS && devstore::UpdateConfigFlags(id, 0, CONFIGFLAG_REINSTALL) == ERROR_SUCCESS) {
      devstore::RestartDevice(id);  // the new driver is loaded
      updated = true;
    }
  }
  if (!updated) return Fail(ERROR_NO_SUCH_DEVINST);
  SetLastError(0);
  return 1;
}

}  // namespace platform
