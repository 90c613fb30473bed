/*
 * Turns one typed command line into a change of the simulated adapter or a printed status.
 * RunWlanCommand wraps the words in a string stream, Run reads the first as the command and the
 * rest as its arguments, and AccessPoints takes over for the "ap" group. Arguments are parsed and
 * checked before WlanAdapter::Change or SetPresent is called, so a refused line leaves the adapter
 * as it was. The helpers share the stream and its read position, so the order of the reads is the
 * syntax of the command.
 */
#include "sim/wlan_commands.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/ndis.h"

namespace sim {

const char kWlanCommandHelp[] =
    "  wlan radio N              the WLAN radio state word (0 on; bits 0 and 1 off)\n"
    "  wlan assoc on|off         joined to the network or not (while the radio is on)\n"
    "  wlan ssid [TEXT]          the joined network's name\n"
    "  wlan bssid XX:XX:XX:XX:XX:XX   its access point's address\n"
    "  wlan rssi DBM             the signal, e.g. -70\n"
    "  wlan speed N              the link speed in units of 100 bit/s (110000: 11 Mbit/s)\n"
    "  wlan wep N                0 WEP enabled, 1 disabled, 2 key absent, 3 not supported\n"
    "  wlan mode N               infrastructure mode: 0 ad hoc, 1 infrastructure, 2 automatic\n"
    "  wlan packets TX RX        the packet counters (lower values: counters that restarted)\n"
    "  wlan ap clear|default     no access points, or the start's few\n"
    "  wlan ap add infra|adhoc|auto DBM [SSID]   one more (no SSID: a hidden network)\n"
    "  wlan ap series N          N infrastructure networks AP-01 ...\n"
    "  wlan list ok|zero|past-end   the BSSID list's last record: sound, length 0, or past the end\n"
    "  wlan hang N|always|off [OID]  the next N requests (for OID, hex) never complete\n"
    "  wlan maker on|off         the maker's driver (probe, radio state, set tunnel) or another\n"
    "  wlan present on|off       the adapter in the machine or taken away\n"
    "  wlan status               print the adapter's state\n";

namespace {

bool OnOff(std::istringstream& in, bool* out) {
  std::string w;
  if (!(in >> w) || (w != "on" && w != "off")) return false;
  *out = w == "on";
  return true;
}

bool ParseMac(const std::string& text, MacAddress* out) {
  unsigned b[6];
  char end = 0;
  // The trailing %c is there to catch extra text: exactly 6 conversions mean six groups and
  // nothing after them. "00:1A:7C:5D:01:02" gives 6, the same with an x behind it gives 7, and
  // five groups give 5.
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &end) != 6) {
    return false;
  }
  for (int i = 0; i < 6; ++i) (*out)[i] = static_cast<std::uint8_t>(b[i]);
  return true;
}

// The rest of the line without its first blank.
std::string Rest(std::istringstream& in) {
  // Earlier >> reads stop at the blank after their word, so that one blank is the separator and
  // any further blanks belong to the text. At the end of the line the result is empty.
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  return rest;
}

// present is passed separately because it lives in the adapter's Core, not in WlanState.
std::string Status(const WlanState& s, bool present) {
  char line[512];
  std::snprintf(line, sizeof line,
                "wlan present=%d maker=%d radio=%u assoc=%d ssid=\"%s\" bssid=%02x:%02x:%02x:%02x:%02x:%02x rssi=%d "
                "speed=%u wep=%u mode=%u tx=%u rx=%u aps=%zu scans=%d pending=%d\n",
                present ? 1 : 0, s.makerDriver ? 1 : 0, s.radioState, s.associated ? 1 : 0, s.ssid.c_str(), s.bssid[0],
                s.bssid[1], s.bssid[2], s.bssid[3], s.bssid[4], s.bssid[5], s.rssi, s.linkSpeed, s.wepStatus,
                s.infrastructureMode, s.txPackets, s.rxPackets, s.accessPoints.size(), s.scans, s.pending);
  return line;
}

bool AccessPoints(WlanAdapter& wlan, std::istringstream& in) {
  std::string what;
  in >> what;
  if (what == "clear" || what == "default") {
    wlan.Change([&](WlanState& s) { s.accessPoints = what == "clear" ? std::vector<WlanAccessPoint>{} : DefaultAccessPoints(); });
    return true;
  }
  if (what == "series") {
    int n = 0;
    if (!(in >> n) || n < 0 || n > 1000) return false;
    wlan.Change([&](WlanState& s) { s.accessPoints = AccessPointSeries(n); });
    return true;
  }
  if (what != "add") return false;
  std::string kind;
  WlanAccessPoint ap;
  // The signal comes before the name so that the rest of the line, blanks included, can be the
  // SSID.
  if (!(in >> kind >> ap.rssi)) return false;
  if (kind == "infra") {
    ap.mode = platform::kNdisModeInfrastructure;
  } else if (kind == "adhoc") {
    ap.mode = platform::kNdisModeAdHoc;
  } else if (kind == "auto") {
    ap.mode = platform::kNdisModeAutomatic;
  } else {
    return false;
  }
  ap.ssid = Rest(in);
  // The address comes from the list's size, so the size is read and the entry added under one
  // lock. With 5 entries present it ends in 00:05, with 300 in 01:2C; the fourth byte 0x5F keeps
  // it apart from AccessPointSeries, which uses 0x5E.
  wlan.Change([&](WlanState& s) {
    ap.bssid = {0x00, 0x1A, 0x7C, 0x5F, static_cast<std::uint8_t>(s.accessPoints.size() >> 8),
                static_cast<std::uint8_t>(s.accessPoints.size())};
    s.accessPoints.push_back(ap);
  });
  return true;
}

bool Run(WlanAdapter& wlan, std::istringstream& in, std::string* reply) {
  std::string word;
  in >> word;
  if (word == "radio") {
    std::uint32_t v = 0;
    if (!(in >> v)) return false;
    wlan.Change([&](WlanState& s) { s.radioState = v; });
  } else if (word == "assoc") {
    bool on = false;
    if (!OnOff(in, &on)) return false;
    wlan.Change([&](WlanState& s) { s.associated = on; });
  } else if (word == "ssid") {
    std::string ssid = Rest(in);
    wlan.Change([&](WlanState& s) { s.ssid = ssid; });
  } else if (word == "bssid") {
    std::string text;
    MacAddress mac{};
    if (!(in >> text) || !ParseMac(text, &mac)) return false;
    wlan.Change([&](WlanState& s) { s.bssid = mac; });
  } else if (word == "rssi") {
    std::int32_t v = 0;
    if (!(in >> v)) return false;
    wlan.Change([&](WlanState& s) { s.rssi = v; });
  } else if (word == "speed" || word == "wep" || word == "mode") {
    std::uint32_t v = 0;
    if (!(in >> v)) return false;
    wlan.Change([&](WlanState& s) {
      (word == "speed" ? s.linkSpeed : word == "wep" ? s.wepStatus : s.infrastructureMode) = v;
    });
  } else if (word == "packets") {
    std::uint32_t tx = 0, rx = 0;
    if (!(in >> tx >> rx)) return false;
    wlan.Change([&](WlanState& s) {
      s.txPackets = tx;
      s.rxPackets = rx;
    });
  } else if (word == "ap") {
    return AccessPoints(wlan, in);
  } else if (word == "list") {
    std::string kind;
    in >> kind;
    BssidListFault f;
    if (kind == "ok") {
      f = BssidListFault::kNone;
    } else if (kind == "zero") {
      f = BssidListFault::kZeroLength;
    } else if (kind == "past-end") {
      f = BssidListFault::kPastEnd;
    } else {
      return false;
    }
    wlan.Change([&](WlanState& s) { s.listFault = f; });
  } else if (word == "hang") {
    std::string n;
    in >> n;
    int count = 0;
    if (n == "always") {
      count = -1;
    } else if (n != "off") {
      char* end = nullptr;
      long v = std::strtol(n.c_str(), &end, 10);
      // An empty word needs its own test, since strtol leaves end at the terminator for it just as
      // for a complete number. "5x" fails on *end, and a value too big for long is clamped by
      // strtol and then fails the limit.
      if (n.empty() || *end || v < 0 || v > 1000000) return false;
      count = static_cast<int>(v);
    }
    std::uint32_t oid = 0;
    std::string oidText;
    if (in >> oidText) {
      char* end = nullptr;
      unsigned long v = std::strtoul(oidText.c_str(), &end, 16);
      // Base 16 takes FFE41445 with or without a leading 0x. The limit matters where unsigned long
      // has 64 bits, as the cast would drop the upper half.
      if (*end || v > 0xFFFFFFFFul) return false;
      oid = static_cast<std::uint32_t>(v);
    }
    // Both fields change under one lock, so no request meets the new count with the old OID. When
    // the command names no OID, hangOid goes back to 0 and the count applies to any request.
    wlan.Change([&](WlanState& s) {
      s.hangCount = count;
      s.hangOid = oid;
    });
  } else if (word == "maker") {
    bool on = false;
    if (!OnOff(in, &on)) return false;
    wlan.Change([&](WlanState& s) { s.makerDriver = on; });
  } else if (word == "present") {
    bool on = false;
    if (!OnOff(in, &on)) return false;
    // Presence goes through SetPresent, since the device store must learn of it as well as the
    // core.
    wlan.SetPresent(on);
  } else if (word == "status") {
    *reply = Status(wlan.Snapshot(), wlan.Present());
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Only "status" writes a reply of its own, so the other commands leave it empty when they succeed.
bool RunWlanCommand(WlanAdapter& wlan, const std::string& args, std::string* reply) {
  reply->clear();
  std::istringstream in(args);
  if (Run(wlan, in, reply)) return true;
  *reply = std::string("rv40sim: usage:\n") + kWlanCommandHelp;
  return false;
}

}  // namespace sim
