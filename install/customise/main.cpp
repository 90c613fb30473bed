// The registry customisation tool: applies sections of an INI file to the registry.
//
//   (no arguments)         section "Registry" of the default INI file beside the program
//   file.ini [section...]  the sections, lower-cased, of file.ini beside the program, in
//                          order; with no section nothing is applied
//
// Exit code 0, also when a section is missing; 1 when the program's folder is unknown or
// the INI file does not open (the run stops there).
#include <cctype>
#include <string>
#include <vector>

#include "install/command_tokens.h"
#include "install/customise/homol_build.h"
#include "install/customise/homol_ini.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = platform::ProgramFolder();
  if (folder.empty()) return 1;

  std::vector<std::string> tokens = CommandTokens(platform::OwnCommandLine(argc, argv));
  std::string iniName = kHomolDefaultIni;
  std::vector<std::string> sections{kHomolDefaultSection};
  if (!tokens.empty()) {
    iniName = tokens.front();
    sections.clear();
    for (size_t i = 1; i < tokens.size(); ++i) sections.push_back(Lower(tokens[i]));
  }
  // The INI file is always a name below the program's folder; one that would leave it
  // names no file, and so does not open.
  const std::filesystem::path ini = platform::JoinRelative(folder, iniName).value_or(std::filesystem::path());

  for (const std::string& section : sections) {
    if (!HomolApplySection(ini, section)) return 1;
  }
  return 0;
}
