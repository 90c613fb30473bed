#include "platform/process.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog  a   b\tc ", {"prog", "a", "b", "c"}},
      {"\"C:\\Program Files\\X\\unins.exe\" /S", {"C:\\Program Files\\X\\unins.exe", "/S"}},
      {"\"C:\\dir\\\" arg", {"C:\\dir\\", "arg"}},  // the program name keeps its backslashes
      {"C:\\x\\prog.exe \"a b\" c", {"C:\\x\\prog.exe", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"\"", {"p", ""}},
      {"p \"a \"\"q\"\" b\"", {"p", "a \"q\" b"}},
      {"p a\\\\b", {"p", "a\\\\b"}},            // backslashes not before a quote stay
      {"p a\\\"b", {"p", "a\"b"}},              // 1 backslash + quote: literal quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},      // 2 backslashes + quote: one backslash, quote opens
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},        // 3 backslashes + quote: backslash and quote
      {"p \"C:\\path with\\\\\"", {"p", "C:\\path with\\"}},
      {"p \"unterminated arg", {"p", "unterminated arg"}},
      {"RVQZD2K remove \"C:\\dir\\RVQZ.DMS\"", {"RVQZD2K", "remove", "C:\\dir\\RVQZ.DMS"}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.text), c.args) << c.text;
}

TEST(CommandLine, JoinsBySingleBlanks) {
  EXPECT_EQ(platform::JoinArguments({"startup", "NoPromptForCard"}), "startup NoPromptForCard");
  EXPECT_EQ(platform::JoinArguments({}), "");
  const char* argv[] = {"/opt/qorwwmgr", "demo", "a b"};
  EXPECT_EQ(platform::OwnCommandLine(3, argv), "demo a b");
  EXPECT_EQ(platform::OwnCommandLine(1, argv), "");
}

TEST(Process, RunsWithAnArgumentVectorAndReportsExitCodes) {
  // The argument reaches the program as one word, shell characters and all.
  EXPECT_EQ(platform::RunProcess({"/bin/sh", "-c", "test \"$1\" = 'a b;$(x) \"q\"'", "sh", "a b;$(x) \"q\""}), 0);
  EXPECT_EQ(platform::RunProcess({"sh", "-c", "exit 3"}), 3);
  // A Windows exit code of -1 arrives as its low byte.
  EXPECT_EQ(platform::RunProcess({"/bin/sh", "-c", "exit 255"}), platform::ExitCodeByte(-1));
  EXPECT_EQ(platform::RunProcess({"/bin/sh", "-c", "kill -9 $$"}), 128 + 9);
  std::string error;
  EXPECT_FALSE(platform::RunProcess({"/nonexistent/program"}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::RunProcess({}));
  EXPECT_FALSE(platform::WaitProcess(1));
  EXPECT_TRUE(platform::StartProcessDetached({"true"}));
  EXPECT_FALSE(platform::StartProcessDetached({"/nonexistent/program"}, &error));
}

}  // namespace
