// Fuzz target: the INI profile reader and writer. The input is a profile file and then a
// section, a key and a value (separated by 0xFF bytes). Every read runs on the file; a
// write that is taken must read back as written (blanks around the value dropped, one
// pair of enclosing quotes stripped), and a write that is refused must leave the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/profile.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string ReadBack(std::string_view written) {
  std::string_view v = Trim(written);
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

std::string_view Next(std::string_view* rest) {
  size_t cut = rest->find('\xFF');
  std::string_view part = rest->substr(0, cut);
  rest->remove_prefix(cut == std::string_view::npos ? rest->size() : cut + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qorww-fuzz-profile-" + std::to_string(getpid()) + ".ini");
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view text = Next(&rest), section = Next(&rest), key = Next(&rest), value = Next(&rest);
  if (!platform::WriteFileAtomic(file, text)) return 0;

  platform::Profile ini(file);
  for (const auto& s : ini.SectionNames()) {
    for (const auto& k : ini.KeyNames(s)) (void)ini.GetInt(s, k, 0);
    (void)ini.GetSection(s);
  }
  const std::string before = [&] {
    std::string s;
    platform::ReadWholeFile(file, &s);
    return s;
  }();
  if (ini.WriteString(section, key, value)) {
    auto got = ini.Find(section, key);
    if (!got || *got != ReadBack(value)) std::abort();
  } else {
    std::string after;
    platform::ReadWholeFile(file, &after);
    if (after != before) std::abort();
  }
  (void)ini.DeleteKey(section, key);
  (void)ini.WriteSection(key, {std::string(value)});
  (void)ini.DeleteSection(section);
  return 0;
}
