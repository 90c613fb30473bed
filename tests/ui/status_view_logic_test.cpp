// What the status view shows, without a window: pictures, the network and provider lines,
// the connect button, the statistics lines with their format texts checked, the tool
// areas and the frame's first place.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/platform/temp_folder.h"
#include "ui/status_view_logic.h"

namespace {

using namespace ui;

// Feeds plain values into the view's free functions and compares the results with tables, so no
// window, card or document is needed. Most tests walk an array of cases and print the input or the
// case's name on a failure. The registration tests start from one shared baseline and change only
// the fields a row is about. The coverage, radio and state numbers are the same raw codes the view
// takes from the document, and the results are picture indexes, lines of text, enable flags or
// positions.
TEST(StatusViewPictures, SignalAndCoverageIndexes) {
  struct Case {
    int coverage, bars, signal;
  };
  // Coverage 0, 1 and 3 pass the bar count through, while 2 and 6 give index 0 even with 4 bars.
  // Six bars are held at 5, but 7 and above or a negative count fall to 0 and are not clamped.
  const Case signal[] = {
      {0, 3, 3}, {1, 5, 5}, {0, 0, 0}, {2, 4, 0}, {6, 4, 0}, {3, 2, 2},
      {0, 6, 5},   // the strip's spare picture is not shown
      {0, 7, 0}, {0, 99, 0}, {0, -1, 0}, {0, INT_MAX, 0},  // out of range: no bars
  };
  for (const Case& c : signal)
    EXPECT_EQ(SignalPictureIndex(c.coverage, c.bars), c.signal) << c.coverage << " " << c.bars;

  struct Overlay {
    int coverage, level, index;
  };
  // The result depends on both numbers. At level 3 coverage 1 gives 1, coverage 0 gives 2 and
  // coverage 4 gives 3, while levels 1 and 2 give 0. Level 0 gives 4 for coverage 0 and 1, but
  // coverage 6 gives 0 at either level tried.
  const Overlay overlays[] = {
      {6, 0, 0}, {6, 3, 0}, {0, 0, 4}, {1, 0, 4}, {2, 1, 0}, {3, 2, 0},
      {5, 1, 0}, {0, 3, 2}, {4, 3, 3}, {1, 3, 1},
  };
  for (const Overlay& o : overlays)
    EXPECT_EQ(CoverageOverlayIndex(o.coverage, o.level), o.index) << o.coverage << " " << o.level;
}

// Baseline of a card in service on its home network: the network code 26201 equals the first five
// digits of the identity. No provider name is set, so tests that need one must add it. The order
// of the texts matters, since the lines are picked by position.
RegistrationInput Registered() {
  RegistrationInput in;
  in.coverage = 0;
  in.radioState = 1;
  in.displayName = "SimNet";
  in.imsi = "262019876543210";
  in.mccMnc = "26201";
  in.texts = {"Radio disabled", "No Service", "Searching...", "In Service", "Registration Denied"};
  return in;
}

TEST(StatusViewRegistration, RowsByCoverageAndRadio) {
  struct Case {
    const char* what;
    int coverage;
    int32_t radio;
    const char* displayName;
    bool neverNoService;
    int level;
    const char* network;
    bool logo;
  };
  // Coverage 6 wins over the radio state: radio 4 there still shows the cached name with the logo,
  // while radio 4 with coverage 0 shows the disabled text. The logo goes with the levels where a
  // name may be shown, and stays true for a search without a name.
  const Case cases[] = {
      {"no status data", 6, 4, "Cached", false, 0, "Cached", true},
      {"radio off", 0, 4, "SimNet", false, 0, "Radio disabled", false},
      {"no service", 2, 1, "SimNet", false, 1, "No Service", false},
      {"no service shown as searching", 2, 1, "SimNet", true, 1, "Searching...", false},
      {"denied", 5, 1, "SimNet", false, 1, "Registration Denied", false},
      {"searching with a name", 3, 1, "SimNet", false, 2, "SimNet", true},
      {"searching without one", 3, 1, "", false, 2, "Searching...", true},
      {"GSM", 1, 1, "SimNet", false, 3, "SimNet", true},
      {"GPRS", 0, 1, "SimNet", false, 3, "SimNet", true},
  };
  for (const Case& c : cases) {
    RegistrationInput in = Registered();
    in.coverage = c.coverage;
    in.radioState = c.radio;
    in.displayName = c.displayName;
    in.neverDisplayNoService = c.neverNoService;
    const RegistrationLines out = ComputeRegistration(in);
    EXPECT_EQ(out.level, c.level) << c.what;
    EXPECT_EQ(out.network, c.network) << c.what;
    // The baseline has no provider name, so the second line stays empty in every row.
    EXPECT_EQ(out.provider, "") << c.what;
    EXPECT_EQ(out.logo, c.logo) << c.what;
  }
  // A resource list shorter than it should be gives empty lines, not a crash.
  RegistrationInput shortList = Registered();
  shortList.texts = {"Radio disabled"};
  // Coverage 5 needs a text further down the list than the single entry given here, so the lookup
  // has to check the list's length before it indexes.
  shortList.coverage = 5;
  shortList.neverDisplayNoService = true;
  EXPECT_EQ(ComputeRegistration(shortList).network, "");
}

// The provider's name takes the network line when the card is at home, and otherwise goes to the
// second line. Home is decided by the country, the first three digits: 262 in the identity matches
// 26202 as well as 26201, but not 20801. An empty network code counts as home, while a two-digit
// code or an identity shorter than three digits does not.
TEST(StatusViewRegistration, ProviderNameReplacesTheNetworkOnlyAtHome) {
  struct Case {
    const char* what;
    const char* imsi;
    const char* mccMnc;
    bool showsNetwork;
    const char* network;
    const char* provider;
  };
  const Case cases[] = {
      {"home network", "262019876543210", "26201", false, "Prov", ""},
      {"home country, other network", "262019876543210", "26202", false, "Prov", ""},
      {"abroad", "262019876543210", "20801", false, "SimNet", "Prov"},
      {"network code unknown", "262019876543210", "", false, "Prov", ""},
      {"the SIM asks for the network's name", "262019876543210", "26201", true, "SimNet", "Prov"},
      {"short identity", "26", "26201", false, "SimNet", "Prov"},
      {"no identity", "", "26201", false, "SimNet", "Prov"},
      {"short network code", "262019876543210", "26", false, "SimNet", "Prov"},
  };
  for (const Case& c : cases) {
    RegistrationInput in = Registered();
    in.providerName = "Prov";
    in.imsi = c.imsi;
    in.mccMnc = c.mccMnc;
    // This flag overrides the home rule: even on 26201 the network keeps its own line and the
    // provider's name moves to the second.
    in.providerShowsNetwork = c.showsNetwork;
    const RegistrationLines out = ComputeRegistration(in);
    EXPECT_EQ(out.network, c.network) << c.what;
    EXPECT_EQ(out.provider, c.provider) << c.what;
    EXPECT_TRUE(out.logo) << c.what;
  }
  // Without a provider name there is nothing to replace the network's name with, so the line must
  // not go empty at home.
  RegistrationInput noProvider = Registered();
  EXPECT_EQ(ComputeRegistration(noProvider).network, "SimNet");
}

// Text index 0 is the idle text, 1 belongs to attempts and reconnects under way, and 2 to a
// connection that is up or being ended. The button and the connection list are enabled by separate
// rules, so each row states both.
TEST(StatusViewConnectButton, TextAndEnablesByStateAndCoverage) {
  struct Case {
    const char* what;
    bool dunUp;
    int32_t intent, state;
    bool selected;
    char type;
    int level, coverage;
    bool attach;
    int text;
    bool button, combo;
  };
  // With the layer up and nothing running, the list stays enabled even where the button is not.
  // Type 'g' needs coverage 0, or coverage 1 with attach on connect; type 'h' is content with
  // coverage 1. Once a state or a reconnect intent is set, the list is locked. State 6 keeps text
  // 2 but disables the button, so a disconnect cannot be asked for twice.
  const Case cases[] = {
      {"layer down", false, 0, 0, true, 'g', 3, 0, false, 0, false, false},
      {"GPRS with GPRS coverage", true, 0, 0, true, 'g', 3, 0, false, 0, true, true},
      {"GPRS with GSM only", true, 0, 0, true, 'g', 3, 1, false, 0, false, true},
      {"GPRS with GSM only, attach on connect", true, 0, 0, true, 'g', 3, 1, true, 0, true, true},
      {"CSD with GSM only", true, 0, 0, true, 'h', 3, 1, false, 0, true, true},
      {"not registered", true, 0, 0, true, 'g', 2, 0, false, 0, false, true},
      {"nothing selected", true, 0, 0, false, 's', 3, 0, false, 0, false, true},
      {"state unknown", true, 0, 13, true, 'g', 3, 0, false, 0, true, false},
      {"connected", true, 1, 1, true, 'g', 3, 0, false, 2, true, false},
      {"disconnecting", true, 0, 6, true, 'g', 3, 0, false, 2, false, false},
      {"initializing", true, 0, 2, true, 'g', 3, 0, false, 1, true, false},
      {"waiting for GPRS", true, 0, 12, true, 'g', 3, 0, false, 1, true, false},
      {"reconnect waits", true, 4, 0, true, 'g', 3, 0, false, 1, true, false},
      {"reconnect counts down", true, 5, 0, true, 'g', 3, 0, false, 1, true, false},
  };
  for (const Case& c : cases) {
    ConnectButtonInput in;
    in.dunUp = c.dunUp;
    in.reconnectIntent = c.intent;
    in.state = c.state;
    in.connectionSelected = c.selected;
    in.selectedType = c.type;
    in.registrationLevel = c.level;
    in.coverage = c.coverage;
    in.attachGprsOnConnect = c.attach;
    const ConnectButtonState out = ComputeConnectButton(in);
    EXPECT_EQ(out.textIndex, c.text) << c.what;
    EXPECT_EQ(out.buttonEnabled, c.button) << c.what;
    EXPECT_EQ(out.comboEnabled, c.combo) << c.what;
  }
  // The click's meaning comes from the intent as well as the state: intent 5 with state 0 ends
  // something, although no connection is up. Only when both are 0 does the click connect.
  EXPECT_TRUE(ConnectButtonDisconnects(5, 0)) << "a countdown is cancelled";
  EXPECT_TRUE(ConnectButtonDisconnects(0, 2));
  EXPECT_FALSE(ConnectButtonDisconnects(0, 0));
}

// These texts come from a resource library and end up as printf formats, so a wrong conversion
// would read arguments that were not passed. The check therefore accepts a narrow set and refuses
// the rest.
TEST(StatusViewFormats, OnlyTheExpectedConversionsPass) {
  struct Case {
    const char* format;
    StatsFormat kind;
    bool safe;
  };
  // A byte line needs exactly one %s, a duration exactly three %d. Flags and a small width pass,
  // as in %-12s and %02d, and %% counts as plain text. A star, a length modifier, the width 999, a
  // lone % at the end and a wrong number of conversions are refused.
  const Case cases[] = {
      {"Sent: %s Bytes", StatsFormat::kBytes, true},
      {"%s", StatsFormat::kBytes, true},
      {"100%% of %-12s", StatsFormat::kBytes, true},
      {"Gesendet: %s Byte", StatsFormat::kBytes, true},
      {"Sent: Bytes", StatsFormat::kBytes, false},
      {"Sent: %s %s", StatsFormat::kBytes, false},
      {"Sent: %d Bytes", StatsFormat::kBytes, false},
      {"Sent: %n%s", StatsFormat::kBytes, false},
      {"Sent: %*s", StatsFormat::kBytes, false},
      {"Sent: %ls", StatsFormat::kBytes, false},
      {"Sent: %999s", StatsFormat::kBytes, false},
      {"Sent: %s %", StatsFormat::kBytes, false},
      {"Duration: %02d:%02d:%02d", StatsFormat::kDuration, true},
      {"%d h %d min %d s", StatsFormat::kDuration, true},
      {"Duration: %02d:%02d", StatsFormat::kDuration, false},
      {"Duration: %02d:%02d:%02d:%02d", StatsFormat::kDuration, false},
      {"Duration: %s:%02d:%02d", StatsFormat::kDuration, false},
      {"Duration: %02x:%02d:%02d", StatsFormat::kDuration, false},
      {"Duration: %02ld:%02d:%02d", StatsFormat::kDuration, false},
      {"", StatsFormat::kDuration, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFormatSafe(c.format, c.kind), c.safe) << c.format;
  // A refused text is replaced as a whole by the fallback; it is not repaired.
  EXPECT_EQ(CheckedFormat("Sent: %n", StatsFormat::kBytes, kSentFormat), kSentFormat);
  EXPECT_EQ(CheckedFormat("Out: %s", StatsFormat::kBytes, kSentFormat), "Out: %s");
}

// Sets LC_ALL to C for each test, so the commas expected in the counts do not depend on the
// machine's language.
class StatusViewStatistics : public ::testing::Test {
 protected:
  testutil::ScopedEnv lang_{"LC_ALL", "C"};
};

TEST_F(StatusViewStatistics, DurationAndCounts) {
  struct Case {
    uint32_t ms;
    const char* duration;
  };
  // Hours are neither wrapped at a day nor cut to two digits. The largest value is 4,294,967 whole
  // seconds: 1193 hours take 4,294,800 of them, and the 167 left are 2 minutes and 47 seconds.
  const Case cases[] = {
      {999, ""},  // the first second shows nothing
      {1000, "Duration: 00:00:01"},
      {(59 * 60 + 59) * 1000u, "Duration: 00:59:59"},
      {(59 * 3600 + 59 * 60 + 59) * 1000u, "Duration: 59:59:59"},
      {100 * 3600 * 1000u, "Duration: 100:00:00"},
      {UINT32_MAX, "Duration: 1193:02:47"},
  };
  for (const Case& c : cases) {
    const auto lines = StatisticsLines(c.ms, 1234, 5, StatsFormats());
    EXPECT_EQ(lines[0], c.duration) << c.ms;
    // Below one second the byte lines are empty too, although the counts passed in are not zero.
    if (c.ms < 1000) {
      EXPECT_EQ(lines[1], "");
      EXPECT_EQ(lines[2], "");
    } else {
      EXPECT_EQ(lines[1], "Sent: 1,234 Bytes");
      EXPECT_EQ(lines[2], "Received: 5 Bytes");
    }
  }
  // A format that slipped past the form's check still never reaches printf.
  StatsFormats bad;
  // The received format keeps its default here; the other two are bad and must each give way to
  // the built-in text.
  bad.sent = "%n";
  bad.duration = "%s%s%s";
  const auto lines = StatisticsLines(5000, 1, 2, bad);
  EXPECT_EQ(lines[0], "Duration: 00:00:05");
  EXPECT_EQ(lines[1], "Sent: 1 Bytes");
  EXPECT_EQ(FormatCount(UINT32_MAX), "4,294,967,295") << "past the signed range, not negative";
}

TEST(StatusViewToolAreas, FirstAreaWithATipDecides) {
  // Areas that are not filled in have no tip and cannot be hit. The right edge is exclusive: the
  // first area starts at 0 and is 48 wide, so x = 48 is already outside.
  ToolAreas areas;
  areas[0] = {{0, 0, 48, 39}, "Signal Strength/Coverage Indicator"};
  areas[2] = {{100, 0, 30, 30}, ""};  // an empty icon
  areas[4] = {{140, 0, 30, 30}, "Connected to A&B"};
  std::string tip;
  EXPECT_EQ(HitToolArea(areas, 10, 10, &tip), 0);
  EXPECT_EQ(tip, "Signal Strength/Coverage Indicator");
  EXPECT_EQ(HitToolArea(areas, 48, 10, &tip), -1) << "right edge is outside";
  EXPECT_EQ(HitToolArea(areas, 110, 10, &tip), -1) << "an empty icon shows no tip";
  EXPECT_EQ(HitToolArea(areas, 150, 10, &tip), 4);
  // An ampersand marks a shortcut letter in a wx label, but it must come through a tip unchanged
  // and undoubled.
  EXPECT_EQ(tip, "Connected to A&B") << "the tip is shown as it stands";
  EXPECT_EQ(HitToolArea(areas, 500, 500, &tip), -1);
}

TEST(StatusViewPlacement, FirstPlaceTruncatesTowardZero) {
  int x = 0, y = 0;
  // The frame is centred across, (1280 - 500) / 2 = 390, and sits two fifths down the free height.
  // The product is taken before the division: 2 * 824 / 5 gives 329, while 824 / 5 * 2 would give
  // 328.
  FirstFramePosition({0, 0, 1280, 1024}, 500, 200, &x, &y);
  EXPECT_EQ(x, 390);
  EXPECT_EQ(y, 329);  // 2 * 824 / 5
  // Larger than the work area: a negative offset, truncated toward zero.
  FirstFramePosition({0, 0, 800, 600}, 1001, 703, &x, &y);
  EXPECT_EQ(x, -100);  // -201 / 2
  EXPECT_EQ(y, -41);   // -206 / 5
  // The work area's own origin is added after the division: 2 * (992 - 192) / 5 = 320, then 32 for
  // what lies above the area.
  FirstFramePosition({0, 32, 1280, 992}, 480, 192, &x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 32 + 320);
}

}  // namespace
