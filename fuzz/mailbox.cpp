// Fuzz target: loading a mailbox file. The input is the file; it is loaded as a mailbox of
// received or of outgoing messages (by its size), and its messages are written and read
// again: the second reading must give the same messages, and the text written from them
// must not change when written again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/sms_file_folder.h"
#include "document/sms_mailbox.h"
#include "tests/document/sms_folder_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = [] {
    ::setenv("TZ", "UTC0", 1);  // no daylight saving: every date reads back as written
    ::tzset();
    auto dir = std::filesystem::temp_directory_path() / ("qorww-fuzz-mailbox-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / "Saved.mbx";
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const int kind = size % 2 ? kSmsFolderOutgoing : kSmsFolderReceived;

  CSmsFileFolder loaded(file, kind);
  if (!loaded.IsValid()) std::abort();
  const std::string written = FormatMailbox(loaded);
  CSmsFolder again(kind);
  ParseMailbox(written, again);
  if (smstest::Dump(again) != smstest::Dump(loaded)) {
    std::fprintf(stderr, "first load:\n%s\nafter a save and a load:\n%s\n", smstest::Dump(loaded).c_str(),
                 smstest::Dump(again).c_str());
    std::abort();
  }
  if (FormatMailbox(again) != written) std::abort();
  return 0;
}
