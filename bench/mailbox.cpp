// bench_mailbox: loading and saving mailbox files of 1,000, 10,000 and 50,000 messages, a
// third of them of three parts. For each size it prints the best of a few loads and saves
// (a save includes the sync of the file), the cost per message, and at the end the ratio
// of the 50,000 figures to the 10,000 ones (5 when the cost is linear in the count).
// Goal: 50,000 messages load in under 0.5 s.
//
// usage: bench_mailbox [ROUNDS]   (default 3; the best round counts)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "document/sms_file_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Every third message has three parts; the others one. Bodies of 60 to 160 characters,
// some with line breaks and separator-like lines.
void Fill(CSmsFolder& folder, int count) {
  for (int i = 0; i < count; ++i) {
    auto m = std::make_unique<CSmsMessage>();
    m->SetSender("+49151" + std::to_string(1000000 + i));
    m->SetServiceCenterNum("+491710760000");
    m->SetTime({1 + i % 28, 1 + i % 12, 26, i % 24, i % 60, (i * 7) % 60, 0});
    const bool multi = i % 3 == 0;
    const int parts = multi ? 3 : 1;
    m->SetConcatRefNum(multi ? i % 256 : -1);
    m->SetExpectedFragments(parts);
    for (int p = 0; p < parts; ++p) {
      const int f = m->AddFragment();
      m->SetFragmentSeqNum(f, p + 1);
      std::string body = "Message " + std::to_string(i) + " part " + std::to_string(p + 1) + ": ";
      body += std::string(40 + (i * 13) % 100, 'a' + i % 26);
      if (i % 5 == 0) body += "\r\nFrom the office\r\nsee you";
      m->SetFragmentText(f, body);
      m->SetFragmentStatus(f, i % 4 == 0 ? kSmsStatusUnread : kSmsStatusRead);
    }
    folder.Add(std::move(m));
  }
}

struct Figures {
  double load = 1e9, save = 1e9;
};

Figures Measure(const std::filesystem::path& dir, int count, int rounds) {
  const auto path = dir / ("Saved" + std::to_string(count) + ".mbx");
  std::filesystem::remove(path);
  Figures best;
  {
    CSmsFileFolder folder(path, kSmsFolderReceived);
    Fill(folder, count);
    for (int r = 0; r < rounds; ++r) {
      const auto t0 = Clock::now();
      if (!folder.Save()) {
        std::fprintf(stderr, "cannot save %s\n", path.c_str());
        std::exit(1);
      }
      best.save = std::min(best.save, Seconds(t0));
    }
  }
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    CSmsFileFolder folder(path, kSmsFolderReceived);
    const double t = Seconds(t0);
    if (folder.GetCount() != count) {
      std::fprintf(stderr, "loaded %d messages of %d\n", folder.GetCount(), count);
      std::exit(1);
    }
    best.load = std::min(best.load, t);
  }
  std::printf("%6d messages (%5.1f MB): load %8.2f ms (%5.2f us a message), save %8.2f ms (%5.2f us a message)\n",
              count, static_cast<double>(std::filesystem::file_size(path)) / 1e6, best.load * 1e3,
              best.load * 1e6 / count, best.save * 1e3, best.save * 1e6 / count);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench-mailbox-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path dir = tmpl;

  Measure(dir, 1000, rounds);
  const Figures ten = Measure(dir, 10000, rounds);
  const Figures fifty = Measure(dir, 50000, rounds);
  std::printf("50,000 / 10,000: load %.2f, save %.2f (5 when linear)\n", fifty.load / ten.load, fifty.save / ten.save);
  std::printf("goal: 50,000 messages load in under 0.5 s: %s (%.3f s)\n", fifty.load < 0.5 ? "met" : "NOT met",
              fifty.load);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
