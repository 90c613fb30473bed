// Phone-book speed: importing a CSV file of 5,000 entries (and of 10,000, to see that the
// time grows linearly), then saving the PC book and loading it again.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/phone_book_file.h"
#include "platform/resources.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void WriteCsv(const std::filesystem::path& path, int entries) {
  std::ofstream out(path, std::ios::binary);
  out << "Name,Phone\r\n";
  for (int i = 0; i < entries; ++i)
    out << "\"Contact " << i << ", Office\",\"+49 (30) " << (1000000 + i) << "\"\r\n";
}

bool Run(const std::filesystem::path& dir, int entries) {
  const auto csv = dir / ("import" + std::to_string(entries) + ".csv");
  const auto book = dir / ("Phonebook" + std::to_string(entries) + ".csv");
  WriteCsv(csv, entries);
  CPhoneBookFile imported;
  auto t0 = Clock::now();
  const bool ok = imported.Import(csv.string());
  auto t1 = Clock::now();
  const bool saved = imported.Save(book.string());
  auto t2 = Clock::now();
  CPhoneBookFile reloaded(book.string());
  auto t3 = Clock::now();
  std::printf("%6d entries: import %.4f s, save %.4f s, reload %.4f s (goal: each under 0.1 s for 5000)\n", entries,
              Seconds(t0, t1), Seconds(t1, t2), Seconds(t2, t3));
  return ok && saved && imported.GetCount() == entries && reloaded.GetCount() == entries;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/qorww-bench-phonebook-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::filesystem::path dir(tmpl);
  // The number characters the import keeps are in the resource library beside the program.
  platform::ResModuleHandle library = platform::LoadResourceLibrary("qorww_RC.DLL");
  platform::SetCurrentResourceModule(library);
  const bool ok = Run(dir, 5000) && Run(dir, 10000);
  platform::SetCurrentResourceModule(nullptr);
  platform::FreeResourceLibrary(library);
  std::filesystem::remove_all(dir);
  if (!ok) std::fprintf(stderr, "phone-book benchmark: an import, save or reload failed\n");
  return ok ? 0 : 1;
}
