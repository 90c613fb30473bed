#include "common/event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/path.h"

namespace {

struct EventText {
  int32_t code;
  const char* text;
};

// Searched from the first row; the row with code 56 ends it.
const EventText kEventTexts[] = {
    {0, "Radio State      "},
    {1, "Signal Strength  "},
    {2, "GSM Registration "},
    {3, "GPRS Registration"},
    {4, "Network Operator "},
    {5, "Provider Name    "},
    {6, "Connection        : Port successfully openned"},
    {7, "Connection        : Link connected"},
    {8, "Connection        : Starting authentication"},
    {9, "Connection        : Authentication successfull"},
    {10, "Connection        : Established"},
    {11, "Connection        : Waiting"},
    {12, "Connection        : Disconnected"},
    {13, "Connection        : Starting disconnect"},
    {14, "Connection Error  : Ras Error"},
    {15, "Connection        : Prepare for Callback"},
    {16, "Connection        : Wait for callback"},
    {17, "Connection Error  : Unknown"},
    {18, "Connection Error  : Port busy"},
    {19, "Connection Error  : Carrier lost during connection"},
    {20, "Connection Error  : LCP config failed"},
    {21, "Connection Error  : PAP Authentication failed"},
    {22, "Connection Error  : IPCP failed"},
    {23, "Connection Error  : No Carrier"},
    {24, "Connection Error  : Invalid APN"},
    {25, "Connection Error  : Invalid user/password"},
    {26, "Connection Error  : Invalid profile"},
    {27, "Connection Error  : Temporary problem"},
    {28, "Connection Error  : Not authorized to access network"},
    {29, "Connection Error  : Access to network not allowed"},
    {30, "Connection Error  : SIM not valid for GPRS service"},
    {31, "Connection Error  : Roaming not allowed"},
    {32, "Connection Error  : Service not supported"},
    {33, "Connection Error  : Network problem"},
    {34, "Connection Error  : Requested service not subscribed"},
    {35, "Connection Error  : Protocol error"},
    {36, "Connection Error  : Unregistered SIM"},
    {37, "Connection Error  : Registration denied"},
    {39, "Connection        : Autoconnect"},
    {40, "Connection        : Reconnect"},
    {41, "Connection        : Bytes Transmitted"},
    {42, "Connection        : Bytes Received   "},
    {43, "User              : Open Program"},
    {44, "User              : Close Program"},
    {45, "User              : Set Radio On"},
    {46, "User              : Set Radio Off"},
    {47, "User              : Connect"},
    {48, "User              : Disconnect"},
    {49, "User              : Suspend"},
    {50, "User              : Resume"},
    {51, "User              : Exit"},
    {52, "User              : Initiate download mode"},
    {53, "Card Detection    : Inserted"},
    {54, "Card Detection    : Ejected"},
    {56, ""},
};

}  // namespace

CEventLog::CEventLog() = default;

CEventLog::~CEventLog() { Close(); }

bool CEventLog::Open(const std::string& name) {
  Close();
  path_.clear();
  open_ = 0;
  std::optional<std::filesystem::path> temp = platform::TempFolder();
  if (!temp) return false;
  std::string file = name + "_Log.txt";
  if (!platform::IsSafeName(file)) return false;  // the title must not lead out of TEMP
  path_ = *temp / file;
  // A fixed name in a shared folder: never follow a link planted there, never block on a
  // pipe, and keep what is logged to this user (a file that another user left there keeps
  // that user's owner and mode, so it is not taken).
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  // Emptied only once it is known to be this user's own file and no other name of a file:
  // a hard link planted there (to another file of this user) is refused like a symbolic one.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1 ||
      ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  ::fchmod(fd, 0600);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  open_ = 1;
  return true;
}

void CEventLog::Close() {
  if (!open_) return;
  ::close(fd_);
  fd_ = -1;
  open_ = 0;
}

void CEventLog::WriteLine(const std::string& text) {
  if (!open_) return;
  std::time_t now = std::chrono::system_clock::to_time_t(platform::GetClock().WallNow());
  std::tm local {};
  ::localtime_r(&now, &local);
  char stamp[64];
  size_t n = std::strftime(stamp, sizeof stamp, "%y/%m/%d %H:%M:%S - ", &local);
  std::string line(stamp, n);
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    line.push_back(u < 0x20 || u == 0x7F ? '?' : c);  // no text can end or forge a line
  }
  line += "\r\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t w = ::write(fd_, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // write errors are not reported
    p += w;
    left -= static_cast<size_t>(w);
  }
}

const char* CEventLog::GetEventText(int32_t code) {
  for (const EventText& row : kEventTexts) {
    if (row.code == code || row.code == LOG_END) return row.text;
  }
  return "";
}

void CEventLog::Log(int32_t code) {
  if (!open_) return;
  WriteLine(GetEventText(code));
}

void CEventLog::LogText(int32_t code, const std::string& detail) {
  if (!open_) return;
  WriteLine(std::string(GetEventText(code)) + " : " + detail);
}

void CEventLog::LogNumber(int32_t code, unsigned number) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", number);
  LogText(code, text);
}
