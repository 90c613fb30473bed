/*
 * Sorts the program's arguments into flags and plain parameters, in order, and records them in the
 * object's own fields.
 */
#include "ui/gui_command_line.h"

#include <strings.h>

void CGuiCommandLineInfo::ParseParam(const std::string& text, bool isFlag, bool isLast) {
  (void)isLast;
  if (isFlag) {
    if (strcasecmp(text.c_str(), "demo") == 0) demo = 1;
    else if (strcasecmp(text.c_str(), "startup") == 0) startup = 1;
    else if (strcasecmp(text.c_str(), "NoPromptForCard") == 0) NoPromptForCard = 1;
    // Recognised flags are kept here too, spelled as they were typed.
    flags.push_back(text);
  } else if (fileName.empty()) {
    fileName = text;
  }
}

void CGuiCommandLineInfo::Parse(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is a flag with empty text.
    const bool isFlag = !a.empty() && (a[0] == '-' || a[0] == '/');
    ParseParam(isFlag ? a.substr(1) : a, isFlag, i + 1 == args.size());
  }
}
