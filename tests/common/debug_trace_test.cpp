/*
 * Checks the text that DebugTrace sends to the platform's trace: a line feed is added where the
 * text has none, and long text is cut to fit the buffer. Each call under test runs inside its own
 * TraceCapture, whose text is then compared. Captures are made fresh for each case so that one
 * case's output cannot count towards the next.
 */
#include "common/debug_trace.h"

#include <string>

#include <gtest/gtest.h>

#include "common/txt_map.h"
#include "platform/trace.h"

namespace {

TEST(DebugTrace, OneLineEachCall) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"", "\n"},
      {"plain", "plain\n"},
      {"ends with lf\n", "ends with lf\n"},
      {"*** failed\n\n", "*** failed\n\n"},
  };
  for (const auto& c : cases) {
    platform::TraceCapture trace;
    DebugTrace("%s", c.text.c_str());
    EXPECT_EQ(trace.Text(), c.want) << c.text;
  }
  platform::TraceCapture trace;
  DebugTrace("GetNumberFormat failed with code: %d", 87);
  EXPECT_EQ(trace.Text(), "GetNumberFormat failed with code: 87\n");
}

TEST(DebugTrace, LongTextIsCutToTheBuffer) {
  for (size_t len : {997u, 998u, 999u, 1000u, 5000u}) {
    platform::TraceCapture trace;
    DebugTrace("%s", std::string(len, 'a').c_str());
    std::string out = trace.Text();
    ASSERT_LE(out.size(), 999u) << len;  // text, line feed, terminator within 1000 bytes
    EXPECT_EQ(out.back(), '\n');
    // Up to 998 bytes of text fit beside the line feed: 997 gives 998 bytes out, 998 gives 999,
    // and 5000 still gives 999.
    EXPECT_EQ(out.size(), std::min<size_t>(len, 998) + 1) << len;
  }
  // A cut never splits a character.
  std::string euros;
  for (int i = 0; i < 400; ++i) euros += "\xE2\x82\xAC";
  platform::TraceCapture trace;
  DebugTrace("%s", euros.c_str());
  std::string out = trace.Text();
  // The input is 1200 bytes. A plain cut at 998 would keep 332 whole characters (996 bytes) and
  // two stray bytes of the next one.
  EXPECT_EQ((out.size() - 1) % 3, 0u);
  EXPECT_EQ(out.back(), '\n');
}

constexpr TXT_MAP kNames[] = {{5, "FIVE"}, {-7, "MINUS_SEVEN"}, {2, "TWO"}, {5, "FIVE_AGAIN"}, {-1, kTxtMapUnknown}};
constexpr INT_MAP kQos[] = {{0, 0}, {1, 3}, {2, 4}, {-1, -1}};

TEST(TxtMapLookup, FirstMatchOrTheEndRow) {
  struct Case {
    int32_t id;
    const char* want;
  } cases[] = {{5, "FIVE"}, {2, "TWO"}, {-7, "MINUS_SEVEN"}, {3, "TXT_MAP_UNKNOWN"}, {-1, "TXT_MAP_UNKNOWN"}};
  for (const auto& c : cases) EXPECT_STREQ(TxtMapLookup(kNames, c.id), c.want) << c.id;
  EXPECT_EQ(TxtMapLookup(kQos, 2), 4);
  EXPECT_EQ(TxtMapLookup(kQos, 9), -1);
  EXPECT_EQ(TxtMapLookup(kQos, -1), -1);
}

}  // namespace
