/*
 * Moves one set of traffic counters between memory and a section of the user's profile. Reset
 * changes only the memory, so the cleared counters last only once Save has run.
 */
#include "document/usage_record.h"

#include <chrono>

#include "platform/app_profile.h"
#include "platform/clock.h"

int32_t UsageTimeNow() {
  const auto since = platform::GetClock().WallNow().time_since_epoch();
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

void CUsageRecord::SetName(const std::string& name) { section_ = "Usage\\" + name; }

void CUsageRecord::Reset() {
  Tx = Rx = Duration = 0;
  LastReset = UsageTimeNow();
}

void CUsageRecord::Load() {
  if (section_.empty()) return;
  const char* s = section_.c_str();
  Tx = platform::GetProfileInt(s, "Tx", 0);
  Rx = platform::GetProfileInt(s, "Rx", 0);
  Duration = platform::GetProfileInt(s, "Duration", 0);
  LastReset = static_cast<int32_t>(platform::GetProfileInt(s, "LastReset", UsageTimeNow()));
}

void CUsageRecord::Save() const {
  if (section_.empty()) return;
  const char* s = section_.c_str();
  // The cast keeps the 32 bits: a counter of 3000000000 goes out as -1294967296, which converted
  // back to unsigned is 3000000000 again.
  platform::WriteProfileInt(s, "Tx", static_cast<int>(Tx));
  platform::WriteProfileInt(s, "Rx", static_cast<int>(Rx));
  platform::WriteProfileInt(s, "Duration", static_cast<int>(Duration));
  platform::WriteProfileInt(s, "LastReset", LastReset);
}
