// INI profile files, by the Windows profile-string rules.
//
// Reading:
//   - a leading UTF-8 byte-order mark is skipped (and kept by a write);
//   - a line "[name]" starts a section (blanks around the name are ignored); "key=value"
//     lines belong to the section above them; blanks around key and value are dropped;
//     a line whose first non-blank character is ";" is a comment; a line without "="
//     inside a section is a key with an empty value; lines before the first section
//     belong to no section and are never read;
//   - sections and keys are compared without case (platform/case_fold.h) and with the
//     blanks around them dropped, in the file and in the names a caller gives, for reads
//     and writes alike; when a name occurs twice the first one wins (a key is looked up
//     only in the first section of that name);
//   - a value enclosed in one pair of double or single quotes loses that pair
//     ("\"a b\"" and "'a b'" -> "a b");
//   - LF and CR LF line ends are both accepted; a missing file reads as an empty one, and
//     so (for a reader) does a file that cannot be read.
//   The file is read again at every call, so other writers' changes are seen
//   (ProfileSnapshot reads it once for many calls).
//
// Writing:
//   - writes take turns, between threads and processes (a lock on the file, held from
//     the read to the replace); every write reads the file, changes only the lines it
//     must, and replaces the whole file atomically (platform/atomic_file.h), with CR LF
//     line ends; every other line, comments included, is kept as it was; a failed write
//     leaves the old file as it was;
//   - only a missing file is written as a new one: a file that is there but cannot be
//     read fails the write (false) and is left as it was;
//   - a key written into a missing section appends the section at the end of the file;
//     a new key goes after the last entry of its section;
//   - a section, key or value that would break the line structure (CR, LF, a section
//     name with "]", a key with "=" or starting with "[" or ";") is refused: false, and
//     nothing is written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A profile file read once: the reads of Profile (below), all from the text as it was when
// the snapshot was taken, for a caller that reads many keys at once.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const std::filesystem::path& file);

  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  int GetInt(std::string_view section, std::string_view key, int def) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  std::optional<std::vector<std::string>> GetSection(std::string_view section) const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

class Profile {
 public:
  explicit Profile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& File() const { return file_; }

  // The value of `key` in `section`, or `def` when the section or the key is missing.
  // An empty value is returned as the empty text (not the default).
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;

  // The value, or nullopt when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // The value read as a decimal integer with the C atoi rules (leading blanks, a sign and
  // the digits that follow; 0 for text that does not start with a number); `def` when
  // the key is missing.
  int GetInt(std::string_view section, std::string_view key, int def) const;

  // The section names in file order (each name once, as first written).
  std::vector<std::string> SectionNames() const;

  // The key names of the first section of that name, in file order (duplicates kept).
  std::vector<std::string> KeyNames(std::string_view section) const;

  // The entries of the section as "key=value" lines in file order, blanks around key and
  // value dropped, quotes kept, duplicates kept, comments and empty lines left out;
  // nullopt when the section is missing.
  std::optional<std::vector<std::string>> GetSection(std::string_view section) const;

  // Writes key=value into the first section of that name (the key's first line is
  // replaced; later lines with the same key are left alone).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Replaces the entries of the section (its comments and empty lines go with them) by
  // `lines`, each written verbatim as one line; creates the section when missing.
  bool WriteSection(std::string_view section, const std::vector<std::string>& lines);

  // Deletes the key's first line in the section. Missing key or section: true, no write.
  bool DeleteKey(std::string_view section, std::string_view key);

  // Deletes every section of that name with all its lines. Missing section: true, no write.
  bool DeleteSection(std::string_view section);

 private:
  std::filesystem::path file_;
};

}  // namespace platform
