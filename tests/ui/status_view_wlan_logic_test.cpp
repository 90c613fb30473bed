// The WLAN panel's state worked out without a window, and the SSID made safe to show.
#include <gtest/gtest.h>

#include <string>

#include "ui/display_text.h"
#include "ui/status_view_logic.h"
#include "ui/status_view_wlan_logic.h"

namespace {

using namespace ui;

// Starting input shared by the tests: an open adapter with well-formed texts, which each test
// bends before handing it to ComputeWlanPanel and checking the returned state. The order of texts
// matters because the panel picks them by position: 0 is the rate format, 1 the empty-list line, 2
// the radio-off line, 3 the WEP tip and 4 the line for networks found but not joined.
WlanPanelInput Base() {
  WlanPanelInput in;
  in.open = true;
  in.texts = {"Connected at %2.1f Mbps", "No Network Available", "Radio disabled", "WEP encryption enabled",
              "Not Connected"};
  in.sentFormat = "Sent: %s Packets";
  in.receivedFormat = "Received: %s Packets";
  in.signalTip = "Signal Strength Indicator";
  in.updatingText = "Updating";
  return in;
}

TEST(WlanPanelLogic, JoinedShowsNetworkLinkPacketsAndTips) {
  WlanPanelInput in = Base();
  in.associated = true;
  in.level = 4;
  in.wep = true;
  in.ssid = "QuillonNet";
  // The speed counts in units of 100 bit/s, so 110000 / 10000 gives the 11.0 Mbps expected below.
  in.linkSpeed = 110000;
  in.txPackets = 1200;
  in.rxPackets = 3400;
  const WlanPanelState s = ComputeWlanPanel(in);
  EXPECT_EQ(s.mode, kWlanModeJoined);
  EXPECT_FALSE(s.notAssociated);
  EXPECT_EQ(s.level, 4);
  EXPECT_TRUE(s.connectedIcon);
  EXPECT_TRUE(s.wepIcon);
  EXPECT_EQ(s.wepTip, "WEP encryption enabled");
  EXPECT_EQ(s.firstLine, "QuillonNet");
  EXPECT_EQ(s.secondLine, "Connected at 11.0 Mbps");
  EXPECT_EQ(s.linkTip, s.secondLine);
  // The expected text goes through FormatCount as well, so the check does not depend on how digits
  // are grouped.
  EXPECT_EQ(s.sent, "Sent: " + FormatCount(1200) + " Packets");
  EXPECT_EQ(s.received, "Received: " + FormatCount(3400) + " Packets");
  EXPECT_EQ(s.signalTip, "Signal Strength Indicator");
  EXPECT_EQ(s.logoSsid, "QuillonNet");
  EXPECT_FALSE(s.listShown);
  EXPECT_FALSE(s.fillList);

  // Only the WEP flag changes on the same input, so icon and tip must both follow it.
  in.wep = false;
  const WlanPanelState plain = ComputeWlanPanel(in);
  EXPECT_FALSE(plain.wepIcon);
  EXPECT_EQ(plain.wepTip, "");
}

TEST(WlanPanelLogic, ModesOfAnAdapterNotJoined) {
  // Rows are filled by position: five input flags, then the expected mode, level, first line, four
  // list flags and the signal tip. A new field has to go into every row at the same place.
  struct Case {
    const char* name;
    bool open, radioOff, associated, scanPending, empty;
    int mode, level;
    const char* firstLine;
    bool listShown, listEnabled, fill, clear;
    const char* signalTip;
  };
  // The rows fix the precedence. Radio off wins over a closed adapter, an association and a
  // pending scan. A closed adapter counts as not joined even with associated set. A pending scan
  // clears and disables the list instead of filling it, and its line is the "Updating" text with
  // three dots added.
  const Case cases[] = {
      {"searching, nothing found", true, false, false, false, true, 1, 0, "No Network Available", true, true, true, false, ""},
      {"searching, networks found", true, false, false, false, false, 1, 0, "Not Connected", true, true, true, false, ""},
      {"scan pending", true, false, false, true, false, 1, 0, "Updating...", true, false, false, true, ""},
      {"adapter closed", false, false, true, false, true, 1, 0, "No Network Available", true, true, true, false, ""},
      {"radio off", true, true, true, false, false, 2, 6, "Radio disabled", false, false, false, false,
       "Signal Strength Indicator"},
      {"radio off, closed", false, true, false, true, false, 2, 6, "Radio disabled", false, false, false, false,
       "Signal Strength Indicator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WlanPanelInput in = Base();
    in.open = c.open;
    in.radioOff = c.radioOff;
    in.associated = c.associated;
    in.scanPending = c.scanPending;
    in.accessPointsEmpty = c.empty;
    // A name and a packet count are supplied so that the empty strings below prove the mode
    // suppresses them, not that there was nothing to show.
    in.ssid = "ShouldNotShow";
    in.txPackets = 5;
    const WlanPanelState s = ComputeWlanPanel(in);
    EXPECT_EQ(s.mode, c.mode);
    // Radio off is a mode of its own and does not count as "not associated".
    EXPECT_EQ(s.notAssociated, c.mode == kWlanModeSearching);
    EXPECT_EQ(s.level, c.level);
    EXPECT_FALSE(s.connectedIcon);
    EXPECT_FALSE(s.wepIcon);
    EXPECT_EQ(s.firstLine, c.firstLine);
    EXPECT_EQ(s.secondLine, "");
    EXPECT_EQ(s.sent, "");
    EXPECT_EQ(s.received, "");
    EXPECT_EQ(s.wepTip, "");
    EXPECT_EQ(s.linkTip, "");
    EXPECT_EQ(s.logoSsid, "") << "the logo goes";
    EXPECT_EQ(s.listShown, c.listShown);
    EXPECT_EQ(s.listEnabled, c.listEnabled);
    EXPECT_EQ(s.fillList, c.fill);
    EXPECT_EQ(s.clearList, c.clear);
    EXPECT_EQ(s.signalTip, c.signalTip);
  }
}

TEST(WlanPanelLogic, RadioButtonFollowsTheBridgingRule) {
  struct Case {
    bool open;
    int state;
    bool disableBridging;
    bool enabled;
  };
  // With bridging disabled, state 0 leaves the button usable while states 1 and 3 block it. With
  // bridging allowed, state 1 does not matter. A closed adapter disables the button whatever the
  // rest says.
  const Case cases[] = {
      {true, 0, false, true}, {true, 1, false, true}, {true, 0, true, true},
      {true, 1, true, false}, {true, 3, true, false}, {false, 0, false, false},
  };
  for (const Case& c : cases) {
    WlanPanelInput in = Base();
    in.open = c.open;
    in.connectionState = c.state;
    in.disableBridging = c.disableBridging;
    EXPECT_EQ(ComputeWlanPanel(in).radioButtonEnabled, c.enabled)
        << "open " << c.open << " state " << c.state << " bridging off " << c.disableBridging;
  }
}

// A format that does not fit its argument, or an empty text, is replaced by a built-in one instead
// of reaching the formatter. The packet counts were never set, hence "Sent: 0 Packets".
TEST(WlanPanelLogic, ResourceTextsAreCheckedOrReplaced) {
  WlanPanelInput in = Base();
  in.associated = true;
  in.linkSpeed = 540000;
  in.texts[0] = "Link %s %n";  // not a rate format
  in.sentFormat = "Sent: %d";  // would read a pointer as a number
  in.receivedFormat = "";
  in.texts[3] = "";
  in.wep = true;
  const WlanPanelState s = ComputeWlanPanel(in);
  EXPECT_EQ(s.secondLine, "Connected at 54.0 Mbps");
  EXPECT_EQ(s.sent, "Sent: 0 Packets");
  EXPECT_EQ(s.received, "Received: 0 Packets");
  EXPECT_EQ(s.wepTip, "WEP encryption enabled");
  // A rate format must take exactly one floating-point value; "%%" is literal text and does not
  // count as one.
  EXPECT_TRUE(IsFormatSafe("%2.1f Mbps, 100%%", StatsFormat::kRate));
  EXPECT_FALSE(IsFormatSafe("%2.1f %f", StatsFormat::kRate));
  EXPECT_FALSE(IsFormatSafe("%s", StatsFormat::kRate));
  EXPECT_FALSE(IsFormatSafe("%f", StatsFormat::kBytes));

  // Texts are looked up by index, so a list shorter than five entries must also end in the
  // built-in texts.
  in.texts.clear();  // no string list at all
  in.associated = false;
  EXPECT_EQ(ComputeWlanPanel(in).firstLine, "No Network Available");
}

TEST(WlanPanelLogic, NetworkNamesAreShownSafely) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  // Each offending byte becomes its own U+FFFD: the cut sequence E2 82 yields two, the surrogate
  // ED A0 80 three. Control characters such as NUL and tab are replaced too, while valid four-byte
  // characters pass. The NUL row gives its length because the literal would otherwise end at the
  // NUL, and its expected text is split so that "b" is not read as another hex digit.
  const Case cases[] = {
      {"Caf\xC3\xA9 Net", "Caf\xC3\xA9 Net"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
      {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"over\xC0\xAF", "over\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"sur\xED\xA0\x80", "sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"tab\there", "tab\xEF\xBF\xBDhere"},
      {"\xF0\x9F\x93\xB6", "\xF0\x9F\x93\xB6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayableText(c.bytes), c.shown) << c.shown;
    // A text counts as displayable exactly when the conversion leaves it unchanged.
    EXPECT_EQ(IsDisplayableText(c.bytes), c.bytes == c.shown) << c.shown;
  }
  WlanPanelInput in = Base();
  in.associated = true;
  in.ssid = "bad\xFF";
  const WlanPanelState s = ComputeWlanPanel(in);
  EXPECT_EQ(s.firstLine, "bad\xEF\xBF\xBD");
  // Only the painted line is cleaned; the logo lookup receives the raw bytes.
  EXPECT_EQ(s.logoSsid, "bad\xFF") << "the lookup itself refuses it";
}

}  // namespace
