/*
 * Turns a Shortcut into the text of a desktop entry and back. An Exec value carries two layers:
 * each argument is first quoted, then the joined line gets the string escapes of the entry format.
 * Reading undoes them in the opposite order, escapes first, then quotes, and drops field codes
 * last. WriteShortcut checks the texts before it builds the entry, and both directions map the
 * path through ShortcutFilePath, so a caller may keep using the ".lnk" name.
 */
#include "platform/shell/shortcut.h"

#include <charconv>

#include "platform/atomic_file.h"
#include "platform/path.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// An argument holding one of these is put in quotes. The percent sign is not among them, because
// QuoteArgument doubles it instead.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool HasExtension(const fs::path& path, std::string_view ext) {
  return EqualsNoCase(path.extension().string(), ext);
}

// A control character other than tab, CR and LF (allowed == true) or any (false).
bool HasControl(std::string_view text, bool breaksAllowed) {
  // Unsigned, since the bytes of UTF-8 text from 0x80 up could otherwise be negative and count as
  // below 0x20.
  for (unsigned char c : text) {
    if (breaksAllowed && (c == '\t' || c == '\n' || c == '\r')) continue;
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The escapes of a string value: backslash, line breaks, tab, a leading blank.
std::string EscapeString(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Only a blank at the very start needs the escape: ReadShortcut strips plain blanks after
      // "=", so two blanks and "a" are written as "\s a".
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeString(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps its backslash, so "\$" in an Exec line still reaches the quote
      // rules of ParseDesktopExec.
      default: out += '\\', out += c;
    }
  }
  return out;
}

std::string QuoteArgument(std::string_view arg) {
  std::string text;
  for (char c : arg) text += c == '%' ? std::string("%%") : std::string(1, c);
  // An empty argument must be written as "", or it would vanish between the blanks of the line.
  if (!arg.empty() && text.find_first_of(kReserved) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    // The argument a$b becomes "a\$b" here, and "a\\$b" in the file once EscapeString has doubled
    // the backslash.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Field codes: "%%" is "%", the others expand to nothing here (no files, no icon).
std::optional<std::string> DropFieldCodes(const std::string& arg, bool* whole) {
  std::string out;
  *whole = false;
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] != '%') {
      out += arg[i];
      continue;
    }
    // A percent sign at the very end has no code letter; the whole command is then refused.
    if (i + 1 >= arg.size()) return std::nullopt;
    if (arg[i + 1] == '%') out += '%';
    ++i;
  }
  *whole = out.empty() && !arg.empty();
  return out;
}

}  // namespace

fs::path ShortcutFilePath(const fs::path& path) {
  if (!HasExtension(path, ".lnk")) return path;
  fs::path p = path;
  return p.replace_extension(".desktop");
}

fs::path WindowsShortcutPath(const fs::path& path) {
  if (!HasExtension(path, ".desktop")) return path;
  fs::path p = path;
  return p.replace_extension(".lnk");
}

std::string DesktopExecValue(const std::vector<std::string>& command) {
  std::string value;
  for (const auto& arg : command) {
    // QuoteArgument returns at least two quotes for an empty argument, so an empty value can only
    // mean that this is the first one.
    if (!value.empty()) value += ' ';
    value += QuoteArgument(arg);
  }
  return EscapeString(value);
}

// Splits at blanks outside quotes. The result is nullopt for an unclosed quote, text directly
// after a closing quote, a lone "%" at the end of an argument, or a missing or empty program.
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view value) {
  std::string text = UnescapeString(value);
  std::vector<std::string> args;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::string arg;
    bool quotedArg = false;
    if (text[i] == '"') {
      quotedArg = true;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Inside quotes a backslash is removed only before these four characters; before any other
        // it is part of the argument.
        if (c == '\\' && i < text.size() && std::string_view("\"`$\\").find(text[i]) != std::string_view::npos)
          c = text[i++];
        arg += c;
      }
      if (!closed || (i < text.size() && text[i] != ' ')) return std::nullopt;
    } else {
      while (i < text.size() && text[i] != ' ') arg += text[i++];
    }
    bool whole = false;
    auto expanded = DropFieldCodes(arg, &whole);
    if (!expanded) return std::nullopt;
    // An argument made only of field codes, such as %U, disappears, while a quoted one stays as an
    // empty argument. "--file=%f" is kept as "--file=".
    if (!whole || quotedArg) args.push_back(*expanded);
  }
  if (args.empty() || args[0].empty()) return std::nullopt;
  return args;
}

bool WriteShortcut(const fs::path& path, const Shortcut& s, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (s.name.empty() || HasControl(s.name, false)) return fail("a shortcut needs a name of plain text");
  if (s.command.empty() || s.command[0].empty()) return fail("a shortcut needs a program");
  if (s.command[0].find('=') != std::string::npos) return fail("a program name cannot hold \"=\"");
  // Tabs and line breaks may pass in arguments because EscapeString writes them as two-character
  // escapes, so Exec stays on one line.
  for (const auto& arg : s.command)
    if (HasControl(arg, true) || arg.find('\0') != std::string::npos)
      return fail("a shortcut's argument holds a control character");
  if (HasControl(s.icon, false) || HasControl(s.workingFolder, false))
    return fail("a shortcut's icon or folder holds a control character");

  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapeString(s.name) + "\n";
  text += "Exec=" + DesktopExecValue(s.command) + "\n";
  if (!s.icon.empty()) text += "Icon=" + EscapeString(s.icon) + "\n";
  if (!s.workingFolder.empty()) text += "Path=" + EscapeString(s.workingFolder) + "\n";
  if (s.iconIndex != 0) text += "X-Qorww-IconIndex=" + std::to_string(s.iconIndex) + "\n";
  return WriteFileAtomic(ShortcutFilePath(path), text, 0644, error);
}

std::optional<Shortcut> ReadShortcut(const fs::path& path) {
  std::string text;
  if (!ReadWholeFile(ShortcutFilePath(path), &text)) return std::nullopt;
  Shortcut s;
  bool inEntry = false, sawEntry = false, application = false, hasExec = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Only the first [Desktop Entry] group counts. Any other header switches reading off, so the
      // Name or Exec of an action group cannot replace the main one.
      inEntry = line == "[Desktop Entry]" && !sawEntry;
      sawEntry = sawEntry || inEntry;
      continue;
    }
    if (!inEntry) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    // Blanks are stripped before the escapes are undone; the other way round, a leading "\s" would
    // be lost.
    size_t lead = value.find_first_not_of(' ');
    value = lead == std::string::npos ? std::string() : value.substr(lead);
    if (key == "Type") {
      application = value == "Application";
    } else if (key == "Name") {
      s.name = UnescapeString(value);
    } else if (key == "Exec") {
      auto command = ParseDesktopExec(value);
      // One malformed Exec fails the whole read instead of giving a shortcut with a partial
      // command.
      if (!command) return std::nullopt;
      s.command = std::move(*command);
      hasExec = true;
    } else if (key == "Icon") {
      s.icon = UnescapeString(value);
    } else if (key == "Path") {
      s.workingFolder = UnescapeString(value);
    } else if (key == "X-Qorww-IconIndex") {
      // Text that is no number leaves iconIndex as it was, 0 by default.
      std::from_chars(value.data(), value.data() + value.size(), s.iconIndex);
    }
  }
  // Name is not required here, unlike in WriteShortcut, so the result's name can be empty.
  if (!application || !hasExec) return std::nullopt;
  return s;
}

}  // namespace platform
