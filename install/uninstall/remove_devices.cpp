// Removing the product's devices through the driver installation manager: the device
// script is written, the device tool for the driver model run with "remove", and its
// result file read.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "install/uninstall/os_kind.h"
#include "install/uninstall/run_command.h"
#include "install/uninstall/run_state.h"
#include "install/uninstall/uninstall.h"
#include "install/windows_dir.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "platform/trace.h"

namespace {

namespace fs = std::filesystem;

// Whether the description's driver model is the one for the running system.
bool ModelMatchesSystem(ZIRADriverModel model) {
  switch (ZIRAGetOsKind()) {
    case ZIRA_OS_WIN95:
    case ZIRA_OS_WIN98:
    case ZIRA_OS_WINME:
      return model == ZIRA_DRIVER_WDM98 || model == ZIRA_DRIVER_VXD;
    case ZIRA_OS_NT5:
      return model == ZIRA_DRIVER_WDM2K;
    case ZIRA_OS_NT4:
      return model == ZIRA_DRIVER_NT4;
    default:
      return false;
  }
}

const char* ToolSuffix(ZIRADriverModel model) {
  switch (model) {
    case ZIRA_DRIVER_WDM98:
    case ZIRA_DRIVER_VXD:
      return "D9X";
    case ZIRA_DRIVER_WDM2K:
      return "D2K";
    case ZIRA_DRIVER_NT4:
      return "DNT";
    default:
      return "";
  }
}

template <class List>
int Bounded(int count, const List&) {
  constexpr int kCapacity = static_cast<int>(std::extent_v<List>);
  return count < 0 ? 0 : count > kCapacity ? kCapacity : count;
}

// The script's lines in order: the device classes by order 3, 2, 1, 0, the service, the
// friendly names, the hardware ids.
std::string ScriptText(const ZIRADescription& d) {
  std::string text;
  auto line = [&](const char* key, const char* value) { text.append(key).append(value).append("\r\n"); };
  for (int order = 3; order >= 0; --order)
    for (int i = 0; i < Bounded(d.NumDeviceClasses, d.DeviceClasses); ++i)
      if (d.DeviceClasses[i].Order == order) line("Class=", d.DeviceClasses[i].Name);
  if (d.DeviceServiceName[0] != '\0') line("ServiceName=", d.DeviceServiceName);
  for (int i = 0; i < Bounded(d.NumFriendlyNames, d.FriendlyNames); ++i) line("Desc=", d.FriendlyNames[i]);
  for (int i = 0; i < Bounded(d.NumHardwareIds, d.HardwareIds); ++i) line("HardwareID=", d.HardwareIds[i]);
  return text;
}

// Removes every entry of the folder named `name` without regard to case.
void RemoveAllCases(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (int i = 0; i < 64; ++i) {
    std::optional<fs::path> found = platform::FindEntryNoCase(folder, name);
    if (!found || !fs::remove(*found, ec)) break;
  }
}

// Creates the file anew: a file or link left at the name is removed first, and the new one
// is made exclusively, so nothing planted there is followed or read as this run's.
bool WriteFresh(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::remove(file, ec);
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == text.size();
  ok = ::close(fd) == 0 && ok;
  return ok;
}

// The result file's lines; nullopt when it cannot be read (a link is not followed).
std::optional<std::vector<std::string>> ReadLines(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > 65536) break;  // a result file is three short lines
  }
  ::close(fd);
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

// A decimal number with an optional sign and nothing else but blanks around it.
std::optional<long> Decimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 10) ++i;
  if (i == digits) return std::nullopt;
  long value = std::stol(text.substr(start, i - start));
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != text.size()) return std::nullopt;
  return value;
}

}  // namespace

int ZIRARemoveDevices(const ZIRADescription& description) {
  if (!ModelMatchesSystem(description.DriverModel) || description.Device[0] == '\0') return 0;
  const std::string prefix = ZIRAState().side->FilePrefix;

  std::string windows;
  if (GetWindowsDir(&windows) == 0) {
    ZIRAFail(ZIRA_ERR_NO_WINDOWS_DIR);
    return 2;
  }
  // The device tool finds its files without regard to case.
  const std::string scriptName = prefix + ".dms";
  const std::string resultName = prefix + ".dmr";
  const fs::path script = fs::path(windows) / scriptName;
  // A result left by an earlier run must never pass for this run's.
  std::error_code ec;
  RemoveAllCases(windows, resultName);
  RemoveAllCases(windows, scriptName);
  if (!WriteFresh(script, ScriptText(description))) {
    ZIRAFail(ZIRA_ERR_SCRIPT_CREATE);
    return 2;
  }

  const fs::path tool = platform::ProgramFolder() / (prefix + ToolSuffix(description.DriverModel));
  int exitCode = 0;
  ZIRARunResult run = ZIRARunAndWait({tool.string(), "remove"}, &exitCode);
  fs::remove(script, ec);
  if (run != ZIRA_RUN_DONE) {
    ZIRAFail(run == ZIRA_RUN_NOT_STARTED ? ZIRA_ERR_TOOL_START : ZIRA_ERR_TOOL_WAIT);
    return 4;
  }

  std::optional<fs::path> result = platform::FindEntryNoCase(windows, resultName);
  std::optional<std::vector<std::string>> lines = result ? ReadLines(*result) : std::nullopt;
  RemoveAllCases(windows, resultName);
  if (!lines) {
    ZIRAFail(ZIRA_ERR_RESULT_FILE);
    return 2;
  }
  std::optional<long> value = lines->empty() ? std::nullopt : Decimal((*lines)[0]);
  if (!value) {
    ZIRAFail(ZIRA_ERR_RESULT_LINE);
    return 2;
  }
  if (*value >= 0) return 0;

  std::string module = lines->size() > 1 && !(*lines)[1].empty() ? (*lines)[1] : "DevMgr remove";
  std::optional<long> number = lines->size() > 2 ? Decimal((*lines)[2]) : std::nullopt;
  platform::TraceWrite("ZIRA: the device tool failed with " + std::to_string(*value) + " at " +
                       platform::TraceEscape(module) + "\n");
  ZIRAFailAt(module, static_cast<int>(number.value_or(0)));
  return 4;
}
