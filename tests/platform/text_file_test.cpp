/*
 * Checks how text is cut into lines and how lines go to a file and back. Lines written by one call
 * are read back raw to see the exact bytes, then a file with mixed line ends is read line by line
 * and in one go, and both ways must give the same list.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "temp_folder.h"

namespace {

TEST(TextFile, SplitsLfAndCrLfLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"\r\n\n", {"", ""}},
      {"a\rb\r\r\n", {"a\rb\r"}},  // only the CR right before LF goes
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitTextLines(c.text), c.lines) << c.text;
}

TEST(TextFile, WritesCrLfAndReadsBack) {
  testutil::TempFolder dir;
  auto p = dir.Path() / "t.txt";
  ASSERT_TRUE(platform::WriteTextLines(p, {"From x", "", "body"}));
  std::string raw;
  ASSERT_TRUE(platform::ReadWholeFile(p, &raw));
  // The empty string still gets its own CR LF, so a blank line survives the trip.
  EXPECT_EQ(raw, "From x\r\n\r\nbody\r\n");

  dir.Write("mixed.txt", "one\r\ntwo\nthree");
  platform::TextLineReader reader;
  ASSERT_TRUE(reader.Open(dir.Path() / "mixed.txt"));
  std::vector<std::string> got;
  std::string line;
  while (reader.ReadLine(&line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
  std::vector<std::string> all;
  ASSERT_TRUE(platform::ReadTextLines(dir.Path() / "mixed.txt", &all));
  EXPECT_EQ(all, got);
  EXPECT_FALSE(platform::ReadTextLines(dir.Path() / "missing.txt", &all));
}

}  // namespace
