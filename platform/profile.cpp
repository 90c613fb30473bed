/*
 * Reads and edits INI files as a list of parsed lines, each of which keeps its original text.
 * Reads go through ProfileSnapshot, which loads the file once and searches the lines with
 * FindSection and FindKey. A writer checks its arguments, takes a WriteTurn, loads the file under
 * it, changes the line list and calls Save while the turn is still held. Save writes only the text
 * of each line, so the parsed name and value serve for searching and reading.
 */
#include "platform/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/path.h"
#include "platform/text_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Writers take turns, so two read-modify-write cycles never lose a change: the threads of
// this process through the mutex, processes through the lock on the file.
std::mutex g_writeMutex;

enum class Kind { kBlank, kComment, kSection, kEntry };

// ParseLine fills all the fields from one text. To change a line, replace the whole Line: a new
// value alone would not reach the file, as Save looks at text only.
struct Line {
  std::string text;  // the line as it stands in the file
  Kind kind = Kind::kBlank;
  std::string name;   // section name or key
  std::string value;  // entry value, blanks dropped, quotes kept
};

struct Parsed {
  std::vector<Line> lines;
  bool bom = false;  // the file starts with a UTF-8 byte-order mark (kept on a write)
};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

Line ParseLine(std::string text) {
  Line line;
  std::string_view t = Trim(text);
  if (t.empty()) {
    line.kind = Kind::kBlank;
  } else if (t[0] == ';') {
    line.kind = Kind::kComment;
  } else if (t[0] == '[') {
    line.kind = Kind::kSection;
    size_t close = t.find(']');
    // The name ends at the first "]", and what follows it is ignored: in "[ab]" the bracket is at
    // 3, so 2 characters are taken from index 1. Without a "]" the name is the rest of the line.
    line.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  } else {
    line.kind = Kind::kEntry;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
      line.name = std::string(t);
    } else {
      // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". A ";" after the
      // value is part of it and starts no comment.
      line.name = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Trim(t.substr(eq + 1)));
    }
  }
  // Moved last, because t is a view into text and the branches above read through it.
  line.text = std::move(text);
  return line;
}

// Reads and parses the file; a missing file is an empty one. False when the file is there
// but cannot be read (a reader then sees it as empty; a writer changes nothing).
bool Load(const std::filesystem::path& file, Parsed* p) {
  // Returning false before anything is added to p lets a writer stop instead of replacing an
  // unreadable file with a nearly empty one.
  std::string data;
  switch (ReadWholeFileResult(file, &data)) {
    case ReadResult::kMissing: return true;
    case ReadResult::kFailed: return false;
    case ReadResult::kRead: break;
  }
  std::string_view text = data;
  if (text.substr(0, kBom.size()) == kBom) {
    p->bom = true;
    text.remove_prefix(kBom.size());
  }
  for (auto& l : SplitTextLines(text)) p->lines.push_back(ParseLine(std::move(l)));
  return true;
}

Parsed Load(const std::filesystem::path& file) {
  Parsed p;
  if (!Load(file, &p)) p = Parsed{};
  return p;
}

bool Save(const std::filesystem::path& file, const Parsed& p) {
  std::string out(p.bom ? kBom : std::string_view());
  for (const auto& l : p.lines) AppendTextLine(out, l.text);
  return WriteFileAtomic(file, out);
}

bool FileMissing(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a link with no target counts as present. An error
  // other than "not found" also counts as present, and the caller goes on to lock and load.
  return fs::symlink_status(file, ec).type() == fs::file_type::not_found;
}

// Holds both turns of a writer (this process's threads, then other processes) and reads
// the file under them; false when the file cannot be locked or read.
struct WriteTurn {
  // The mutex is one for all files and not recursive, so a thread that holds a WriteTurn must not
  // start another, not even for a different file.
  explicit WriteTurn(const std::filesystem::path& file) : guard(g_writeMutex), fileLock(file) {}
  bool Load(const std::filesystem::path& file, Parsed* p) const { return fileLock.Held() && platform::Load(file, p); }
  // Members are built in the order declared and destroyed in reverse: the mutex is taken before
  // the file lock and released after it.
  std::lock_guard<std::mutex> guard;
  FileUpdateLock fileLock;
};

// [begin, end): the lines of a section after its header.
struct Range {
  size_t header;
  size_t begin;
  size_t end;
};

std::optional<Range> FindSection(const Parsed& p, std::string_view sectionText, size_t from = 0) {
  const std::string_view section = Trim(sectionText);
  for (size_t i = from; i < p.lines.size(); ++i) {
    if (p.lines[i].kind == Kind::kSection && EqualsNoCase(p.lines[i].name, section)) {
      // The range runs up to the next header of whatever name, or to the end of the file, so it
      // includes comments and the empty lines before that header.
      size_t j = i + 1;
      while (j < p.lines.size() && p.lines[j].kind != Kind::kSection) ++j;
      return Range{i, i + 1, j};
    }
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const Parsed& p, const Range& r, std::string_view keyText) {
  const std::string_view key = Trim(keyText);
  for (size_t i = r.begin; i < r.end; ++i)
    if (p.lines[i].kind == Kind::kEntry && EqualsNoCase(p.lines[i].name, key)) return i;
  return std::nullopt;
}

// One enclosing pair of double or single quotes is stripped.
std::string Unquote(const std::string& v) {
  // The length check keeps a lone quote character from being taken as both ends of a pair. Quotes
  // that differ, as in "a', stay.
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

std::string Header(std::string_view section) { return "[" + std::string(Trim(section)) + "]"; }

bool BreaksLine(std::string_view s) {
  // The explicit length 3 makes the NUL part of the set; without it the text would end before the
  // NUL.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool ValidSection(std::string_view s) {
  // A "]" in the name would end it early when the file is read back, so the section could not be
  // found again.
  return !BreaksLine(s) && s.find(']') == std::string_view::npos;
}

bool ValidKey(std::string_view k) {
  std::string_view t = Trim(k);
  // Each refused form would be read back as something else: "=" would split the key earlier, "["
  // would start a section and ";" a comment.
  return !t.empty() && !BreaksLine(k) && k.find('=') == std::string_view::npos && t[0] != '[' && t[0] != ';';
}

// The index after the last entry of the range (the header's next line when it has none).
size_t InsertPoint(const Parsed& p, const Range& r) {
  // Comments and empty lines after the last entry stay below the new key: with "a=1", an empty
  // line and a comment, the key goes right after "a=1".
  size_t at = r.begin;
  for (size_t i = r.begin; i < r.end; ++i)
    if (p.lines[i].kind == Kind::kEntry) at = i + 1;
  return at;
}

}  // namespace

struct ProfileSnapshot::Data {
  // Held through a pointer to const, so copies of a snapshot share one parsed file that no longer
  // changes.
  Parsed parsed;
};

ProfileSnapshot::ProfileSnapshot(const std::filesystem::path& file)
    : data_(std::make_shared<const Data>(Data{Load(file)})) {}

std::optional<std::string> ProfileSnapshot::Find(std::string_view section, std::string_view key) const {
  const Parsed& p = data_->parsed;
  auto r = FindSection(p, section);
  if (!r) return std::nullopt;
  auto k = FindKey(p, *r, key);
  if (!k) return std::nullopt;
  // Quotes are stripped only here, on the way out; the parsed value keeps them, and GetSection
  // returns them.
  return Unquote(p.lines[*k].value);
}

std::string ProfileSnapshot::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  if (auto v = Find(section, key)) return *v;
  return std::string(def);
}

int ProfileSnapshot::GetInt(std::string_view section, std::string_view key, int def) const {
  auto v = Find(section, key);
  if (!v) return def;
  errno = 0;
  // An empty value gives 0 and not def, and "0x10" also gives 0, as only base 10 is read. A number
  // too large for long comes back as LONG_MAX and is then clamped to INT_MAX.
  long n = std::strtol(v->c_str(), nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

std::vector<std::string> ProfileSnapshot::SectionNames() const {
  const Parsed& p = data_->parsed;
  std::vector<std::string> names;
  for (const auto& l : p.lines) {
    if (l.kind != Kind::kSection) continue;
    bool seen = false;
    // Compared without case against the names kept so far, so "[Setup]" and a later "[SETUP]" give
    // only "Setup".
    for (const auto& n : names) seen = seen || EqualsNoCase(n, l.name);
    if (!seen) names.push_back(l.name);
  }
  return names;
}

std::vector<std::string> ProfileSnapshot::KeyNames(std::string_view section) const {
  const Parsed& p = data_->parsed;
  std::vector<std::string> keys;
  if (auto r = FindSection(p, section))
    for (size_t i = r->begin; i < r->end; ++i)
      if (p.lines[i].kind == Kind::kEntry) keys.push_back(p.lines[i].name);
  return keys;
}

std::optional<std::vector<std::string>> ProfileSnapshot::GetSection(std::string_view section) const {
  const Parsed& p = data_->parsed;
  auto r = FindSection(p, section);
  if (!r) return std::nullopt;
  std::vector<std::string> out;
  for (size_t i = r->begin; i < r->end; ++i) {
    const Line& l = p.lines[i];
    if (l.kind != Kind::kEntry) continue;
    // A line without "=" comes back as the bare key, so "flag" and "flag=" stay distinct although
    // both have an empty value.
    out.push_back(l.text.find('=') == std::string::npos ? l.name : l.name + "=" + l.value);
  }
  return out;
}

std::optional<std::string> Profile::Find(std::string_view section, std::string_view key) const {
  // Each read of Profile builds a new snapshot and so reads the file again. Two calls in a row may
  // see different contents; use one ProfileSnapshot where values must agree.
  return ProfileSnapshot(file_).Find(section, key);
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  return ProfileSnapshot(file_).GetString(section, key, def);
}

int Profile::GetInt(std::string_view section, std::string_view key, int def) const {
  return ProfileSnapshot(file_).GetInt(section, key, def);
}

std::vector<std::string> Profile::SectionNames() const { return ProfileSnapshot(file_).SectionNames(); }

std::vector<std::string> Profile::KeyNames(std::string_view section) const {
  return ProfileSnapshot(file_).KeyNames(section);
}

std::optional<std::vector<std::string>> Profile::GetSection(std::string_view section) const {
  return ProfileSnapshot(file_).GetSection(section);
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (!ValidSection(section) || !ValidKey(key) || BreaksLine(value)) return false;
  WriteTurn turn(file_);
  Parsed p;
  if (!turn.Load(file_, &p)) return false;
  std::string keyText(Trim(key));
  // The value goes into the text as given, but blanks around it and one enclosing pair of quotes
  // are dropped on reading. To keep outer blanks, the caller passes the value in quotes.
  Line entry = ParseLine(keyText + "=" + std::string(value));
  auto r = FindSection(p, section);
  if (!r) {
    p.lines.push_back(ParseLine(Header(section)));
    p.lines.push_back(std::move(entry));
  } else if (auto k = FindKey(p, *r, key)) {
    p.lines[*k] = std::move(entry);
  } else {
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(InsertPoint(p, *r)), std::move(entry));
  }
  return Save(file_, p);
}

bool Profile::WriteSection(std::string_view section, const std::vector<std::string>& lines) {
  if (!ValidSection(section)) return false;
  for (const auto& l : lines) {
    std::string_view t = Trim(l);
    // A line starting with "[" would open another section in the middle of this one. Comments and
    // empty lines are accepted.
    if (BreaksLine(l) || (!t.empty() && t[0] == '[')) return false;
  }
  WriteTurn turn(file_);
  Parsed p;
  if (!turn.Load(file_, &p)) return false;
  std::vector<Line> fresh;
  for (const auto& l : lines) fresh.push_back(ParseLine(l));
  auto r = FindSection(p, section);
  if (!r) {
    p.lines.push_back(ParseLine(Header(section)));
    for (auto& l : fresh) p.lines.push_back(std::move(l));
  } else {
    // Keep the empty lines that separate this section from the next one.
    size_t end = r->end;
    while (end > r->begin && p.lines[end - 1].kind == Kind::kBlank) --end;
    auto first = p.lines.begin() + static_cast<std::ptrdiff_t>(r->begin);
    p.lines.erase(first, p.lines.begin() + static_cast<std::ptrdiff_t>(end));
    // The position is computed anew, because the erase has invalidated first.
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(r->begin), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
  }
  return Save(file_, p);
}

bool Profile::DeleteKey(std::string_view section, std::string_view key) {
  if (FileMissing(file_)) return true;
  WriteTurn turn(file_);
  Parsed p;
  if (!turn.Load(file_, &p)) return false;
  auto r = FindSection(p, section);
  if (!r) return true;
  auto k = FindKey(p, *r, key);
  if (!k) return true;
  // If the key occurs again further down in the section, that later line is the one found from now
  // on.
  p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*k));
  return Save(file_, p);
}

bool Profile::DeleteSection(std::string_view section) {
  if (FileMissing(file_)) return true;
  WriteTurn turn(file_);
  Parsed p;
  if (!turn.Load(file_, &p)) return false;
  bool changed = false;
  // The search starts over after each erase, since the indexes have shifted. Each pass removes at
  // least a header, so the loop ends.
  while (auto r = FindSection(p, section)) {
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(r->header),
                  p.lines.begin() + static_cast<std::ptrdiff_t>(r->end));
    changed = true;
  }
  // Without a match the file is not rewritten.
  return changed ? Save(file_, p) : true;
}

}  // namespace platform
