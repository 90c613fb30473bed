// The access-point scan: the BSSID list read from crafted answers (counts, record lengths,
// truncation) and from the simulated adapter through its driver handle (the 64-record
// limit, the images, the more-data re-query and its limits, broken records).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dun/wlan/access_point.h"
#include "platform/ndis.h"
#include "tests/dun/wireless_fixture.h"

namespace {

using namespace platform;
using duntest::TraceCount;
using duntest::WirelessTest;

// A BSSID list answer built record by record.
struct ListBytes {
  std::string bytes;
  explicit ListBytes(uint32_t count) { Append(&count, sizeof count); }
  // A record with its SSID and mode, followed by `extra` bytes of information elements;
  // its length field says `length` when given, else the record's true size.
  ListBytes& Record(const std::string& ssid, uint32_t mode, std::optional<uint32_t> length = {}, uint32_t extra = 0) {
    NdisWlanBssid r{};
    r.length = length ? *length : sizeof r + extra;
    r.ssid.length = static_cast<uint32_t>(ssid.size());
    std::memcpy(r.ssid.ssid, ssid.data(), std::min(ssid.size(), sizeof r.ssid.ssid));
    r.infrastructureMode = mode;
    Append(&r, sizeof r);
    bytes.append(extra, '\xDD');
    return *this;
  }
  void Append(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
};

std::vector<std::string> Names(const std::vector<WlanAccessPoint>& aps) {
  std::vector<std::string> names;
  for (const auto& ap : aps) names.push_back(ap.ssid);
  return names;
}

TEST(BssidListParse, CountsLengthsAndTruncationBoundTheWalk) {
  const std::string longName(32, 'L');  // no terminator in the record
  auto cut = [](ListBytes l, size_t drop) {
    l.bytes.resize(l.bytes.size() - drop);
    return l;
  };
  const struct {
    const char* what;
    ListBytes list;
    std::vector<std::string> names;
  } cases[] = {
      {"the count limits the records read", ListBytes(2).Record("A", 1).Record("B", 1).Record("C", 1), {"A", "B"}},
      {"a count past the bytes stops at their end", ListBytes(5).Record("A", 1).Record("B", 1), {"A", "B"}},
      {"longer records are stepped over by their length", ListBytes(2).Record("A", 1, std::nullopt, 300).Record("B", 1), {"A", "B"}},
      {"a record of length 0 stops the list", ListBytes(3).Record("A", 1).Record("B", 1, 0).Record("C", 1), {"A"}},
      {"a length below the fixed record stops it", ListBytes(2).Record("A", 1).Record("B", 1, 103), {"A"}},
      {"a length past the answer stops it", ListBytes(2).Record("A", 1).Record("B", 1, 105), {"A"}},
      {"a last record cut short stops it", cut(ListBytes(2).Record("A", 1).Record("B", 1), 1), {"A"}},
      {"a 32-byte SSID is taken whole", ListBytes(1).Record(longName, 1), {longName}},
      {"an SSID ends at its first zero byte", ListBytes(1).Record(std::string("ab\0cd", 5), 1), {"ab"}},
      {"an empty list", ListBytes(0), {}},
  };
  for (const auto& c : cases) {
    std::vector<WlanAccessPoint> aps{{"old", 2}};
    EXPECT_TRUE(ParseBssidList(c.list.Data(), c.list.bytes.size(), &aps)) << c.what;
    EXPECT_EQ(Names(aps), c.names) << c.what;
  }
  // Too short for the count: no list.
  std::vector<WlanAccessPoint> aps{{"old", 2}};
  const uint8_t three[] = {1, 0, 0};
  EXPECT_FALSE(ParseBssidList(three, sizeof three, &aps));
  EXPECT_TRUE(aps.empty());
}

// The list's BSSID-list queries, with the buffer size each came with.
std::vector<uint32_t> ListQuerySizes(const sim::WlanState& s) {
  std::vector<uint32_t> sizes;
  for (const auto& r : s.requests)
    if (r.oid == OID_802_11_BSSID_LIST) sizes.push_back(r.outSize);
  return sizes;
}

TEST_F(WirelessTest, EightyRecordsFillAtMostSixtyFourWithEmptySsidsCounted) {
  ASSERT_TRUE(doc_.Open());
  wlan_.Change([](sim::WlanState& s) {
    s.accessPoints = sim::AccessPointSeries(80);
    for (int i : {0, 30, 63}) s.accessPoints[i].ssid.clear();  // hidden networks
  });
  ASSERT_TRUE(doc_.UpdateAccessPointList());
  const auto& aps = doc_.AccessPoints();
  ASSERT_EQ(aps.size(), 61u);
  EXPECT_EQ(aps.front().ssid, "AP-02");
  EXPECT_EQ(aps.back().ssid, "AP-63");
  // The answer (8324 bytes) did not fit the first 1024: one re-query at the size asked.
  EXPECT_EQ(ListQuerySizes(wlan_.Snapshot()), (std::vector<uint32_t>{1024, 4 + 80 * 104}));
}

TEST_F(WirelessTest, AdHocNetworksShowImageFiveTheOthersImageTwo) {
  ASSERT_TRUE(doc_.Open());  // the adapter's default list: one of each kind and a hidden one
  ASSERT_TRUE(doc_.UpdateAccessPointList());
  const std::vector<WlanAccessPoint> expected = {{"QuillonNet", kWlanImageInfrastructure},
                                                 {"CoffeeHouse", kWlanImageInfrastructure},
                                                 {"LaptopShare", kWlanImageAdHoc},
                                                 {"Roaming", kWlanImageInfrastructure}};
  EXPECT_EQ(doc_.AccessPoints(), expected);

  // With the radio off the adapter sees nothing: the list is rebuilt empty.
  wlan_.Change([](sim::WlanState& s) { s.radioState = kWlanRadioOff; });
  ASSERT_TRUE(doc_.UpdateAccessPointList());
  EXPECT_TRUE(doc_.AccessPoints().empty());
}

TEST_F(WirelessTest, AMoreDataAnswerIsAskedAgainAtTheSizeItNames) {
  ASSERT_TRUE(doc_.Open());
  wlan_.Change([](sim::WlanState& s) {
    s.listMoreDataCount = 1;
    s.listMoreDataSize = 3000;
  });
  ASSERT_TRUE(doc_.UpdateAccessPointList());
  EXPECT_EQ(doc_.AccessPoints().size(), 4u);
  EXPECT_EQ(ListQuerySizes(wlan_.Snapshot()), (std::vector<uint32_t>{1024, 3000}));
  EXPECT_TRUE(doc_.IsOpen());
}

TEST_F(WirelessTest, AnAdapterThatKeepsAskingForMoreGivesNoList) {
  ASSERT_TRUE(doc_.Open());
  ASSERT_TRUE(doc_.UpdateAccessPointList());
  const auto before = doc_.AccessPoints();
  const struct {
    const char* what;
    uint32_t ask;
    std::vector<uint32_t> sizes;
  } cases[] = {
      {"always more", 3000, {1024, 3000, 3000, 3000}},
      {"more than 64 KiB", 64 * 1024 + 1, {1024}},
  };
  for (const auto& c : cases) {
    wlan_.Change([&](sim::WlanState& s) {
      s.requests.clear();
      s.listMoreDataCount = -1;
      s.listMoreDataSize = c.ask;
    });
    EXPECT_FALSE(doc_.UpdateAccessPointList()) << c.what;
    EXPECT_EQ(ListQuerySizes(wlan_.Snapshot()), c.sizes) << c.what;
    EXPECT_EQ(doc_.AccessPoints(), before) << c.what << ": the old list stays";
  }
}

TEST_F(WirelessTest, ABrokenLastRecordEndsTheList) {
  ASSERT_TRUE(doc_.Open());
  for (auto fault : {sim::BssidListFault::kZeroLength, sim::BssidListFault::kPastEnd}) {
    wlan_.Change([&](sim::WlanState& s) {
      s.accessPoints = sim::AccessPointSeries(5);
      s.accessPoints[4].extraBytes = 40;
      s.listFault = fault;
    });
    ASSERT_TRUE(doc_.UpdateAccessPointList());
    EXPECT_EQ(Names(doc_.AccessPoints()), (std::vector<std::string>{"AP-01", "AP-02", "AP-03", "AP-04"}));
  }
}

TEST_F(WirelessTest, ScanAsksTheAdapterThroughTheTunnel) {
  ASSERT_TRUE(doc_.Open());
  doc_.ScanAccessPoints();
  EXPECT_EQ(wlan_.Snapshot().scans, 1);
  EXPECT_EQ(TraceCount(trace_, "Attempt to scan access points failed"), 0);

  // Another maker's driver knows no tunnel: the scan fails, and the list is not read.
  wlan_.Change([](sim::WlanState& s) { s.makerDriver = false; });
  doc_.ScanAccessPoints();
  EXPECT_EQ(wlan_.Snapshot().scans, 1);
  EXPECT_EQ(TraceCount(trace_, "Attempt to scan access points failed"), 1);
}

TEST_F(WirelessTest, NoAdapterKeepsTheOldList) {
  ASSERT_TRUE(doc_.Open());
  ASSERT_TRUE(doc_.UpdateAccessPointList());
  const auto before = doc_.AccessPoints();
  wlan_.SetPresent(false);
  EXPECT_FALSE(doc_.UpdateAccessPointList());
  EXPECT_EQ(doc_.AccessPoints(), before);
}

}  // namespace
