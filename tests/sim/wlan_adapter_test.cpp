// The simulated WLAN adapter through the real platform/device: found in the device store
// as the shipped configuration names it, every OID in its layout, the more-data protocol,
// the set tunnel and its guard word, malformed BSSID lists, and a request that never
// completes, timed out on the manual clock and cancelled.
#include "sim/wlan_adapter.h"

#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/last_error.h"
#include "platform/ndis.h"
#include "platform/profile.h"
#include "platform/setupapi/device_store.h"
#include "platform/sync.h"
#include "platform/trace.h"
#include "sim/card_devices.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;

// `bytes` is filled on failure too, because the more-data tests read the needed size from it.
// `data` stays empty and `error` holds the last error in that case.
struct Reply {
  bool ok = false;
  uint32_t bytes = 0;
  uint32_t error = 0;
  std::string data;  // the first `bytes` bytes of the buffer on success
};

// Sends the OID as a 4-byte input and offers exactly `size` bytes for the answer. The buffer
// starts as 0xEE, so a byte the driver reports but did not write shows up in `data` instead of
// passing for a zero.
Reply Query(Device& d, uint32_t oid, uint32_t size) {
  Reply r;
  std::string buffer(size, '\xEE');
  // Clears the last error first, so a failure that sets none reads as 0 and not as the error of an
  // earlier call.
  SetLastError(0);
  r.ok = d.IoControl(IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, buffer.data(), size, &r.bytes);
  r.error = r.ok ? 0 : GetLastError();
  // Cut to the reported length only on success: after ERROR_MORE_DATA `bytes` is the size needed,
  // which is larger than the buffer.
  if (r.ok) r.data = buffer.substr(0, r.bytes);
  return r;
}

// Builds the 4 bytes low byte first, whatever the host's byte order. 540000 is 0x00083D60 and
// gives 60 3D 08 00.
std::string Word(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// The reverse of Word, taking the highest byte first. at() throws when the answer is too short, so
// a short reply fails the test instead of being read past its end, and the uint8_t cast keeps a
// byte such as 0xB9 from being sign-extended over the others.
uint32_t ReadWord(const std::string& s, size_t at = 0) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s.at(at + i));
  return v;
}

// A set as the manager sends it: the tunnel OID with {guard, OID, data} as its buffer.
Reply Set(Device& d, uint32_t oid, const std::string& data, uint32_t guard = sim::WlanSetGuard()) {
  // The guard lies at byte 0, the OID at 4 and the data from 8, so a 4-byte value makes a 12-byte
  // buffer and an empty one makes 8. The same IOCTL as a query carries it, with the real OID
  // inside the buffer.
  std::string buffer = Word(guard) + Word(oid) + data;
  uint32_t tunnel = sim::kOidSetTunnel;
  Reply r;
  SetLastError(0);
  r.ok = d.IoControl(IOCTL_NDIS_QUERY_GLOBAL_STATS, &tunnel, 4, buffer.data(), static_cast<uint32_t>(buffer.size()),
                     &r.bytes);
  r.error = r.ok ? 0 : GetLastError();
  return r;
}

// Gives each test a temporary registry, an adapter registered in it and one open handle. A fatal
// assertion in SetUp keeps the test body from running, so the tests use Dev() without checking for
// null.
class WlanAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(wlan_.Result(), ERROR_SUCCESS);
    dev_ = OpenDevice(sim::WlanAdapter::DevicePath());
    ASSERT_TRUE(dev_);
  }
  Device& Dev() { return *dev_; }

  // The order of these members matters. The registry home must exist before the adapter's
  // constructor registers there, and destruction runs backwards: the handle goes first, then the
  // adapter, then the registry.
  regtest::TempRegistryHome home_;
  sim::WlanAdapter wlan_;
  std::unique_ptr<Device> dev_;
};

std::string Driver(const std::string& instanceId, const char* name) {
  HKEY key = nullptr;
  std::string path = devstore::DriverKeyPath(instanceId);
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  std::string text;
  DWORD number = 0;
  // Tries the string form first and falls back to a DWORD, written in decimal: a DWORD of 0x84
  // comes back as "132".
  if (RegGetString(key, name, &text) != ERROR_SUCCESS) {
    text = RegGetDword(key, name, &number) == ERROR_SUCCESS ? std::to_string(number) : "<none>";
  }
  RegCloseKey(key);
  return text;
}

// The cast to unsigned char is needed because std::tolower is undefined for a negative char.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The adapter search over the present Net devices with the shipped WlanName and WlanDeviceId
// finds the WLAN adapter, not the card's own network adapter.
TEST_F(WlanAdapterTest, TheShippedConfigurationFindsItAmongTheNetDevices) {
  // Adds the card's devices to the same store, so the search has a network adapter that it must
  // pass over.
  sim::Card card;
  sim::CardDevices cardDevices(card);
  Profile ini(std::string(QORWW_SOURCE_DIR) + "/ui/res/modems.ini");
  // The second section of the file. at() throws if there are fewer than two.
  std::string section = ini.SectionNames().at(1);
  // Neither text may be empty. find() locates an empty text in any string, so an empty name would
  // let every description through and the filter would prove nothing.
  std::string name = ini.GetString(section, "WlanName", "");
  std::string ids = ini.GetString(section, "WlanDeviceId", "");
  ASSERT_FALSE(name.empty());
  ASSERT_FALSE(ids.empty());

  std::vector<std::string> found;
  for (const std::string& id : devstore::ListInstances(GUID_DEVCLASS_NET, true)) {
    if (Driver(id, "DriverDesc").find(name) == std::string::npos) continue;
    // Only the device's side is lowered. The identifiers from the configuration are compared as
    // written, so they match when they are in lower case.
    std::string matching = Lower(Driver(id, "MatchingDeviceId"));
    bool supported = false;
    // Splits the list at its commas. std::min turns "no further comma" into the end of the text,
    // so the last entry is handled too: "a,bc" gives "a" with `at` going to 2, then "bc" with `at`
    // going to 5, past the size of 4, which ends the loop.
    for (size_t at = 0; at <= ids.size();) {
      size_t comma = std::min(ids.find(',', at), ids.size());
      std::string one = ids.substr(at, comma - at);
      // An empty entry, as from a trailing comma, is skipped because it would match every device.
      if (!one.empty() && matching.find(one) != std::string::npos) supported = true;
      at = comma + 1;
    }
    if (supported) found.push_back(id);
  }
  // Exactly one device may match. This is fatal on failure because the checks below index
  // found[0].
  ASSERT_EQ(found, (std::vector<std::string>{sim::kWlanInstanceId}));

  EXPECT_EQ(Driver(found[0], "Characteristics"), "132");
  std::string guid = Driver(found[0], "NetCfgInstanceId");
  EXPECT_EQ(guid, sim::kWlanInstanceGuid);
  EXPECT_EQ(Driver(found[0], "RadioState"), "0");
  HKEY params = nullptr;
  std::string path = devstore::DriverKeyPath(found[0]) + "\\Ndi\\params\\RadioState";
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ, &params), ERROR_SUCCESS);
  std::string radio;
  // The empty name asks for the key's default value.
  EXPECT_EQ(RegGetString(params, "", &radio), ERROR_SUCCESS);
  EXPECT_EQ(radio, "0");
  RegCloseKey(params);
  // The driver opens by "\\.\" and the instance text, once more beside the open handle.
  EXPECT_TRUE(OpenDevice("\\\\.\\" + guid));
}

// What the manager wrote stays when the adapter registers again (a new start).
TEST_F(WlanAdapterTest, ARegistrationKeepsTheRadioValuesTheManagerWrote) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath(sim::kWlanInstanceId).c_str(), KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  // Writes a value other than the "0" a first registration leaves, so that an overwrite by the
  // second adapter would show.
  ASSERT_EQ(RegSetString(key, "RadioState", "1"), ERROR_SUCCESS);
  RegCloseKey(key);
  // Registers over the same instance while the fixture's adapter is still alive.
  sim::WlanAdapter again;
  EXPECT_EQ(again.Result(), ERROR_SUCCESS);
  EXPECT_EQ(Driver(sim::kWlanInstanceId, "RadioState"), "1");
}

TEST_F(WlanAdapterTest, EachOidAnswersItsLayout) {
  // The values are picked to expose layout mistakes: four different bytes show the byte order of a
  // counter, 0xFFFFFFF0 has its high bit set, and the signal strength is negative.
  wlan_.Change([](sim::WlanState& s) {
    s.ssid = "Cafe";
    s.bssid = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    s.rssi = -71;
    s.linkSpeed = 540000;
    s.wepStatus = kNdisWepDisabled;
    s.txPackets = 0x01020304;
    s.rxPackets = 0xFFFFFFF0;
    s.infrastructureMode = kNdisModeAdHoc;
    s.vendorDescription = "Quillon WLAN";
  });
  // The SSID answer has a fixed size of 36 bytes: a 4-byte length, then 32 bytes of name padded
  // with zeros. "Cafe" takes 4 of them and leaves 28.
  std::string ssid = Word(4) + "Cafe" + std::string(28, '\0');
  struct Case {
    uint32_t oid;
    // Expected bytes in full. An answer that contains a zero byte needs an explicit length or an
    // appended '\0', since a plain literal would end at the first zero.
    std::string answer;
  } cases[] = {
      {OID_GEN_LINK_SPEED, Word(540000)},
      {OID_GEN_VENDOR_DESCRIPTION, std::string("Quillon WLAN") + '\0'},
      {OID_GEN_XMIT_OK, "\x04\x03\x02\x01"},
      {OID_GEN_RCV_OK, Word(0xFFFFFFF0)},
      {OID_802_11_BSSID, std::string("\x00\x11\x22\x33\x44\x55", 6)},
      {OID_802_11_SSID, ssid},
      {OID_802_11_INFRASTRUCTURE_MODE, Word(kNdisModeAdHoc)},
      {OID_802_11_WEP_STATUS, Word(kNdisWepDisabled)},
      {OID_802_11_RSSI, "\xB9\xFF\xFF\xFF"},  // -71
      {sim::kOidMakerProbe, Word(sim::kMakerProbeAnswer)},
      {sim::kOidRadioStateQuery, Word(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.oid));
    // 1024 bytes is more than any of these answers needs, so the size check below proves that
    // `bytes` comes from the answer and not from the buffer.
    Reply r = Query(Dev(), c.oid, 1024);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes, c.answer.size());
    EXPECT_EQ(r.data, c.answer);
  }
  // A counter that restarts lower answers the lower value.
  wlan_.Change([](sim::WlanState& s) { s.txPackets = 7; });
  // A buffer of exactly the answer's size is enough.
  EXPECT_EQ(Query(Dev(), OID_GEN_XMIT_OK, 4).data, Word(7));
}

TEST_F(WlanAdapterTest, ABufferTooSmallGetsMoreDataWithTheSizeThenTheAnswerAtThatSize) {
  // Half of a 4-byte answer. The call fails, yet `bytes` carries the full size needed, which is
  // what lets a caller ask again.
  Reply small = Query(Dev(), OID_802_11_RSSI, 2);
  EXPECT_FALSE(small.ok);
  EXPECT_EQ(small.error, static_cast<uint32_t>(ERROR_MORE_DATA));
  EXPECT_EQ(small.bytes, 4u);

  // 80 networks, two with an empty SSID, one ad hoc and one automatic.
  std::vector<sim::WlanAccessPoint> aps = sim::AccessPointSeries(80);
  aps[3].ssid.clear();
  aps[70].ssid.clear();
  aps[5].mode = kNdisModeAdHoc;
  aps[6].mode = kNdisModeAutomatic;
  aps[7].ssid = std::string(40, 'x');  // longer than a record holds
  // The state takes a copy, and `aps` stays here for comparison with the records that come back.
  wlan_.Change([&](sim::WlanState& s) { s.accessPoints = aps; });

  // A 4-byte count followed by 80 records of one fixed size, with no gap between them.
  const uint32_t needed = 4 + 80 * sizeof(NdisWlanBssid);
  Reply first = Query(Dev(), OID_802_11_BSSID_LIST, 1024);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.error, static_cast<uint32_t>(ERROR_MORE_DATA));
  EXPECT_EQ(first.bytes, needed);

  // The second step of the protocol: the size reported by the failed call is used as it is and
  // must be accepted.
  Reply list = Query(Dev(), OID_802_11_BSSID_LIST, first.bytes);
  ASSERT_TRUE(list.ok) << list.error;
  ASSERT_EQ(list.bytes, needed);
  EXPECT_EQ(ReadWord(list.data), 80u);
  // Copies record `i` out of the text, since a pointer cast into a character buffer would not
  // guarantee the struct's alignment. Records start after the 4-byte count.
  auto record = [&](int i) {
    NdisWlanBssid r;
    std::memcpy(&r, list.data.data() + 4 + i * sizeof r, sizeof r);
    return r;
  };
  NdisWlanBssid r0 = record(0);
  EXPECT_EQ(r0.length, sizeof(NdisWlanBssid));
  // The name is taken by its length field and not up to a terminator, because a 32-byte name fills
  // the field and leaves no room for one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r0.ssid.ssid), r0.ssid.length), "AP-01");
  EXPECT_EQ(r0.infrastructureMode, kNdisModeInfrastructure);
  EXPECT_EQ(std::memcmp(r0.macAddress, aps[0].bssid.data(), 6), 0);
  EXPECT_EQ(r0.rssi, aps[0].rssi);
  EXPECT_EQ(record(3).ssid.length, 0u);
  EXPECT_EQ(record(3).ssid.ssid[0], 0);
  EXPECT_EQ(record(5).infrastructureMode, kNdisModeAdHoc);
  EXPECT_EQ(record(6).infrastructureMode, kNdisModeAutomatic);
  // The name of 40 characters is cut to the 32 that the field holds.
  EXPECT_EQ(record(7).ssid.length, 32u);
  EXPECT_EQ(record(79).length, sizeof(NdisWlanBssid));
  // The infrastructure-mode field sits at byte 92 of each record.
  EXPECT_EQ(ReadWord(list.data, 4 + 5 * sizeof(NdisWlanBssid) + 92), kNdisModeAdHoc);

  // An empty list is a count of 0; so is the list while the radio is off.
  wlan_.Change([](sim::WlanState& s) { s.accessPoints.clear(); });
  // Compares the whole answer, so it also shows that nothing follows the count.
  EXPECT_EQ(Query(Dev(), OID_802_11_BSSID_LIST, 1024).data, Word(0));
}

TEST_F(WlanAdapterTest, AMalformedListHasItsLastRecordZeroLongOrRunningPastTheEnd) {
  wlan_.Change([](sim::WlanState& s) {
    s.accessPoints = sim::AccessPointSeries(3);
    s.listFault = sim::BssidListFault::kZeroLength;
  });
  Reply zero = Query(Dev(), OID_802_11_BSSID_LIST, 4096);
  ASSERT_TRUE(zero.ok);
  // The fault changes neither the success of the call nor its size, so a caller gets no warning
  // from either. One that advances by a record's length would stay on the same record when it
  // reads 0.
  EXPECT_EQ(zero.bytes, 4 + 3 * sizeof(NdisWlanBssid));
  // The length is the first field of a record, so it is read at the record's start. The second
  // record is still intact.
  EXPECT_EQ(ReadWord(zero.data, 4 + sizeof(NdisWlanBssid)), sizeof(NdisWlanBssid));
  EXPECT_EQ(ReadWord(zero.data, 4 + 2 * sizeof(NdisWlanBssid)), 0u);

  // Only the fault changes, and the three access points set above remain.
  wlan_.Change([](sim::WlanState& s) { s.listFault = sim::BssidListFault::kPastEnd; });
  Reply past = Query(Dev(), OID_802_11_BSSID_LIST, 4096);
  ASSERT_TRUE(past.ok);
  uint32_t lastAt = 4 + 2 * sizeof(NdisWlanBssid);
  // Start plus claimed length lies beyond the bytes returned, so a reader that trusts the field
  // would leave the answer.
  EXPECT_GT(lastAt + ReadWord(past.data, lastAt), past.bytes);
}

TEST_F(WlanAdapterTest, ErrorsForUnknownRequestsAndAnotherMakersDriver) {
  // One row per reason for refusal: an OID that is not answered, two that cannot be queried
  // directly, an input one byte short of an OID, and an unknown control code.
  struct Case {
    uint32_t code;
    uint32_t inSize;
    uint32_t oid;
    uint32_t error;
  } cases[] = {
      {IOCTL_NDIS_QUERY_GLOBAL_STATS, 4, 0x00010199, ERROR_NOT_SUPPORTED},
      {IOCTL_NDIS_QUERY_GLOBAL_STATS, 4, sim::kOidRadioStateSet, ERROR_NOT_SUPPORTED},  // sets go through the tunnel
      {IOCTL_NDIS_QUERY_GLOBAL_STATS, 4, OID_802_11_BSSID_LIST_SCAN, ERROR_NOT_SUPPORTED},
      {IOCTL_NDIS_QUERY_GLOBAL_STATS, 3, OID_GEN_LINK_SPEED, static_cast<uint32_t>(ERROR_INVALID_PARAMETER)},
      {0x00170006, 4, OID_GEN_LINK_SPEED, ERROR_INVALID_FUNCTION},
  };
  for (const Case& c : cases) {
    char out[64];
    // Starts at 99 so that the check for 0 below proves that a failed call resets the count.
    uint32_t bytes = 99;
    EXPECT_FALSE(Dev().IoControl(c.code, &c.oid, c.inSize, out, sizeof out, &bytes)) << c.oid;
    EXPECT_EQ(GetLastError(), c.error) << c.oid;
    EXPECT_EQ(bytes, 0u);
  }

  // Plays the driver of another maker: the private OIDs, the tunnel included, become unsupported
  // while the standard ones go on answering.
  wlan_.Change([](sim::WlanState& s) { s.makerDriver = false; });
  for (uint32_t oid : {sim::kOidMakerProbe, sim::kOidRadioStateQuery, sim::kOidSetTunnel}) {
    EXPECT_EQ(Query(Dev(), oid, 64).error, ERROR_NOT_SUPPORTED) << oid;
  }
  EXPECT_TRUE(Query(Dev(), OID_802_11_RSSI, 4).ok);

  // Taken away: its handles fail, and it opens no more.
  wlan_.SetPresent(false);
  // The handle was opened before the removal. It fails while the adapter is away and, as the last
  // check shows, works again after its return without being reopened.
  EXPECT_EQ(Query(Dev(), OID_802_11_RSSI, 4).error, ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(devstore::IsPresent(sim::kWlanInstanceId));
  EXPECT_FALSE(OpenDevice(sim::WlanAdapter::DevicePath()));
  wlan_.SetPresent(true);
  EXPECT_TRUE(Query(Dev(), OID_802_11_RSSI, 4).ok);
}

TEST_F(WlanAdapterTest, TheSetTunnelTakesTheRadioStateAndTheScanOnlyWithTheGuardWord) {
  // Capturing starts before the first set, so the search for the guard word at the end covers them
  // all.
  TraceCapture trace;

  Reply off = Set(Dev(), sim::kOidRadioStateSet, Word(1));
  ASSERT_TRUE(off.ok) << off.error;
  EXPECT_EQ(off.bytes, 12u);  // the header and the 4 bytes taken
  EXPECT_EQ(Query(Dev(), sim::kOidRadioStateQuery, 4).data, Word(1));
  // Radio off: joined to nothing, no networks.
  EXPECT_EQ(Query(Dev(), OID_802_11_BSSID, 6).error, ERROR_NOT_READY);
  // With the radio off the SSID query still succeeds, with a length of 0, whereas the BSSID query
  // fails.
  EXPECT_EQ(ReadWord(Query(Dev(), OID_802_11_SSID, 36).data), 0u);
  EXPECT_EQ(Query(Dev(), OID_802_11_BSSID_LIST, 1024).data, Word(0));

  Reply on = Set(Dev(), sim::kOidRadioStateSet, Word(0));
  EXPECT_TRUE(on.ok);
  EXPECT_TRUE(Query(Dev(), OID_802_11_BSSID, 6).ok);

  // A scan takes no value, so the buffer is just the 8-byte header.
  Reply scan = Set(Dev(), OID_802_11_BSSID_LIST_SCAN, "");
  ASSERT_TRUE(scan.ok) << scan.error;
  EXPECT_EQ(scan.bytes, 8u);

  // Without the guard word, or too short to hold one, a set is refused and changes nothing.
  EXPECT_EQ(Set(Dev(), sim::kOidRadioStateSet, Word(3), sim::WlanSetGuard() ^ 1).error, ERROR_NOT_SUPPORTED);
  // Here the guard is right but the 4-byte radio value is missing.
  EXPECT_EQ(Set(Dev(), sim::kOidRadioStateSet, "", sim::WlanSetGuard()).error,
            static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Set(Dev(), OID_GEN_LINK_SPEED, Word(1)).error, ERROR_NOT_SUPPORTED);
  uint32_t tunnel = sim::kOidSetTunnel;
  // Sent directly, because Set() builds at least 8 bytes and could not produce a buffer this
  // short.
  char four[4] = {};
  uint32_t bytes = 0;
  EXPECT_FALSE(Dev().IoControl(IOCTL_NDIS_QUERY_GLOBAL_STATS, &tunnel, 4, four, 4, &bytes));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));

  sim::WlanState s = wlan_.Snapshot();
  EXPECT_EQ(s.radioState, 0u);
  // Just the accepted values are recorded, in order. Of the four sets that failed above, one is
  // counted in refusedSets.
  EXPECT_EQ(s.radioSets, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(s.scans, 1);
  EXPECT_EQ(s.refusedSets, 1);
  ASSERT_FALSE(s.requests.empty());
  // The request log keeps both levels: the tunnel OID that was sent and the OID inside its buffer.
  EXPECT_EQ(s.requests.front().oid, sim::kOidSetTunnel);
  EXPECT_EQ(s.requests.front().setOid, sim::kOidRadioStateSet);
  // The guard word is never traced.
  char hex[16];
  // The trace is lowered before the search, so hexadecimal digits of either case would be found.
  // The decimal form is looked for as well.
  std::snprintf(hex, sizeof hex, "%08x", sim::WlanSetGuard());
  std::string text = Lower(trace.Text());
  EXPECT_EQ(text.find(hex), std::string::npos);
  EXPECT_EQ(text.find(std::to_string(sim::WlanSetGuard())), std::string::npos);
}

// The caller's side as the manager makes a request: overlapped, waiting up to 5000 ms on the
// clock, cancelling at the time-out (1460, nothing answered).
uint32_t TimedRequest(Device& d, uint32_t oid, std::string* out) {
  Event done(true, false);
  Overlapped overlapped(&done);
  uint32_t bytes = 0;
  // True means the answer is already complete, and there is nothing to wait for.
  if (d.IoControlOverlapped(IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, out->data(), static_cast<uint32_t>(out->size()),
                            &overlapped, &bytes)) {
    out->resize(bytes);
    return 0;
  }
  // Any other error is final: no request is outstanding, so nothing needs cancelling.
  if (GetLastError() != ERROR_IO_PENDING) return GetLastError();
  if (done.Wait(5000) == WaitResult::Timeout) {
    // Must come before the return. The pending request still refers to `overlapped`, `done` and
    // the caller's buffer, and the first two end with this function.
    d.CancelIo();
    out->clear();
    return ERROR_TIMEOUT;
  }
  // Does not wait, because the event has already been set.
  if (!GetOverlappedResult(overlapped, &bytes, false)) return GetLastError();
  out->resize(bytes);
  return 0;
}

TEST_F(WlanAdapterTest, ARequestThatNeverCompletesTimesOutOnTheClockAndIsCancelled) {
  // The 5000 ms wait now moves only when the test advances the clock, so the time-out is exact and
  // costs no real time.
  ScopedManualClock clock;
  // Answered at once on the overlapped path too.
  std::string buffer(4, '\0');
  EXPECT_EQ(TimedRequest(Dev(), OID_802_11_RSSI, &buffer), 0u);
  EXPECT_EQ(buffer, Word(static_cast<uint32_t>(-62)));

  wlan_.Change([](sim::WlanState& s) {
    // One request will hang, and only for the OID named below.
    s.hangCount = 1;
    s.hangOid = OID_802_11_BSSID_LIST;
  });
  EXPECT_TRUE(Query(Dev(), OID_802_11_RSSI, 4).ok);  // another OID still answers
  uint32_t result = 0;
  std::string list(1024, '\0');
  // Needs its own thread, since the call blocks until this thread moves the clock.
  std::thread caller([&] { result = TimedRequest(Dev(), OID_802_11_BSSID_LIST, &list); });
  // Without this the clock could advance before the caller begins to wait, and that time would not
  // count towards its 5000 ms.
  ASSERT_TRUE(clock->WaitForWaiters(1));
  EXPECT_EQ(wlan_.Snapshot().pending, 1);
  // At 4999 ms the caller must still be waiting; one more millisecond makes 5000.
  clock->Advance(Milliseconds(4999));
  EXPECT_EQ(clock->Waiters(), 1);
  clock->Advance(Milliseconds(1));
  // Joining comes before the reads of `result` and `list`, which the other thread writes.
  caller.join();
  EXPECT_EQ(result, ERROR_TIMEOUT);
  EXPECT_TRUE(list.empty());
  sim::WlanState s = wlan_.Snapshot();
  EXPECT_EQ(s.pending, 0);
  EXPECT_EQ(s.cancelled, 1);
  // Told once: the next list request answers.
  Reply again = Query(Dev(), OID_802_11_BSSID_LIST, 8192);
  EXPECT_TRUE(again.ok) << again.error;
}

TEST_F(WlanAdapterTest, PendingRequestsEndAbortedAtCancelAndClose) {
  // A negative count makes requests hang without limit, so both halves of the test can use the
  // same setting.
  wlan_.Change([](sim::WlanState& s) { s.hangCount = -1; });
  Event done(true, false);
  Overlapped overlapped(&done);
  uint32_t oid = OID_GEN_LINK_SPEED;
  char out[4];
  uint32_t bytes = 0;
  ASSERT_FALSE(Dev().IoControlOverlapped(IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, out, 4, &overlapped, &bytes));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_FALSE(done.IsSet());
  // Asked not to wait, it reports the request as incomplete.
  EXPECT_FALSE(GetOverlappedResult(overlapped, &bytes, false));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  ASSERT_TRUE(Dev().CancelIo());
  EXPECT_TRUE(done.IsSet());
  // Asked to wait this time, which returns because the cancel has already completed the request.
  EXPECT_FALSE(GetOverlappedResult(overlapped, &bytes, true));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

  // A synchronous request waits until the handle closes.
  bool ok = true;
  uint32_t error = 0;
  std::thread caller([&] {
    ok = Dev().IoControl(IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, out, 4, &bytes);
    // Read on the thread that made the call, as the last error belongs to a thread.
    error = GetLastError();
  });
  // Polls in real time, up to about two seconds, until the request is pending. Closing earlier
  // would test a closed handle and not an interrupted request.
  for (int i = 0; i < 2000 && wlan_.Snapshot().pending == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(wlan_.Snapshot().pending, 1);
  // Closing from this thread is what releases the blocked caller.
  Dev().Close();
  caller.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, ERROR_OPERATION_ABORTED);
  // One from CancelIo and one from the close.
  EXPECT_EQ(wlan_.Snapshot().cancelled, 2);
  EXPECT_FALSE(Dev().IoControl(IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, out, 4, &bytes));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
}

}  // namespace
