// The set-up launcher: runs the installers of its INI file one after another in the
// user's language (launch_list.h).
//
//   (no arguments)   setup.ini beside the program
//   file.ini ...     the first token of the command line (tokens are separated by
//                    blanks, tabs and line ends): the INI file, relative to the program's
//                    folder
//
// Exit code 0 when every listed installer was started and waited for; -1 (255) when one
// of them could not be, or when the program's folder is unknown.
#include <filesystem>
#include <string>
#include <vector>

#include "install/command_tokens.h"
#include "install/launcher/launch_list.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  const std::filesystem::path folder = platform::ProgramFolder();
  if (folder.empty()) return -1;

  const std::vector<std::string> tokens = CommandTokens(platform::OwnCommandLine(argc, argv));
  const std::string iniName = tokens.empty() ? std::string("setup.ini") : tokens.front();
  // The INI file is a name below the program's folder; one that would leave it names no
  // file, and so reads as a missing one.
  const std::filesystem::path ini = platform::JoinRelative(folder, iniName).value_or(std::filesystem::path());
  return RunLaunchList(ini, folder) ? 0 : -1;
}
