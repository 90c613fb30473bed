/*
 * Converts between stored connection settings and what the advanced pages show. The functions keep
 * no state of their own and can be called in any order. StoreIpPage alone changes something, the
 * record it is given; the others only compute a result from their arguments.
 */
#include "ui/advanced_pages_logic.h"

#include <cstring>

namespace ui {

namespace {

constexpr int kSpeeds[] = {9600, 14400, 19200, 28800, 38400, 43200, 57600};
constexpr uint32_t kBestEffortMean = 31;
constexpr int kBestEffortIndex = 19;

}  // namespace

int MeanRateIndex(uint32_t value) {
  // Values 0 to 18 are their own index. 19 is an index but not a value, so 19 gives -1 while 31
  // gives 19.
  if (value <= 18) return static_cast<int>(value);
  if (value == kBestEffortMean) return kBestEffortIndex;
  return -1;
}

uint32_t MeanRateValue(int index) {
  if (index >= 0 && index <= 18) return static_cast<uint32_t>(index);
  if (index == kBestEffortIndex) return kBestEffortMean;
  return static_cast<uint32_t>(-1);
}

std::vector<std::pair<int, uint32_t>> SpeedItems(const std::vector<DunConnectionProfile>& csdRecords,
                                                 uint32_t lineType) {
  std::vector<std::pair<int, uint32_t>> items;
  if (csdRecords.empty()) return items;
  const DunConnectionProfile* chosen = &csdRecords.front();
  for (const DunConnectionProfile& r : csdRecords) {
    if (r.csd.lineType == lineType) {
      chosen = &r;
      break;
    }
  }
  for (size_t i = 0; i < std::size(kSpeeds); ++i) {
    // The bit follows the position in kSpeeds, so a speed set of 9 (1 + 8) offers 9600 and 28800.
    const uint32_t bit = 1u << i;
    if (chosen->csd.bitRate & bit) items.emplace_back(kSpeeds[i], bit);
  }
  return items;
}

uint32_t LineTypeRadio(uint32_t lineType) {
  return lineType == DUN_LINE_ANALOGUE || lineType == DUN_LINE_ISDN_V110 ? lineType : DUN_LINE_ISDN_V120;
}

std::vector<bool> OfferedLineTypes(const std::vector<DunConnectionProfile>& csdRecords, uint32_t recordLineType) {
  std::vector<bool> offered(3, false);
  for (const DunConnectionProfile& r : csdRecords) {
    // A record of another line type is passed over, as it would index past the three entries;
    // LineTypeRadio keeps the record's own in range.
    if (r.csd.lineType <= DUN_LINE_ISDN_V120) offered[r.csd.lineType] = true;
  }
  offered[LineTypeRadio(recordLineType)] = true;
  return offered;
}

void StoreIpPage(DunConnectionProfile* record, bool dns, const IpPageState& state) {
  const uint32_t bit = dns ? DUN_OPT_STATIC_DNS : DUN_OPT_STATIC_IP;
  const bool on = state.manual && !state.firstBlank;
  // Zeroed first, so that switching the option off also clears an address stored earlier.
  uint8_t first[4] = {};
  uint8_t second[4] = {};
  if (on) {
    record->options |= bit;
    std::memcpy(first, state.first, 4);
    if (!state.secondBlank) std::memcpy(second, state.second, 4);
  } else {
    record->options &= ~bit;
  }
  if (dns) {
    std::memcpy(record->dns, first, 4);
    std::memcpy(record->altDns, second, 4);
  } else {
    std::memcpy(record->staticIp, first, 4);
  }
}

std::string ListItemOr(const std::vector<std::string>& list, size_t index, const std::string& fallback) {
  return index < list.size() && !list[index].empty() ? list[index] : fallback;
}

}  // namespace ui
