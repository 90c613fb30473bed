// Registry speed: value writes and reads per second through CRegistryKey, and the time to
// load a 50-value profile section (as the preferences do at start-up).
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/registry_key.h"
#include "platform/app_profile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

int main() {
  char tmpl[] = "/tmp/qorww-bench-registry-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::filesystem::path dir(tmpl);
  // Both variables have to be set before the first key is opened below; they point into the
  // temporary folder that is removed at the end.
  setenv("QORWW_ROOT", (dir / "root").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);

  using namespace platform;
  const int kWrites = 2000;
  const int kReads = 20000;
  {
    CRegistryKey key(HKEY_CURRENT_USER, "Software\\Bench\\Values", KEY_ALL_ACCESS, false);
    auto t0 = Clock::now();
    for (int i = 0; i < kWrites; ++i) {
      std::string name = "v" + std::to_string(i);
      key.SetString(name.c_str(), "some value text");
    }
    // Taken while the key is still open, so whatever its destructor does is not part of the write
    // figure.
    auto t1 = Clock::now();
    std::printf("CRegistryKey::SetString: %d writes, %.0f writes/s\n", kWrites, kWrites / Seconds(t0, t1));

    t0 = Clock::now();
    size_t total = 0;
    for (int i = 0; i < kReads; ++i) {
      // The modulo keeps to names written above: 20,000 reads visit each of the 2,000 values ten
      // times. With 15 characters a value, the printed total is 300,000 bytes when every read
      // succeeds.
      std::string name = "v" + std::to_string(i % kWrites);
      total += key.GetString(name.c_str(), "").size();
    }
    t1 = Clock::now();
    std::printf("CRegistryKey::GetString: %d reads, %.0f reads/s (%zu bytes)\n", kReads, kReads / Seconds(t0, t1),
                total);

    // This untimed pass asks for each name with its own number as the default, the timed one with
    // 0. The printed sum shows which came back: 200 rounds of 0 to 99 make 990,000 if the first
    // defaults were kept as values, 0 if not.
    for (int i = 0; i < 100; ++i) key.GetDword(("d" + std::to_string(i)).c_str(), static_cast<DWORD>(i));
    t0 = Clock::now();
    DWORD sum = 0;
    for (int i = 0; i < kReads; ++i) sum += key.GetDword(("d" + std::to_string(i % 100)).c_str(), 0);
    t1 = Clock::now();
    std::printf("CRegistryKey::GetDword: %d reads, %.0f reads/s (sum %u)\n", kReads, kReads / Seconds(t0, t1), sum);
  }

  // A 50-value section: 40 numbers and 10 texts, read one call per value.
  SetProfileRegistryKey("Bench", "Product");
  for (int i = 0; i < 40; ++i) WriteProfileInt("Settings", ("Int" + std::to_string(i)).c_str(), i);
  for (int i = 0; i < 10; ++i) WriteProfileString("Settings", ("Text" + std::to_string(i)).c_str(), "text value");
  std::vector<double> times;
  for (int round = 0; round < 200; ++round) {
    auto t0 = Clock::now();
    unsigned sum = 0;
    size_t len = 0;
    for (int i = 0; i < 40; ++i) sum += GetProfileInt("Settings", ("Int" + std::to_string(i)).c_str(), 0);
    for (int i = 0; i < 10; ++i) len += GetProfileString("Settings", ("Text" + std::to_string(i)).c_str(), "").size();
    auto t1 = Clock::now();
    // 0 + 1 + ... + 39 is 780, and ten texts of 10 characters make 100. The defaults 0 and "" add
    // nothing, so a missing text or a missing number other than Int0 shows up here.
    if (sum != 780 || len != 100) {
      std::printf("wrong section contents\n");
      return 1;
    }
    times.push_back(Seconds(t0, t1) * 1000.0);
  }
  // Sorting puts the worst load last; with 200 loads the median printed is element 100, the upper
  // of the middle two.
  std::sort(times.begin(), times.end());
  std::printf("50-value section through the profile: median %.3f ms, worst %.3f ms (200 loads)\n",
              times[times.size() / 2], times.back());

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
