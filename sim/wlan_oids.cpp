// The NDIS requests that the simulated WLAN adapter's driver answers: the standard OIDs,
// the maker's probe and radio state, and the set tunnel.
#include <algorithm>
#include <cstring>

#include "platform/ndis.h"
#include "platform/registry.h"
#include "sim/wlan_core.h"

#ifndef QORWW_WLAN_SET_GUARD
#error "QORWW_WLAN_SET_GUARD (the set tunnel's guard word) comes from the build"
#endif

namespace sim {
namespace {

// The first word of each tunnelled set must equal this value. WlanSetGuard() hands it out, so a
// caller can build a set that Set() accepts.
constexpr std::uint32_t kSetGuard = QORWW_WLAN_SET_GUARD;
constexpr std::uint32_t kTunnelHeader = 8;  // the guard word and the OID to set

// Lays the value out with the low byte first on any host: 0x01020304 becomes 04 03 02 01. The
// string carries its own length, so zero bytes inside it survive the copy in Give().
std::string Word(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Reads the low byte first, the reverse of Word(), and one byte at a time, so `p` needs no
// alignment. The caller must have checked that four bytes are there.
std::uint32_t ReadWord(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Either of the two low bits of radioState keeps the adapter from counting as joined: 0 and 4
// pass, while 1, 2 and 3 do not.
bool Joined(const WlanState& s) { return s.associated && (s.radioState & 3) == 0; }

WlanAnswer Fail(std::uint32_t error) { return {false, false, 0, error}; }

// Puts `answer` into the caller's buffer, or asks for a larger one.
WlanAnswer Give(const std::string& answer, void* out, std::uint32_t outSize) {
  auto size = static_cast<std::uint32_t>(answer.size());
  // Nothing is copied when the answer does not fit. The size returned is then the size needed: a
  // 4-byte answer for a 3-byte buffer gives 4 with ERROR_MORE_DATA, and so does a null buffer.
  if (size > outSize || (size && !out)) return {false, false, size, static_cast<std::uint32_t>(platform::ERROR_MORE_DATA)};
  if (size) std::memcpy(out, answer.data(), size);
  return {false, true, size, 0};
}

// A set through the tunnel: `out` holds {guard word, OID, data}. Success answers the
// header and the data taken.
WlanAnswer Set(WlanState& s, const void* out, std::uint32_t outSize, WlanRequest* log) {
  if (!out || outSize < kTunnelHeader) return Fail(static_cast<std::uint32_t>(platform::ERROR_INVALID_PARAMETER));
  const auto* b = static_cast<const std::uint8_t*>(out);
  // The guard is checked before the OID is read, so a refused set is counted but leaves setOid in
  // the log untouched.
  if (ReadWord(b) != kSetGuard) {
    ++s.refusedSets;
    return Fail(platform::ERROR_NOT_SUPPORTED);
  }
  std::uint32_t oid = ReadWord(b + 4);
  // Recorded before the switch, so the log also shows an OID that the tunnel turns down.
  log->setOid = oid;
  std::uint32_t dataSize = outSize - kTunnelHeader;
  switch (oid) {
    case kOidRadioStateSet:
      // An outSize of 11 leaves 3 bytes of data and is refused. Bytes past the first four are
      // ignored, and the answer is 8 + 4 = 12 either way.
      if (dataSize < 4) return Fail(static_cast<std::uint32_t>(platform::ERROR_INVALID_PARAMETER));
      s.radioState = ReadWord(b + kTunnelHeader);
      s.radioSets.push_back(s.radioState);
      return {false, true, kTunnelHeader + 4, 0};
    case platform::OID_802_11_BSSID_LIST_SCAN:
      ++s.scans;
      return {false, true, kTunnelHeader, 0};
    default:
      return Fail(platform::ERROR_NOT_SUPPORTED);
  }
}

WlanAnswer Query(WlanState& s, std::uint32_t oid, void* out, std::uint32_t outSize, WlanRequest* log) {
  switch (oid) {
    case platform::OID_GEN_LINK_SPEED:
      return Give(Word(s.linkSpeed), out, outSize);
    case platform::OID_GEN_VENDOR_DESCRIPTION:
      // Cut to 1023 bytes so that the text and its terminator take 1024 at most.
      return Give(s.vendorDescription.substr(0, 1023) + std::string(1, '\0'), out, outSize);
    case platform::OID_GEN_XMIT_OK:
      return Give(Word(s.txPackets), out, outSize);
    case platform::OID_GEN_RCV_OK:
      return Give(Word(s.rxPackets), out, outSize);
    case platform::OID_802_11_BSSID:
      // An adapter that is not joined fails here, while the SSID query below still succeeds with a
      // length of zero.
      if (!Joined(s)) return Fail(platform::ERROR_NOT_READY);
      return Give(std::string(s.bssid.begin(), s.bssid.end()), out, outSize);
    case platform::OID_802_11_SSID: {
      platform::NdisSsid ssid{};
      if (Joined(s)) {
        ssid.length = static_cast<std::uint32_t>(std::min(s.ssid.size(), sizeof ssid.ssid));
        std::memcpy(ssid.ssid, s.ssid.data(), ssid.length);
      }
      // The whole structure goes out whatever the name's length, so the caller needs room for all
      // of it.
      return Give(std::string(reinterpret_cast<const char*>(&ssid), sizeof ssid), out, outSize);
    }
    case platform::OID_802_11_INFRASTRUCTURE_MODE:
      return Give(Word(s.infrastructureMode), out, outSize);
    case platform::OID_802_11_WEP_STATUS:
      return Give(Word(s.wepStatus), out, outSize);
    case platform::OID_802_11_RSSI:
      // A negative strength goes out in two's complement: -70 becomes BA FF FF FF.
      return Give(Word(static_cast<std::uint32_t>(s.rssi)), out, outSize);
    case platform::OID_802_11_BSSID_LIST: {
      std::string list = BssidListBytes(s);
      // While the count is not zero the list is withheld, however large the buffer. A positive
      // count runs down to zero; a negative one stays and withholds the list each time.
      if (s.listMoreDataCount != 0) {
        if (s.listMoreDataCount > 0) --s.listMoreDataCount;
        std::uint32_t ask = s.listMoreDataSize ? s.listMoreDataSize : static_cast<std::uint32_t>(list.size());
        return {false, false, ask, static_cast<std::uint32_t>(platform::ERROR_MORE_DATA)};
      }
      return Give(list, out, outSize);
    }
    default:
      break;
  }
  // The OIDs above are answered for any driver, those below for the maker's driver alone.
  if (!s.makerDriver) return Fail(platform::ERROR_NOT_SUPPORTED);
  switch (oid) {
    case kOidMakerProbe:
      return Give(Word(kMakerProbeAnswer), out, outSize);
    case kOidRadioStateQuery:
      return Give(Word(s.radioState), out, outSize);
    case kOidSetTunnel:
      return Set(s, out, outSize, log);
    default:
      return Fail(platform::ERROR_NOT_SUPPORTED);
  }
}

void Log(WlanState& s, const WlanRequest& r) {
  // A full log loses its oldest half in one go, so the newest requests stay in order and the log
  // stays bounded.
  if (s.requests.size() >= kWlanRequestLog) s.requests.erase(s.requests.begin(), s.requests.begin() + kWlanRequestLog / 2);
  s.requests.push_back(r);
}

}  // namespace

std::uint32_t WlanSetGuard() { return kSetGuard; }

WlanAnswer AnswerNdisRequest(WlanState& s, bool present, std::uint32_t code, const void* in, std::uint32_t inSize,
                             void* out, std::uint32_t outSize) {
  // Requests turned down by these three checks are not logged and do not use up a hang.
  if (!present) return Fail(platform::ERROR_DEVICE_NOT_CONNECTED);
  if (code != platform::IOCTL_NDIS_QUERY_GLOBAL_STATS) return Fail(platform::ERROR_INVALID_FUNCTION);
  if (!in || inSize < 4) return Fail(static_cast<std::uint32_t>(platform::ERROR_INVALID_PARAMETER));
  WlanRequest log;
  log.oid = ReadWord(in);
  log.outSize = outSize;
  // A hangOid of 0 matches any request, and a negative hangCount never runs out. A hung request is
  // logged but never reaches Query(), so a tunnelled set changes nothing.
  if (s.hangCount != 0 && (s.hangOid == 0 || s.hangOid == log.oid)) {
    if (s.hangCount > 0) --s.hangCount;
    ++s.pending;
    Log(s, log);
    return {true, false, 0, platform::ERROR_IO_PENDING};
  }
  // For the set tunnel `out` carries the input, and Set() fills in log.setOid. The entry is
  // therefore stored only after Query() returns.
  WlanAnswer a = Query(s, log.oid, out, outSize, &log);
  log.ok = a.ok;
  log.error = a.error;
  Log(s, log);
  return a;
}

}  // namespace sim
