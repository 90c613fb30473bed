/*
 * Checks the trace output in three steps: escaping of text, swapping of the sink that receives it,
 * and writes from several threads at once. The sink is shared by the whole process, so a test that
 * sets one puts the previous one back, and TraceCapture does the same when its scope ends.
 */
#include "platform/trace.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Trace, EscapesControlCharactersAndBrokenUtf8) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"plain text", "plain text"},
      {"OK\r\n", "OK\\r\\n"},
      {"a\tb", "a\\tb"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1A\x7F", "\\x1A\\x7F"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // valid UTF-8 kept
      {"bad \xC3(", "bad \\xC3("},
      {"cut \xE2\x82", "cut \\xE2\\x82"},
  };
  // A byte is escaped when it is a control character or no part of a whole UTF-8 sequence. In "bad
  // \xC3(" the C3 needs a continuation byte and "(" is none, so C3 is escaped and "(" stays.
  for (const auto& c : cases) EXPECT_EQ(platform::TraceEscape(c.text), c.want) << c.want;
}

TEST(Trace, CaptureCollectsAndRestoresTheSink) {
  std::string outer;
  auto previous = platform::SetTraceSink([&](std::string_view l) { outer.append(l); });
  {
    platform::TraceCapture capture;
    platform::TraceWrite("one\n");
    platform::TraceWrite("two\n");
    EXPECT_EQ(capture.Text(), "one\ntwo\n");
    EXPECT_TRUE(capture.Contains("two"));
    capture.Clear();
    EXPECT_EQ(capture.Text(), "");
  }
  platform::TraceWrite("after\n");
  platform::SetTraceSink(std::move(previous));
  // Only "after" arrives here: the capture took "one" and "two" without passing them on.
  EXPECT_EQ(outer, "after\n");
}

TEST(Trace, LinesFromManyThreadsStayWhole) {
  platform::TraceCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) platform::TraceWrite("thread " + std::to_string(t) + " line\n");
    });
  for (auto& th : threads) th.join();
  std::string text = capture.Text();
  size_t lines = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t lf = text.find('\n', pos);
    ASSERT_NE(lf, std::string::npos);
    std::string line = text.substr(pos, lf - pos);
    // "thread " has 7 characters, the number 1 and " line" 5, so a whole line has 13. Two mixed
    // writes would break the length or the start.
    EXPECT_TRUE(line.rfind("thread ", 0) == 0 && line.size() == 13) << line;
    ++lines;
    pos = lf + 1;
  }
  EXPECT_EQ(lines, 800u);
}

}  // namespace
