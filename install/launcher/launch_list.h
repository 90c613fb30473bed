// The launch list: the installers named in an INI file, started one after another from
// the launcher's folder, each waited for before the next starts.
//
//   [OPTIONS]
//   CHECKERROR=Y          (the default) a failure stops the list; a value starting with
//                         n or N goes on with the next entry
//   [LAUNCHLIST]
//   FILE0="Disk 1\My Setup.exe" /s
//   FILE1=other.exe
//
// The entries are read for 0, 1, 2, ... up to the first empty or missing one. Each names
// a program relative to the launcher's folder (in double quotes when it holds blanks) and
// its arguments; the program gets those arguments, then "-x" and "-l0x<language>" (the
// language in lower-case hexadecimal, launch_language.h). A program is started with an
// argument vector, never through a shell; its own exit code is not looked at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Longest CHECKERROR value and launch entry read, in characters; longer ones are cut.
inline constexpr size_t kLaunchCheckErrorChars = 9;
inline constexpr size_t kLaunchEntryChars = 259;

// Splits an entry in place: every double quote is removed, `entry` keeps the program (the
// text up to the first blank or tab outside quotes) and `arguments` gets the text after
// that blank (empty when there is none).
void SplitLaunchCommand(std::string& entry, std::string* arguments);

// The argument vector for a split entry: the program's file below `folder`, the
// arguments split at blanks and tabs, "-x" and "-l0x<language>". nullopt when the program
// is not a relative name that stays inside `folder`.
std::optional<std::vector<std::string>> LaunchArgv(const std::filesystem::path& folder, const std::string& program,
                                                   const std::string& arguments, uint16_t language);

// Runs the list of `ini` from `folder`. True when every entry was started and waited
// for (also when there is none, or the file is missing).
bool RunLaunchList(const std::filesystem::path& ini, const std::filesystem::path& folder);
