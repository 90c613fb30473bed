// qorww_resgen: turns a resource source file into a C++ file holding the module's data
// (platform/resources_module.h). The source format is described in ui/res/qorww_RC.txt.
//
//   qorww_resgen --library|--program SOURCE OUTPUT.cpp DEPFILE
//
// --library defines qorww_resource_module() (exported by a resource library);
// --program defines qorww_program_resource_module() (a program's own table).
// Errors name the source line and make the build fail.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources_module.h"

namespace fs = std::filesystem;

namespace {

// Everything Parse gathers for Generate. The maps keep their entries sorted, so the generated
// tables are ordered by id, and blobs by kind first, whatever the order in the source.
struct Source {
  std::map<uint32_t, std::string> strings;
  std::map<std::pair<uint32_t, uint32_t>, std::string> blobs;  // (kind, id) -> bytes
  // Set by the [version] line itself, even when no key follows; the default words are filled in
  // either way.
  bool hasVersion = false;
  uint32_t version[QORWW_RES_VERSION_WORDS] = {};
  std::vector<fs::path> inputs;  // files the output depends on
};

struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const fs::path& file, int line, const std::string& what) {
  std::ostringstream s;
  s << file.string() << ":" << line << ": " << what;
  throw Failure{s.str()};
}

// Accepts decimal or 0x hexadecimal digits and nothing else: no sign, no spaces, no empty text. A
// leading zero does not mean octal, so "010" is ten. On failure *out is left alone.
bool ParseNumber(const std::string& text, uint32_t max, uint32_t* out) {
  if (text.empty()) return false;
  int base = 10;
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  uint64_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    value = value * base + d;
    // Checked after every digit, so the value never exceeds 32 bits before the next multiplication
    // and the 64-bit sum cannot wrap, however long the text.
    if (value > max) return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

// \n, \t, \\ and \xHH; any other backslash stands for itself (so "Quillon\Kallivo" is kept).
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    char n = text[i + 1];
    uint32_t hex;
    if (n == 'n') {
      out += '\n';
      ++i;
    } else if (n == 't') {
      out += '\t';
      ++i;
    } else if (n == '\\') {
      out += '\\';
      ++i;
    } else if (n == 'x' && i + 3 < text.size() && ParseNumber("0x" + text.substr(i + 2, 2), 0xFF, &hex)) {
      out += static_cast<char>(hex);
      // With the loop's own step this passes all four characters: "\x41" gives one "A".
      i += 3;
    } else {
      // Only the backslash is copied; the character after it is handled on the next turn. An
      // incomplete \x ends up here too.
      out += c;
    }
  }
  return out;
}

// Checks the byte pattern: the lead byte gives the length and the rest must be continuation bytes.
// For C3 A9, C3 >> 5 is 6, so two bytes are expected, and A9 & C0 is 80, which fits. A sequence
// cut off by the end of the string is refused.
bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Parse uses this table both to accept a section name and to find its kind, so a name added here
// needs nothing more there.
const std::map<std::string, uint32_t>& BlobSections() {
  static const std::map<std::string, uint32_t> sections = {
      {"rcdata", QORWW_RES_RCDATA}, {"bitmap", QORWW_RES_BITMAP}, {"icon", QORWW_RES_ICON},
      {"cursor", QORWW_RES_CURSOR}, {"dialog", QORWW_RES_DIALOG}, {"menu", QORWW_RES_MENU},
      {"accelerator", QORWW_RES_ACCELERATOR}};
  return sections;
}

// Words 0 and 1 have no key and keep the values set in Parse; the other keys overwrite the
// defaults.
void ParseVersion(Source& src, const std::string& key, const std::string& value, const fs::path& file, int line) {
  auto four = [&](uint32_t* ms, uint32_t* ls) {
    std::string v = value;
    std::replace(v.begin(), v.end(), ',', '.');
    uint32_t part[4];
    std::istringstream in(v);
    std::string item;
    int n = 0;
    while (std::getline(in, item, '.')) {
      // The count is tested first, so a fifth number fails before it could be written past part.
      if (n == 4 || !ParseNumber(item, 0xFFFF, &part[n])) Fail(file, line, "bad version number \"" + value + "\"");
      ++n;
    }
    if (n != 4) Fail(file, line, "a version has four numbers: \"" + value + "\"");
    *ms = part[0] << 16 | part[1];
    *ls = part[2] << 16 | part[3];
  };
  auto word = [&](int index) {
    if (!ParseNumber(value, 0xFFFFFFFFu, &src.version[index])) Fail(file, line, "bad number \"" + value + "\"");
  };
  if (key == "FileVersion") four(&src.version[2], &src.version[3]);
  else if (key == "ProductVersion") four(&src.version[4], &src.version[5]);
  else if (key == "FileFlagsMask") word(6);
  else if (key == "FileFlags") word(7);
  else if (key == "FileOS") word(8);
  else if (key == "FileType") word(9);
  else if (key == "FileSubtype") word(10);
  else if (key == "FileDateMS") word(11);
  else if (key == "FileDateLS") word(12);
  else Fail(file, line, "unknown version key \"" + key + "\"");
}

Source Parse(const fs::path& file, bool library) {
  Source src;
  src.inputs.push_back(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, 0, "cannot read the file");
  // Version defaults: signature, structure version 1.0, flags mask, OS (32-bit NT), type.
  src.version[0] = 0xFEEF04BDu;
  src.version[1] = 0x00010000u;
  src.version[6] = 0x3F;
  src.version[8] = 0x00040004u;
  src.version[9] = library ? 2 : 1;

  std::string section;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    // The file is read in binary mode, so the carriage return of a CRLF line is still there.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A comment needs its # in the first column; after a blank it would be read as an entry.
    if (text.empty() || text[0] == '#' || text.find_first_not_of(" \t") == std::string::npos) continue;
    if (text[0] == '[') {
      size_t close = text.find(']');
      if (close == std::string::npos || text.find_first_not_of(" \t", close + 1) != std::string::npos) {
        Fail(file, line, "bad section line");
      }
      // A section may be opened again later; its entries join the earlier ones.
      section = text.substr(1, close - 1);
      if (section != "strings" && section != "version" && !BlobSections().count(section)) {
        Fail(file, line, "unknown section [" + section + "]");
      }
      if (section == "version") src.hasVersion = true;
      continue;
    }
    if (section.empty()) Fail(file, line, "entry before the first section");
    // An indented line has its separator at position 0 and so an empty key, which is then refused
    // as an id or a version key.
    size_t sep = text.find_first_of(" \t");
    if (sep == std::string::npos) Fail(file, line, "no value after \"" + text + "\"");
    std::string key = text.substr(0, sep);
    std::string value = text.substr(sep + 1);  // exactly one separator; the rest as it stands
    if (section == "version") {
      ParseVersion(src, key, value, file, line);
      continue;
    }
    uint32_t id;
    if (!ParseNumber(key, 0xFFFF, &id)) Fail(file, line, "bad id \"" + key + "\" (0 to 65535)");
    if (section == "strings") {
      std::string s = Unescape(value);
      // Tested after unescaping, so bytes written as \xHH must form valid UTF-8 as well.
      if (!ValidUtf8(s)) Fail(file, line, "string is not UTF-8");
      // emplace does not replace an entry, so a repeated id is caught even across two [strings]
      // sections.
      if (!src.strings.emplace(id, s).second) Fail(file, line, "duplicate string id " + key);
      continue;
    }
    uint32_t kind = BlobSections().at(section);
    // A relative path starts from the source file's directory, not from the one the tool is run
    // in. The value is not trimmed: a trailing blank counts as part of the name.
    fs::path data = fs::path(value).is_absolute() ? fs::path(value) : file.parent_path() / value;
    std::ifstream blob(data, std::ios::binary);
    if (!blob) Fail(file, line, "cannot read " + data.string());
    std::string bytes((std::istreambuf_iterator<char>(blob)), std::istreambuf_iterator<char>());
    // The key includes the kind, so a bitmap and an icon may share an id.
    if (!src.blobs.emplace(std::pair(kind, id), std::move(bytes)).second) {
      Fail(file, line, "duplicate " + section + " id " + key);
    }
    // Recorded for the dependency file, so that a changed blob runs the tool again.
    src.inputs.push_back(data);
  }
  return src;
}

// The question mark is escaped as well, which keeps trigraphs from forming in the generated
// source.
std::string CString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      // Always three octal digits, the most an octal escape can take, so a digit after it stays
      // separate: byte 1 followed by "2" becomes \0012.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string Generate(const Source& src, const fs::path& source, bool library) {
  std::ostringstream o;
  o << "// Generated by qorww_resgen from " << source.filename().string() << "; edit that file instead.\n"
    << "#include \"platform/resources_module.h\"\n\nnamespace {\n\n";
  int n = 0;
  for (const auto& [key, bytes] : src.blobs) {
    o << "const unsigned char kBlob" << n++ << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i % 16 == 0) o << "\n   ";
      // Going through unsigned char keeps a byte such as FF at 255 where char is signed.
      o << " " << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ",";
    }
    o << "0};\n";  // never empty; the size below excludes it
  }
  // C++ has no empty arrays, so an empty table is left out and the module gets a null pointer with
  // count 0.
  if (!src.strings.empty()) {
    o << "\nconst QorwwResString kStrings[] = {\n";
    for (const auto& [id, text] : src.strings) {
      // The explicit length lets a string contain zero bytes.
      o << "    {" << id << "u, " << text.size() << "u, " << CString(text) << "},\n";
    }
    o << "};\n";
  }
  if (!src.blobs.empty()) {
    o << "\nconst QorwwResBlob kBlobs[] = {\n";
    // Numbering restarts and the map is walked in the same order as above, so each entry names its
    // own kBlob array.
    n = 0;
    for (const auto& [key, bytes] : src.blobs) {
      o << "    {" << key.first << "u, " << key.second << "u, " << bytes.size() << "u, kBlob" << n++ << "},\n";
    }
    o << "};\n";
  }
  o << "\nconst QorwwResModule kModule = {\n    QORWW_RES_MAGIC, QORWW_RES_ABI,\n    " << src.strings.size() << "u, "
    << (src.strings.empty() ? "nullptr" : "kStrings") << ",\n    " << src.blobs.size() << "u, "
    << (src.blobs.empty() ? "nullptr" : "kBlobs") << ",\n    " << (src.hasVersion ? 1 : 0) << "u, {";
  for (int i = 0; i < QORWW_RES_VERSION_WORDS; ++i) o << (i ? ", " : "") << src.version[i] << "u";
  o << "}};\n\n}  // namespace\n\n";
  if (library) {
    // The table itself is local to the generated file; this function is the way to it. Default
    // visibility keeps it exported even if the library is built with hidden symbols.
    o << "extern \"C\" __attribute__((visibility(\"default\"))) const QorwwResModule* qorww_resource_module(void) {\n";
  } else {
    o << "extern \"C\" const QorwwResModule* qorww_program_resource_module(void) {\n";
  }
  o << "  return &kModule;\n}\n";
  return o.str();
}

std::string DepPath(const fs::path& p) {
  std::string out;
  for (char c : p.string()) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Writes only when the content changed, so an unchanged table does not rebuild its users.
bool WriteIfChanged(const fs::path& path, const std::string& content) {
  std::ifstream old(path, std::ios::binary);
  if (old) {
    std::string current((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (current == content) return true;
  }
  // The new content goes to a neighbouring file and replaces the target by renaming, so a failed
  // write leaves the old file in place.
  fs::path tmp = path;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(content.data(), static_cast<std::streamsize>(content.size()))) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::string(argv[1]) != "--library" && std::string(argv[1]) != "--program")) {
    std::cerr << "usage: qorww_resgen --library|--program SOURCE OUTPUT.cpp DEPFILE\n";
    return 2;
  }
  const bool library = std::string(argv[1]) == "--library";
  const fs::path source = fs::absolute(argv[2]);
  const fs::path output = fs::absolute(argv[3]);
  const fs::path depfile = fs::absolute(argv[4]);
  try {
    Source src = Parse(source, library);
    // One make rule: the output depends on the source and every blob file, all as absolute paths.
    std::string deps = DepPath(output) + ":";
    for (const auto& p : src.inputs) deps += " " + DepPath(fs::absolute(p));
    deps += "\n";
    // Parsing and generating are finished before anything is written, so a bad source leaves both
    // files untouched. If the output fails, the dependency file is not attempted.
    if (!WriteIfChanged(output, Generate(src, source, library)) || !WriteIfChanged(depfile, deps)) {
      std::cerr << "qorww_resgen: cannot write " << output.string() << "\n";
      return 1;
    }
  } catch (const Failure& f) {
    std::cerr << f.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "qorww_resgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
