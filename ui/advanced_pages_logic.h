// What the advanced connection pages decide without a window: the mean-rate pairs of the
// QoS page, the speeds that the speed page offers, and how the IP and DNS pages store what
// they show.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dun/connection_profile.h"

namespace ui {

// The mean-rate combo: items 0 to 18 are the values 0 to 18, item 19 the value 31
// (best effort). A value the table lacks has no item (-1); no item stores -1.
int MeanRateIndex(uint32_t value);
uint32_t MeanRateValue(int index);

// The speeds offered for `lineType`: from the first of the operator's CSD records of that
// line type (the first record when none has it), each of 9600 ... 57600 whose bit (1 ...
// 64) is in its speed set, as {speed, bit}. No records: none.
std::vector<std::pair<int, uint32_t>> SpeedItems(const std::vector<DunConnectionProfile>& csdRecords,
                                                 uint32_t lineType);

// The line types that the speed page's radios offer: those of the operator's CSD records
// and the record's own (0 analogue, 1 V.110, 2 V.120; a record's other value counts as
// V.120).
uint32_t LineTypeRadio(uint32_t lineType);
std::vector<bool> OfferedLineTypes(const std::vector<DunConnectionProfile>& csdRecords, uint32_t recordLineType);

// OK on the IP page (`dns` false) or the DNS page: the option bit (static IP or static
// DNS) is set only when "manual" is chosen and the first address is not blank; without it
// the addresses are stored as 0.0.0.0. A blank second address is 0.0.0.0.
struct IpPageState {
  bool manual = false;
  bool firstBlank = true;
  uint8_t first[4] = {};
  bool secondBlank = true;
  uint8_t second[4] = {};
};
void StoreIpPage(DunConnectionProfile* record, bool dns, const IpPageState& state);

// The texts of the sheet's tabs: item `index` of `list`, else `fallback`.
std::string ListItemOr(const std::vector<std::string>& list, size_t index, const std::string& fallback);

}  // namespace ui
