// The manager's command line: the standard parameters plus its three flags.
#pragma once

#include <string>
#include <vector>

class CGuiCommandLineInfo {
 public:
  // One parameter: `text` without its leading "-" or "/" when `isFlag`. The flags "demo",
  // "startup" and "NoPromptForCard" are compared without case; every parameter is also
  // kept as the standard parser would keep it.
  void ParseParam(const std::string& text, bool isFlag, bool isLast);
  // The program's arguments after its name, one ParseParam each.
  void Parse(const std::vector<std::string>& args);

  int demo = 0;
  int startup = 0;
  int NoPromptForCard = 0;
  // The standard parser's share: the flags it saw and the first plain parameter (a file).
  std::vector<std::string> flags;
  std::string fileName;
};
