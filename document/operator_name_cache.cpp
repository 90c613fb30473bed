/*
 * Supplies an operator name for display when the network gives none, from names remembered under
 * SIM, network and location area. GetDisplayName is the usual way in: it asks the source, falls
 * back to Lookup, and lets Store record what the source reports. New names stay in the map until
 * Save writes them to the profile, so Save must run before the object goes away or they are lost.
 */
#include "document/operator_name_cache.h"

#include <vector>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "platform/app_profile.h"
#include "platform/trace.h"

namespace {

// A name of up to 200 bytes is returned unchanged; a longer one is cut through a buffer of 201
// bytes, the last for the terminator.
std::string BoundedName(const std::string& name) {
  if (name.size() <= kEonsMaxName) return name;
  std::vector<char> buffer(kEonsMaxName + 1);
  BoundedStrCopy(buffer.data(), name.c_str(), buffer.size());
  return buffer.data();
}

}  // namespace

COperatorNameCache::COperatorNameCache(const COperatorNameSource& source) : source_(source) {}

// The output is written only on success. With the limits of 15, 6 and 8 bytes a key is at most 29
// bytes long.
bool COperatorNameCache::Key(std::string* key) const {
  const std::string imsi = source_.GetImsi();
  const std::string mccMnc = source_.GetMccMnc();
  const std::string lac = source_.GetLac();
  if (imsi.empty() || mccMnc.empty() || lac.empty()) return false;
  if (imsi.size() > kEonsMaxImsi || mccMnc.size() > kEonsMaxMccMnc || lac.size() > kEonsMaxLac) return false;
  *key = imsi + mccMnc + lac;
  return true;
}

void COperatorNameCache::Store() {
  std::string key;
  if (!Key(&key)) return;
  const std::string name = source_.GetOperatorName();
  if (name.empty()) return;
  map_[key] = BoundedName(name);
}

std::string COperatorNameCache::Lookup() const {
  DebugTrace("LAC:%s PLMN: %s", platform::TraceEscape(source_.GetLac()).c_str(),
             platform::TraceEscape(source_.GetMccMnc()).c_str());
  std::string key;
  if (!Key(&key)) return {};
  auto it = map_.find(key);
  if (it != map_.end()) return it->second;
  // The map is searched first because it may hold a newer name than the profile, which changes
  // only in Save. The profile's text is bounded as well, since it need not have come from Store.
  return BoundedName(platform::GetProfileString(section_.c_str(), key.c_str(), ""));
}

std::string COperatorNameCache::GetDisplayName() {
  std::string name = source_.GetOperatorName();
  if (name.empty()) name = Lookup();
  // Store asks the source again and ignores an empty name, so a name that came from the cache is
  // not recorded as if the network had reported it.
  Store();
  return name;
}

void COperatorNameCache::Save() {
  for (const auto& [key, name] : map_) platform::WriteProfileString(section_.c_str(), key.c_str(), name.c_str());
}
