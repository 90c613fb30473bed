/*
 * Turns Windows-style paths, names and patterns into Linux paths. ResolveWindowsPath picks a root
 * folder from the start of the text and hands the remaining components to AppendMatched, which
 * looks them up without case through FindEntryNoCase and so returns the spelling found on disk.
 * FindMatchingFiles resolves the folder part the same way and then matches the folder's entries;
 * JoinName and JoinRelative accept only plain names below a given folder. Lookups read the disk
 * afresh, and a path that is returned need not exist.
 */
#include "platform/path.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/folders.h"

namespace platform {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// A HOME that is set but empty counts as unset; the account's own folder comes next, then "/".
fs::path HomeFolder() {
  const char* home = NonEmptyEnv("HOME");
  if (!home) {
    if (passwd* pw = getpwuid(geteuid())) home = pw->pw_dir;
  }
  return fs::path(home ? home : "/");
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Runs of separators count as one and empty parts vanish, so "a//b/" gives a and b. The parts are
// views into `text`, which must outlive them.
std::vector<std::string_view> SplitComponents(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i > start) parts.push_back(text.substr(start, i - start));
  }
  return parts;
}

// Appends the components to `root`, matching each against what exists; ".." may not
// step above `root`.
std::optional<fs::path> AppendMatched(fs::path root, const std::vector<std::string_view>& parts) {
  std::vector<fs::path> stack;  // the resolved components below root
  // True while the components so far name something found on disk. Once one is missing, those
  // after it are taken as spelled, without a lookup, until a ".." leads back to a folder that
  // exists.
  bool exists = true;
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (stack.empty()) return std::nullopt;
      stack.pop_back();
      // After stepping up, the folder exists again when it was matched.
      fs::path cur = root;
      for (const auto& p : stack) cur /= p;
      std::error_code ec;
      exists = fs::is_directory(cur, ec);
      continue;
    }
    if (exists) {
      fs::path cur = root;
      for (const auto& p : stack) cur /= p;
      if (auto found = FindEntryNoCase(cur, part)) {
        stack.push_back(found->filename());
        continue;
      }
      exists = false;
    }
    stack.emplace_back(std::string(part));
  }
  for (const auto& p : stack) root /= p;
  return root;
}

// Matches a pattern against a name, both already folded (FoldCase).
bool MatchFrom(std::string_view p, std::string_view n) {
  // Iterative matcher with one back-tracking point for the last "*".
  size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      // One character: a whole UTF-8 sequence.
      ++ni;
      while (ni < n.size() && (static_cast<unsigned char>(n[ni]) & 0xC0) == 0x80) ++ni;
    } else if (pi < p.size() && p[pi] == n[ni]) {
      ++pi;
      ++ni;
    } else if (starP != std::string_view::npos) {
      // Mismatch after a star: let the star take one more byte and retry. With "a*bc" against
      // "abbc" the first b matches, c fails on the second b, and the retry from there matches bc.
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

std::optional<fs::path> FolderPath(FolderId id) {
  switch (id) {
    case FolderId::kProgram: return ProgramFolder();
    case FolderId::kRoot: return RootFolder();
    case FolderId::kWindows: return WindowsFolder();
    case FolderId::kSystem: return WindowsFolder() / "system32";
    case FolderId::kInf: return WindowsFolder() / "Inf";
    case FolderId::kDriveC: return RootFolder() / "drive_c";
    case FolderId::kTemp: return TempFolder();
    case FolderId::kAppData: return AppDataFolder();
    case FolderId::kDesktop:
      if (const char* d = NonEmptyEnv("XDG_DESKTOP_DIR")) return fs::path(d);
      return HomeFolder() / "Desktop";
    case FolderId::kStartMenuUser: return AppDataFolder() / "applications";
    case FolderId::kStartMenuAllUsers: return WindowsFolder() / "Start Menu";
  }
  return std::nullopt;
}

std::optional<fs::path> FindEntryNoCase(const fs::path& folder, std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::error_code ec;
  fs::path exact = folder / std::string(name);
  // symlink_status does not follow links, so a link whose target is gone still counts as an entry.
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  std::optional<std::string> best;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Of several names that differ only in case the smallest in byte order wins, whatever order
    // the folder lists them in: "readme" finds "README" before "Readme".
    if (EqualsNoCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

std::optional<fs::path> ResolveWindowsPath(std::string_view text, const fs::path& base) {
  if (text.empty()) return std::nullopt;
  // A system call would end the path at the NUL and so reach another file than the text names.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path root;
  std::string_view rest = text;
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    if (Lower(text[0]) != 'c') return std::nullopt;
    root = RootFolder() / "drive_c";
    // The rest is split into components later, so "C:dir" and "C:\dir" both lead to dir in
    // drive_c; there is no current folder per drive.
    rest = text.substr(2);
  } else if (StartsWithNoCase(text, "%WIN_DIR%")) {
    root = WindowsFolder();
    rest = text.substr(9);
  } else if (StartsWithNoCase(text, "%WIN_SYS_DIR%")) {
    root = WindowsFolder() / "system32";
    rest = text.substr(13);
  } else if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]) && text[0] == '\\') {
    return std::nullopt;  // \\server\share
  } else if (IsSeparator(text[0])) {
    root = "/";
  } else {
    std::error_code ec;
    root = base.empty() ? fs::current_path(ec) : base;
  }
  // A ".." cannot climb above the chosen root: "C:\..\x" gives nullopt, while "C:\a\..\x" leads to
  // x in drive_c.
  return AppendMatched(root, SplitComponents(rest));
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool WildcardMatch(std::string_view patternText, std::string_view nameText) {
  const std::string pattern = FoldCase(patternText), name = FoldCase(nameText);
  if (MatchFrom(pattern, name)) return true;
  // "x.*" also names "x" when "x" has no dot.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string::npos)
    return MatchFrom(std::string_view(pattern).substr(0, pattern.size() - 2), name);
  return false;
}

std::vector<fs::path> FindMatchingFiles(std::string_view pattern, const fs::path& base, bool includeFolders) {
  std::vector<fs::path> out;
  size_t cut = pattern.find_last_of("\\/");
  // The separator stays with the folder part. For "\*.txt" that leaves "\", which resolves to "/",
  // rather than an empty text, which would mean the base folder.
  std::string_view folderText = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  std::string_view last = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (last.empty()) return out;
  std::optional<fs::path> folder;
  if (folderText.empty()) {
    std::error_code ec;
    folder = base.empty() ? fs::current_path(ec) : base;
  } else {
    folder = ResolveWindowsPath(folderText, base);
  }
  if (!folder) return out;
  std::error_code ec;
  auto accept = [&](const fs::path& p) {
    std::error_code e;
    // The status is that of a link itself, so a link to a folder is accepted even when folders are
    // not wanted.
    return includeFolders || !fs::is_directory(fs::symlink_status(p, e));
  };
  if (!HasWildcards(last)) {
    if (auto found = FindEntryNoCase(*folder, last); found && accept(*found)) out.push_back(*found);
    return out;
  }
  fs::directory_iterator it(*folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (WildcardMatch(last, it->path().filename().string()) && accept(it->path())) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Refuses what would make a name more than one plain component: separators, a colon, "." and "..",
// and also control characters. Bytes from 0x80 up pass, so UTF-8 names are accepted.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::optional<fs::path> JoinName(const fs::path& folder, std::string_view name) {
  if (!IsSafeName(name)) return std::nullopt;
  if (auto found = FindEntryNoCase(folder, name)) return found;
  // Nothing matches, so the name is used as spelled, as a file about to be created needs.
  return folder / std::string(name);
}

std::optional<fs::path> JoinRelative(const fs::path& folder, std::string_view relative) {
  if (relative.empty() || IsSeparator(relative[0])) return std::nullopt;
  std::vector<std::string_view> parts = SplitComponents(relative);
  if (parts.empty()) return std::nullopt;
  // Checked before any lookup: AppendMatched would take "." and "..", but here they are refused,
  // so "a\..\b" gives nullopt.
  for (std::string_view part : parts)
    if (!IsSafeName(part)) return std::nullopt;
  return AppendMatched(folder, parts);
}

}  // namespace platform
