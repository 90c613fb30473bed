/*
 * Keeps a message folder in step with a file on disk. The constructor runs Load, which clears the
 * folder, checks or creates the file, reads it whole and has the parser hand each message back
 * through Add. path_ doubles as the validity flag: it is set only after a full read, and Save
 * refuses while it is empty.
 */
#include "document/sms_file_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/debug_trace.h"
#include "document/sms_mailbox.h"
#include "platform/atomic_file.h"

namespace {

// The mailbox holds the user's messages: a new file is the user's alone.
constexpr mode_t kMailboxMode = 0600;

// Opens the mailbox for reading and writing, creating it empty when missing; true when it
// is a regular file that this user may read and write.
bool OpenOrCreate(const std::filesystem::path& path) {
  // O_RDWR makes a directory or a file without write permission fail here, and O_NONBLOCK keeps
  // the open from waiting on a special file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, kMailboxMode);
  if (fd < 0) {
    DebugTrace("*** Unable to open mailbox %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) DebugTrace("*** Mailbox %s is not a file", path.c_str());
  return regular;
}

}  // namespace

std::filesystem::path SmsMailboxPath(const std::filesystem::path& dataFolder, std::string_view name) {
  return dataFolder / (std::string(name) + ".mbx");
}

CSmsFileFolder::CSmsFileFolder(const std::filesystem::path& path, int kind) : CSmsFolder(kind) { Load(path); }

CSmsFileFolder::~CSmsFileFolder() = default;

bool CSmsFileFolder::Load(const std::filesystem::path& path) {
  RemoveAll();
  nextLocalId_ = 0;
  path_.clear();
  if (!OpenOrCreate(path)) return false;
  std::string text;
  if (platform::ReadWholeFileResult(path, &text) != platform::ReadResult::kRead) {
    DebugTrace("*** Unable to read mailbox %s", path.c_str());
    return false;
  }
  path_ = path;
  ParseMailbox(text, *this);
  return true;
}

bool CSmsFileFolder::Save() {
  if (path_.empty()) return false;
  std::string error;
  if (!platform::WriteFileAtomic(path_, FormatMailbox(*this), kMailboxMode, &error)) {
    DebugTrace("*** Unable to save mailbox: %s", error.c_str());
    return false;
  }
  return true;
}

bool CSmsFileFolder::IsValid() const { return !path_.empty(); }

void CSmsFileFolder::Add(std::unique_ptr<CSmsMessage> message) {
  if (!message) return;
  // Ids from another folder could clash with ones given here; -1 makes the base Add number the
  // fragments afresh. With nextLocalId_ at 5, a two-part message gets 5 and 6.
  for (int i = 0; i < message->GetFragmentCount(); ++i) message->SetFragmentId(i, -1);
  CSmsFolder::Add(std::move(message));
}
