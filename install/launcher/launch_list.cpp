#include "install/launcher/launch_list.h"

#include <cstdio>

#include "install/command_tokens.h"
#include "install/launcher/launch_language.h"
#include "platform/case_fold.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/trace.h"

namespace {

// The text cut to at most `chars` characters (never inside one).
std::string CutToChars(std::string text, size_t chars) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (count++ == chars) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// Entry n of the list. The profile rules drop a pair of double quotes around a whole
// value, which would make the entry "A B.exe" start the program "A" with the argument
// "B.exe"; here those quotes are kept, as an entry's quotes mark its program.
std::string LaunchEntry(const platform::Profile& profile, unsigned n) {
  const std::string key = "FILE" + std::to_string(n);
  std::string value = profile.GetString("LAUNCHLIST", key, "");
  if (value.empty()) return value;
  if (std::optional<std::vector<std::string>> lines = profile.GetSection("LAUNCHLIST")) {
    for (const std::string& line : *lines) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos || !platform::EqualsNoCase(std::string_view(line).substr(0, eq), key)) continue;
      const std::string_view raw = std::string_view(line).substr(eq + 1);
      if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') value = raw;
      break;
    }
  }
  return value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Starts the program and waits for it; false when either fails.
bool StartAndWait(const std::vector<std::string>& argv) {
  std::string error;
  std::optional<pid_t> pid = platform::SpawnProcess(argv, &error);
  if (!pid) {
    platform::TraceWrite("setup: " + platform::TraceEscape(error) + "\n");
    return false;
  }
  if (!platform::WaitProcess(*pid)) {
    platform::TraceWrite("setup: waiting for " + platform::TraceEscape(argv[0]) + " failed\n");
    return false;
  }
  return true;
}

}  // namespace

void SplitLaunchCommand(std::string& entry, std::string* arguments) {
  std::string program;
  arguments->clear();
  bool quoted = false;
  size_t i = 0;
  for (; i < entry.size(); ++i) {
    const char c = entry[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      program += c;
    }
  }
  if (i < entry.size()) {
    for (char c : std::string_view(entry).substr(i + 1)) {
      if (c != '"') *arguments += c;
    }
  }
  entry = std::move(program);
}

std::optional<std::vector<std::string>> LaunchArgv(const std::filesystem::path& folder, const std::string& program,
                                                   const std::string& arguments, uint16_t language) {
  std::optional<std::filesystem::path> file = platform::JoinRelative(folder, program);
  if (!file) return std::nullopt;
  std::vector<std::string> argv{file->string()};
  // No quote is left in the arguments, so the Windows rules split them at blanks and tabs.
  for (std::string& arg : CommandTokens(arguments, " \t")) argv.push_back(std::move(arg));
  char languageArg[16];
  std::snprintf(languageArg, sizeof languageArg, "-l0x%x", static_cast<unsigned>(language));
  argv.emplace_back("-x");
  argv.emplace_back(languageArg);
  return argv;
}

bool RunLaunchList(const std::filesystem::path& ini, const std::filesystem::path& folder) {
  const platform::Profile profile(ini);
  const std::string checkError =
      CutToChars(profile.GetString("OPTIONS", "CHECKERROR", "Y"), kLaunchCheckErrorChars);
  const bool goOnAfterFailure = !checkError.empty() && (checkError[0] == 'n' || checkError[0] == 'N');
  const uint16_t language = GetLaunchLanguage();

  bool failed = false;
  for (unsigned n = 0;; ++n) {
    std::string entry = CutToChars(LaunchEntry(profile, n), kLaunchEntryChars);
    if (entry.empty()) break;
    std::string arguments;
    SplitLaunchCommand(entry, &arguments);
    std::optional<std::vector<std::string>> argv = LaunchArgv(folder, entry, arguments, language);
    bool ok = false;
    if (argv) {
      ok = StartAndWait(*argv);
    } else {
      platform::TraceWrite("setup: FILE" + std::to_string(n) + " names no program inside the launcher's folder\n");
    }
    if (!ok) {
      failed = true;
      if (!goOnAfterFailure) break;
    }
  }
  return !failed;
}
