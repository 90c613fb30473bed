// The lines of the resource library's layout texts (dialog templates, menus, accelerator
// tables): statements of words and double-quoted texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TemplateToken {
  std::string text;
  bool quoted = false;
};

// One statement: its tokens and its line number (from 1).
struct TemplateLine {
  int number = 0;
  std::vector<TemplateToken> tokens;
};

// Splits the text into statements: blank lines and lines starting with "#" are skipped, a
// CR before the line end is dropped, words end at blanks or tabs, a text runs from one
// double quote to the next ("" inside stands for one quote; "\t", "\n" and "\\" for a tab,
// a new line and a backslash). False, with "line N: ..." in
// `error`, for an unterminated text.
bool SplitTemplateLines(std::string_view text, std::vector<TemplateLine>* lines, std::string* error);

// A decimal number (a leading "-" allowed), or a hexadecimal one with "0x"; false for
// anything else or a value outside the int range.
bool ParseTemplateInt(const TemplateToken& token, int* value);

// "line N: what".
std::string TemplateError(int line, const std::string& what);

// The text of layout resource `id` of `kind` (platform::ResKind: dialog, menu or
// accelerator) from the current resource module, then the program's table. False, with
// "no <what> <id>" in `error` when given, when no module has it.
bool FindTemplateText(uint32_t kind, uint32_t id, const char* what, std::string_view* out, std::string* error);

}  // namespace ui
