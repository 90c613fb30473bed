// A stand-in installer for the launcher's tests: appends the arguments it was started
// with (argv[0] first), each ended by a NUL and the run ended by a line end, in one write
// to the file $LAUNCH_RECORD. An argument "/exit=N" makes it end with exit code N.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  std::string record;
  int code = 0;
  for (int i = 0; i < argc; ++i) {
    record.append(argv[i]).push_back('\0');
    if (std::strncmp(argv[i], "/exit=", 6) == 0) code = std::atoi(argv[i] + 6);
  }
  record.push_back('\n');
  const char* file = std::getenv("LAUNCH_RECORD");
  if (!file) return 100;
  int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 101;
  bool whole = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  ::close(fd);
  return whole ? code : 102;
}
