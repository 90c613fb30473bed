// The set-up launcher: its language choice and entry splitting, and the program `setup`
// run on a temporary installation with argv_recorder standing in for the installers.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "install/launcher/launch_language.h"
#include "install/launcher/launch_list.h"
#include "tests/install/tool_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using testutil::ScopedEnv;
namespace fs = std::filesystem;
using Runs = std::vector<std::vector<std::string>>;

// The exact id wins first: 0x0404 stays 0x404, while 0x1004, not in the table, shares the low ten
// bits 0x004 and so gets 0x804. The last rows have no entry for their primary language, nor do the
// extremes 0x0000 and 0xFFFF, and get English, 0x009.
TEST(LaunchLanguage, ExactThenPrimaryLanguageThenEnglish) {
  struct Case {
    uint16_t user, launch;
  } cases[] = {
      {0x0409, 0x009},  // English (United States): not in the table, its primary language is
      {0x0809, 0x009},  {0x0C0C, 0x40C},  // French (Canada): the table's French
      {0x040C, 0x40C},  {0x0407, 0x007},  {0x0C07, 0x007},
      {0x0C04, 0x804},  // Chinese (Hong Kong): the first Chinese entry
      {0x0404, 0x404},  {0x1004, 0x804},  {0x0416, 0x416}, {0x0816, 0x816},
      {0x0C0A, 0x00A},  {0x0414, 0x014},  {0x0814, 0x014}, {0x041E, 0x01E},
      {0x0411, 0x009},  // Japanese: not offered
      {0x0405, 0x009},  {0x0000, 0x009},  {0xFFFF, 0x009},
  };
  for (const Case& c : cases) EXPECT_EQ(LaunchLanguageFor(c.user), c.launch) << std::hex << c.user;
}

TEST(LaunchLanguage, FollowsTheUsersLocale) {
  // LC_ALL outranks both of these, but the nullptr row has no LC_ALL; there the language of the
  // machine running the test would show through if they were left set.
  ScopedEnv messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
  struct Case {
    const char* locale;
    uint16_t launch;
  } cases[] = {
      {"fr_CA.UTF-8", 0x40C}, {"de_DE.UTF-8", 0x007}, {"zh_HK", 0x804}, {"ja_JP.UTF-8", 0x009},
      {"xx_YY.UTF-8", 0x009}, {"C", 0x009},           {nullptr, 0x009},
  };
  for (const Case& c : cases) {
    ScopedEnv all("LC_ALL", c.locale);
    EXPECT_EQ(GetLaunchLanguage(), c.launch) << (c.locale ? c.locale : "(none)");
  }
}

// A quote only switches whether blanks count, wherever it stands, so My" "Setup.exe is one name.
// One blank, space or tab, is used up as the separator: "a.exe  two" leaves " two" with its second
// space. A quote that is never closed makes the rest of the entry the program.
TEST(LaunchCommand, QuotesAreDroppedAndTheFirstBlankOutsideThemEndsTheProgram) {
  struct Case {
    const char* entry;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"\"My Setup.exe\" /s", "My Setup.exe", "/s"},
      {"plain.exe", "plain.exe", ""},
      {"\"Disk 1\\a b.exe\"", "Disk 1\\a b.exe", ""},
      {"My\" \"Setup.exe /s", "My Setup.exe", "/s"},
      {"a.exe /x \"b c\" d", "a.exe", "/x b c d"},
      {"a.exe  two", "a.exe", " two"},
      {"a.exe\t/s", "a.exe", "/s"},
      {"\"open quote.exe /s", "open quote.exe /s", ""},
  };
  for (const Case& c : cases) {
    // The call cuts entry down to the program in place. The "stale" text shows that arguments is
    // overwritten even when the entry has none.
    std::string entry = c.entry, arguments = "stale";
    SplitLaunchCommand(entry, &arguments);
    EXPECT_EQ(entry, c.program) << c.entry;
    EXPECT_EQ(arguments, c.arguments) << c.entry;
  }
}

// Each test writes setup.ini, runs the real setup program and reads back what the recorders noted.
// The environment set here is how the recorders, two processes down, learn where to write.
class Launcher : public tooltest::ToolRun {
 protected:
  // home_ belongs to the base class and is therefore built before record_, which needs its path.
  Launcher() : record_("LAUNCH_RECORD", (home_.Dir() / "runs").c_str()) {}

  std::string Folder() const { return ProgramFolder().string(); }
  // The recorder notes its argv[0], so placing it under several names tells which entry was
  // started.
  void Installer(const std::string& name) const { Place("argv_recorder", name); }

  // The recorded runs, in order, each its argv.
  Runs Recorded() const {
    // When nothing was started there is no file; the first read fails and the list is empty, which
    // the tests expecting no runs rely on.
    std::ifstream in(home_.Dir() / "runs", std::ios::binary);
    Runs runs;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> argv;
      std::istringstream fields(line);
      // Each argument ends with a NUL, so the last one leaves no extra empty field: "inst", NUL,
      // "-x", NUL gives two arguments. An empty argument in between would be kept.
      std::string arg;
      while (std::getline(fields, arg, '\0')) argv.push_back(arg);
      runs.push_back(argv);
    }
    return runs;
  }
  // The argv of a recorder run with the launcher's options for English.
  std::vector<std::string> English(const std::string& name, std::vector<std::string> args = {}) const {
    // The program is expected by its full path with forward slashes, even where the entry in the
    // list used a backslash.
    std::vector<std::string> argv{Folder() + "/" + name};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-x", "-l0x9"});
    return argv;
  }

  ScopedEnv record_;
  // The default for the whole fixture; a test that needs another language sets LC_ALL again in a
  // narrower scope.
  ScopedEnv all_{"LC_ALL", "en_US.UTF-8"};
};

// Backslashes become folder separators in the program but stay as they are in arguments, as b\c
// shows. Runs of blanks separate arguments without producing empty ones, and since quotes are
// dropped, "x y" arrives as two. The key file3 is found despite its case and the blanks around the
// equals sign.
TEST_F(Launcher, RunsEveryEntryInOrderWithItsArgumentsAndTheLanguage) {
  Installer("Disk 1/My Setup.exe");
  Installer("plain");
  Installer("Third One");
  WriteBeside("setup.ini",
              "[OPTIONS]\r\n"
              "CHECKERROR=Y\r\n"
              "[LAUNCHLIST]\r\n"
              "FILE0=\"Disk 1\\My Setup.exe\" /s\r\n"
              "FILE1=plain /a  b\\c\t/exit=3\r\n"  // its failing exit code is not looked at
              "FILE2=\"Third One\"\r\n"
              "file3 = \"Third One\" \"x y\" \r\n");
  EXPECT_EQ(Run("setup"), 0);
  EXPECT_EQ(Recorded(), (Runs{English("Disk 1/My Setup.exe", {"/s"}), English("plain", {"/a", "b\\c", "/exit=3"}),
                              English("Third One"), English("Third One", {"x", "y"})}));
}

// The option carries the launch language in lower-case hex without leading zeros: 0x40C becomes
// -l0x40c and 0x009 becomes -l0x9.
TEST_F(Launcher, PassesTheLanguageOfTheUsersLocale) {
  Installer("inst");
  WriteBeside("setup.ini", "[LAUNCHLIST]\nFILE0=inst\n");
  struct Case {
    const char* locale;
    const char* option;
  } cases[] = {{"fr_CA.UTF-8", "-l0x40c"}, {"zh_HK.UTF-8", "-l0x804"}, {"ja_JP.UTF-8", "-l0x9"},
               {"xx_YY", "-l0x9"},         {"pt_BR", "-l0x416"}};
  for (const Case& c : cases) {
    ScopedEnv all("LC_ALL", c.locale);
    // The recorder appends, so without this the second locale would find the first one's run as
    // well.
    fs::remove(home_.Dir() / "runs");
    EXPECT_EQ(Run("setup"), 0) << c.locale;
    EXPECT_EQ(Recorded(), (Runs{{Folder() + "/inst", "-x", c.option}})) << c.locale;
  }
}

// An entry of two quotes is empty once they are dropped, so it ends the list like FILE1= does.
// Ending early is no failure: setup returns 0 even when nothing was started.
TEST_F(Launcher, TheListEndsAtTheFirstMissingOrEmptyEntry) {
  Installer("inst");
  struct Case {
    const char* list;
    size_t runs;
  } cases[] = {
      {"FILE1=inst\nFILE2=inst\n", 0},  // no entry for 0: nothing starts
      {"FILE0=inst\nFILE2=inst\n", 1},
      {"FILE0=inst\nFILE1=\nFILE2=inst\n", 1},
      {"FILE0=inst\nFILE1=\"\"\nFILE2=inst\n", 1},
      {"FILE0=inst\nFILE1=inst\nFILE2=inst\n", 3},
  };
  for (const Case& c : cases) {
    fs::remove(home_.Dir() / "runs");
    WriteBeside("setup.ini", std::string("[LAUNCHLIST]\n") + c.list);
    EXPECT_EQ(Run("setup"), 0) << c.list;
    EXPECT_EQ(Recorded().size(), c.runs) << c.list;
  }
}

TEST_F(Launcher, TheIniFileIsTheFirstTokenBelowTheFolderElseSetupIni) {
  Installer("inst");
  WriteBeside("setup.ini", "[LAUNCHLIST]\nFILE0=inst /default\n");
  fs::create_directories(ProgramFolder() / "Conf");
  WriteBeside("Conf/other.ini", "[LAUNCHLIST]\nFILE0=inst /other\n");
  EXPECT_EQ(Run("setup"), 0);
  EXPECT_EQ(Run("setup", {"conf\\OTHER.ini", "ignored.ini"}), 0);
  EXPECT_EQ(Run("setup", {"missing.ini"}), 0);         // a missing file lists nothing
  // This path leads back to the real setup.ini; were it followed, a third /default run would be
  // recorded. The same holds for the absolute path in the next call.
  EXPECT_EQ(Run("setup", {"..\\bin\\setup.ini"}), 0);  // nor does one outside the folder
  EXPECT_EQ(Run("setup", {(ProgramFolder() / "setup.ini").string()}), 0);
  // The record is not cleared between the calls, so two runs after five calls show that the last
  // three started nothing.
  EXPECT_EQ(Recorded(), (Runs{English("inst", {"/default"}), English("inst", {"/other"})}));
  fs::remove(ProgramFolder() / "setup.ini");
  EXPECT_EQ(Run("setup"), 0);
  EXPECT_EQ(Recorded().size(), 2u);
}

// The values that let the list go on are those beginning with N in either case, even "nothing at
// all, and more". An empty value, "yes" or no value at all stops at FILE1. The exit code reports
// the failure both ways.
TEST_F(Launcher, AnUnstartableEntryFailsTheRunAndStopsItUnlessCheckErrorSaysNo) {
  Installer("first");
  Installer("third");
  struct Case {
    const char* options;
    bool goesOn;
  } cases[] = {
      {"", false},
      {"[OPTIONS]\nCHECKERROR=Y\n", false},
      {"[OPTIONS]\nCHECKERROR=\n", false},
      {"[OPTIONS]\nCHECKERROR=yes\n", false},
      {"[OPTIONS]\nCHECKERROR=N\n", true},
      {"[Options]\ncheckerror=no\n", true},
      {"[OPTIONS]\nCHECKERROR=nothing at all, and more\n", true},
  };
  for (const Case& c : cases) {
    fs::remove(home_.Dir() / "runs");
    WriteBeside("setup.ini", std::string(c.options) + "[LAUNCHLIST]\nFILE0=first\nFILE1=missing.exe\nFILE2=third\n");
    // A POSIX exit status keeps only its low eight bits, so -1 cannot be compared as it stands.
    EXPECT_EQ(Run("setup"), platform::ExitCodeByte(-1)) << c.options;
    Runs expected{English("first")};
    if (c.goesOn) expected.push_back(English("third"));
    EXPECT_EQ(Recorded(), expected) << c.options;
  }
}

// With CHECKERROR=N the run continues to FILE1, whose single record shows that only the first
// entry was refused. /bin/true would leave no record if it did start, so for that entry the exit
// code is the proof.
TEST_F(Launcher, ProgramsThatCannotStartOrLeaveTheFolderFail) {
  Installer("inst");
  WriteBeside("notes.txt", "#!/bin/sh\necho no\n");  // not executable
  fs::create_directories(ProgramFolder() / "Folder");
  const char* entries[] = {
      "missing.exe",
      "notes.txt",
      "Folder",
      "..\\bin\\inst",
      "/bin/true",
      "C:\\inst",
      "\"inst\"/s",  // no blank after the program: "inst/s" names a file below "inst"
  };
  for (const char* entry : entries) {
    fs::remove(home_.Dir() / "runs");
    WriteBeside("setup.ini", std::string("[OPTIONS]\nCHECKERROR=N\n[LAUNCHLIST]\nFILE0=") + entry + "\nFILE1=inst\n");
    EXPECT_EQ(Run("setup"), platform::ExitCodeByte(-1)) << entry;
    EXPECT_EQ(Recorded(), (Runs{English("inst")})) << entry;
  }
}

TEST_F(Launcher, AnEntryIsCutAtItsLengthLimit) {
  Installer("inst");
  // "inst " and a 254-character argument make 259 characters: the last one, a two-byte
  // character, is kept whole; the next ones are cut.
  const std::string kept = std::string(253, 'a') + "\xC3\xA9";
  // The limit counts characters, not bytes: the kept entry is 259 characters but 260 bytes, and a
  // cut at 259 bytes would split the last character.
  WriteBeside("setup.ini", "[LAUNCHLIST]\nFILE0=inst " + kept + "\xC3\xA9zz\n");
  EXPECT_EQ(Run("setup"), 0);
  // The language options still arrive whole after the cut argument, so they do not count towards
  // the limit.
  EXPECT_EQ(Recorded(), (Runs{English("inst", {kept})}));
}

}  // namespace
