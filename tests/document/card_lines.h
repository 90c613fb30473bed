// What the simulated card received on one of its interfaces since the last look (the
// record is cleared), line by line without the CR: every command line, or the SIM
// toolkit's commands alone (without "AT").
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/card.h"

namespace doctest {

inline std::vector<std::string> TakeReceivedLines(sim::Card& card, std::string_view interfaceName,
                                                  bool toolkitOnly = false) {
  std::vector<std::string> out;
  std::istringstream in(card.Received(interfaceName));
  card.ClearReceived();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (toolkitOnly) {
      if (line.rfind("AT*MT", 0) == 0) out.push_back(line.substr(2));
    } else if (!line.empty()) {
      out.push_back(line);
    }
  }
  return out;
}

inline std::vector<std::string> TakeToolkitLines(sim::Card& card, std::string_view interfaceName) {
  return TakeReceivedLines(card, interfaceName, true);
}

}  // namespace doctest
