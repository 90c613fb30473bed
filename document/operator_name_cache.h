// The last operator name seen for each SIM, network and location area, kept in the user's
// profile (section "EONS") across runs and offered to the status view when the network
// reports no name. A key is the IMSI, the MCC-MNC and the LAC run together; it is formed
// only when all three are present and none is longer than such codes can be, and the
// names are bounded too, so no card or network text grows the profile without limit.
#pragma once

#include <map>
#include <string>

// What the cache reads of the document.
class COperatorNameSource {
 public:
  virtual ~COperatorNameSource() = default;
  virtual std::string GetImsi() const = 0;
  virtual std::string GetMccMnc() const = 0;
  virtual std::string GetLac() const = 0;
  virtual std::string GetOperatorName() const = 0;
};

// Longest parts of a key and longest name kept (bytes of UTF-8; a name is cut at a
// character boundary).
inline constexpr size_t kEonsMaxImsi = 15;
inline constexpr size_t kEonsMaxMccMnc = 6;
inline constexpr size_t kEonsMaxLac = 8;
inline constexpr size_t kEonsMaxName = 200;

class COperatorNameCache {
 public:
  explicit COperatorNameCache(const COperatorNameSource& source);
  virtual ~COperatorNameCache() = default;

  // With a key and a non-empty operator name: the name becomes the key's entry.
  void Store();
  // The key's entry of this run, else the profile's value; empty without a key.
  std::string Lookup() const;
  // The network's own name when it has one, else the cached name; then Store.
  std::string GetDisplayName();
  // Writes every entry of this run to the profile.
  void Save();

 private:
  // False when a part is empty or too long.
  bool Key(std::string* key) const;

  const COperatorNameSource& source_;
  const std::string section_ = "EONS";
  std::map<std::string, std::string> map_;
};
