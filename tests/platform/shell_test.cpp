// Shortcuts as desktop entries, folder copy and delete, and opening documents, addresses
// and the network settings.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/shell/folder_tree.h"
#include "platform/shell/open_document.h"
#include "platform/shell/shortcut.h"
#include "tests/platform/peer_process.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::Shortcut;
using Argv = std::vector<std::string>;

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// catches a missing file.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes what platform_peer records of its arguments through a FIFO ($QORWW_PEER_ARGV).
class ArgvRecorder {
 public:
  // Create the recorder before starting the peer, which finds the FIFO through the environment it
  // inherits. The member order matters: fifo_ has to be built before env_ takes its path.
  explicit ArgvRecorder(const fs::path& folder)
      : fifo_(folder / "argv.fifo"), env_("QORWW_PEER_ARGV", fifo_.c_str()) {
    ::mkfifo(fifo_.c_str(), 0600);
    // Opening for both reading and writing lets the open succeed on Linux with no peer there yet,
    // and keeps a writer present when a peer closes its end. Close-on-exec keeps the descriptor
    // out of started programs.
    fd_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // never sees an end
  }
  ~ArgvRecorder() { ::close(fd_); }

  // Waits for one record and gives nothing on a timeout or a failed read. A single read takes the
  // record, so it has to arrive in one piece and fit the buffer.
  std::optional<Argv> Next() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, testutil::kFailSafeMs) <= 0) return std::nullopt;
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof(buf));
    if (n <= 0) return std::nullopt;
    Argv args;
    std::string cur;
    for (ssize_t i = 0; i < n; ++i) {
      // A null ends each argument, so empty ones survive: the bytes a, null, null, b, null give
      // "a", "" and "b". The exchange also empties cur for the next argument.
      if (buf[i] == '\0') args.push_back(std::exchange(cur, {}));
      else cur += buf[i];
    }
    return args;
  }

 private:
  fs::path fifo_;
  testutil::ScopedEnv env_;
  int fd_ = -1;
};

// Records what the shell would start.
class RecordedStarts {
 public:
  RecordedStarts() {
    // The starter captures this object, so it may be installed only while the object lives. It
    // reports success without running anything, and callers go on as if the program had started.
    previous_ = platform::SetShellStarter([this](const Argv& argv, std::string*) {
      started.push_back(argv);
      return true;
    });
  }
  ~RecordedStarts() { platform::SetShellStarter(previous_); }
  // One argument vector per start, in call order.
  std::vector<Argv> started;

 private:
  platform::ShellStarter previous_;
};

// A folder for PATH whose xdg-open is platform_peer, recording what it is given.
fs::path FakeXdgOpen(const testutil::TempFolder& dir) {
  fs::path bin = dir.Path() / "bin";
  fs::create_directory(bin);
  // The link's name is what a PATH search matches, while the peer is what runs.
  fs::create_symlink(testutil::PeerProgram(), bin / "xdg-open");
  return bin;
}

// Only the .lnk and .desktop endings are exchanged, with .LNK accepted too; a path with another
// ending or none comes back unchanged.
TEST(ShortcutTest, LnkAndDesktopNamesMapBothWays) {
  EXPECT_EQ(platform::ShortcutFilePath("/a/Kallivo.lnk"), fs::path("/a/Kallivo.desktop"));
  EXPECT_EQ(platform::ShortcutFilePath("/a/Help.LNK"), fs::path("/a/Help.desktop"));
  EXPECT_EQ(platform::ShortcutFilePath("/a/Kallivo.desktop"), fs::path("/a/Kallivo.desktop"));
  EXPECT_EQ(platform::ShortcutFilePath("/a/readme.txt"), fs::path("/a/readme.txt"));
  EXPECT_EQ(platform::WindowsShortcutPath("/a/Kallivo.desktop"), fs::path("/a/Kallivo.lnk"));
  EXPECT_EQ(platform::WindowsShortcutPath("/a/Kallivo"), fs::path("/a/Kallivo"));
}

TEST(ShortcutTest, ExecValuesQuoteByTheDesktopEntryRules) {
  // Two layers of escaping apply: quoting for the Exec key, then the escapes of a desktop entry
  // string. The one backslash in C:\dir is doubled by each layer and ends up as four in the file.
  // A line break becomes a backslash and n, and a percent sign is doubled without needing quotes.
  struct Case {
    Argv argv;
    std::string exec;
  } cases[] = {
      {{"/opt/qorww/qorwwmgr"}, "/opt/qorww/qorwwmgr"},
      {{"/opt/Pelo Nuvaline/qorwwmgr", "-x"}, "\"/opt/Pelo Nuvaline/qorwwmgr\" -x"},
      {{"prog", "say \"hi\""}, "prog \"say \\\\\"hi\\\\\"\""},
      {{"prog", "C:\\dir"}, "prog \"C:\\\\\\\\dir\""},
      {{"prog", "$HOME", "50%"}, "prog \"\\\\$HOME\" 50%%"},
      {{"prog", ""}, "prog \"\""},
      {{"prog", "two\nlines"}, "prog \"two\\nlines\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DesktopExecValue(c.argv), c.exec);
    // Parsing the written value has to give back the same arguments, so writer and reader are held
    // to the same rules.
    auto back = platform::ParseDesktopExec(c.exec);
    ASSERT_TRUE(back) << c.exec;
    EXPECT_EQ(*back, c.argv) << c.exec;
  }
  // Foreign lines: field codes go, "%%" is a percent sign; broken quoting is refused.
  EXPECT_EQ(platform::ParseDesktopExec("gedit %U --x=%f 100%%"), (Argv{"gedit", "--x=", "100%"}));
  EXPECT_FALSE(platform::ParseDesktopExec("prog \"open"));
  // Once the field code is dropped no program is left, which counts as a failure rather than an
  // empty command.
  EXPECT_FALSE(platform::ParseDesktopExec("%U"));
}

TEST(ShortcutTest, AWrittenEntryStartsThatExactArgv) {
  testutil::TempFolder dir;
  // The first two items are the peer and its mode word. The rest each strain one part of the
  // quoting, among them an empty argument, a line break and characters that a shell would act on.
  Argv command{testutil::PeerProgram(), "record-argv", "with blanks", "say \"hi\"", "it's",
               "back\\slash", "$HOME `x`", "50%", "", "line\nbreak", "a;b|c&d>e<f*?#()~"};
  Shortcut s{"Kallivo \"Manager\"", command, "/opt/qorww/kallivo.png", 4, dir.Path().string()};
  std::string error;
  ASSERT_TRUE(platform::WriteShortcut(dir.Path() / "Kallivo.lnk", s, &error)) << error;
  fs::path file = dir.Path() / "Kallivo.desktop";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dir.Path() / "Kallivo.lnk"));
  std::string text = ReadFile(file);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // also fixes the order of the first keys.
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Kallivo \"Manager\"\nExec=", 0), 0u) << text;

  // The validator is an optional tool; without it this check is skipped.
  if (auto validate = platform::FindProgramInPath("desktop-file-validate")) {
    EXPECT_EQ(platform::RunProcess({validate->string(), file.string()}), 0);
  }

  ArgvRecorder recorder(dir.Path());
  // gio reads the Exec line independently of this code. The fallback shows only that the
  // platform's writer and reader agree with each other.
  if (auto gio = platform::FindProgramInPath("gio")) {
    ASSERT_EQ(platform::RunProcess({gio->string(), "launch", file.string()}), 0);
  } else {
    std::cout << "gio is not installed: the entry is started through its own reader\n";
    auto read = platform::ReadShortcut(file);
    ASSERT_TRUE(read);
    ASSERT_EQ(platform::RunProcess(read->command), 0);
  }
  // gio may return before the program it launched has written its arguments, so the recorder waits
  // for them.
  auto got = recorder.Next();
  ASSERT_TRUE(got);
  // The peer records neither its own path nor the mode word, so the comparison starts at the third
  // item.
  EXPECT_EQ(*got, Argv(command.begin() + 2, command.end()));

  // Reading by the .lnk name finds the .desktop file, just as writing did.
  auto read = platform::ReadShortcut(dir.Path() / "Kallivo.lnk");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, s.name);
  EXPECT_EQ(read->command, command);
  EXPECT_EQ(read->icon, s.icon);
  EXPECT_EQ(read->iconIndex, 4);
  EXPECT_EQ(read->workingFolder, s.workingFolder);
}

TEST(ShortcutTest, BadShortcutsAreRefusedAndForeignEntriesRead) {
  testutil::TempFolder dir;
  std::string error;
  // Refused in turn: an empty name, an empty command, a program name with an equals sign, a name
  // whose line break would add a key of its own, and a control character in an argument.
  EXPECT_FALSE(platform::WriteShortcut(dir.Path() / "a.lnk", {"", {"prog"}, "", 0, ""}, &error));
  EXPECT_FALSE(platform::WriteShortcut(dir.Path() / "a.lnk", {"A", {}, "", 0, ""}, &error));
  EXPECT_FALSE(platform::WriteShortcut(dir.Path() / "a.lnk", {"A", {"a=b"}, "", 0, ""}, &error));
  EXPECT_FALSE(platform::WriteShortcut(dir.Path() / "a.lnk", {"A\nType=Link", {"prog"}, "", 0, ""}, &error));
  EXPECT_FALSE(platform::WriteShortcut(dir.Path() / "a.lnk", {"A", {"prog", "x\x1b"}, "", 0, ""}, &error));
  // A refusal must come before anything is written under the mapped name.
  EXPECT_FALSE(fs::exists(dir.Path() / "a.desktop"));

  dir.Write("b.desktop",
            "# made elsewhere\r\n[Desktop Entry]\r\nName[de]=Hilfe\r\nName = Help\r\nType=Application\r\n"
            "Exec=xdg-open /opt/qorww/help.chm %u\r\n[Desktop Action New]\r\nExec=other\r\n");
  // Only the plain Name key of the main group counts: Name[de] does not replace it, and the Exec
  // of the action group does not replace the first one. Carriage returns, blanks around the equals
  // sign and the %u code are dropped.
  auto b = platform::ReadShortcut(dir.Path() / "b.lnk");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, "Help");
  EXPECT_EQ(b->command, (Argv{"xdg-open", "/opt/qorww/help.chm"}));
  dir.Write("c.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n");
  // A Link entry names an address and has no command to return.
  EXPECT_FALSE(platform::ReadShortcut(dir.Path() / "c.desktop"));
  EXPECT_FALSE(platform::ReadShortcut(dir.Path() / "missing.lnk"));
}

TEST(FolderTreeTest, CopyMergesAndNeverFollowsALinkOut) {
  testutil::TempFolder dir;
  fs::path from = dir.Path() / "legacy", to = dir.Path() / "data" / "Kallivo";
  dir.Write("legacy/Saved.mbx", "saved");
  dir.Write("legacy/sub/deeper/Phonebook.csv", "\"a\",\"1\"");
  dir.Write("outside/secret", "not to be copied");
  // Owner-only access, so that the check below can tell a copied mode from a default one.
  fs::permissions(from / "Saved.mbx", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir.Path() / "outside", from / "link");
  // The target already holds one file that the copy replaces and one that the source lacks and the
  // copy must leave alone.
  dir.Write("data/Kallivo/Saved.mbx", "older");
  dir.Write("data/Kallivo/kept", "kept");

  std::string error;
  ASSERT_TRUE(platform::CopyFolder(from, to, &error)) << error;
  EXPECT_EQ(ReadFile(to / "Saved.mbx"), "saved");
  EXPECT_EQ(fs::status(to / "Saved.mbx").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(to / "sub" / "deeper" / "Phonebook.csv"), "\"a\",\"1\"");
  EXPECT_EQ(ReadFile(to / "kept"), "kept");
  // The link is made again with the same target. Following it would have copied the outside
  // folder's content into the data.
  ASSERT_TRUE(fs::is_symlink(to / "link"));
  EXPECT_EQ(fs::read_symlink(to / "link"), dir.Path() / "outside");
  // Nothing but the copied names is left in the target (no temporary files).
  size_t entries = 0;
  // This iterator does not descend through folder links by default, so the link counts as one
  // entry and the files behind it are not counted.
  for (auto it = fs::recursive_directory_iterator(to); it != fs::recursive_directory_iterator(); ++it) ++entries;
  EXPECT_EQ(entries, 6u);  // Saved.mbx kept link sub sub/deeper sub/deeper/Phonebook.csv

  // A copy into its own subfolder would keep meeting its own output. It is refused before the
  // target folder is created.
  EXPECT_FALSE(platform::CopyFolder(from, from / "sub" / "again", &error));
  EXPECT_FALSE(fs::exists(from / "sub" / "again"));
  EXPECT_FALSE(platform::CopyFolder(dir.Path() / "none", to, &error));
}

TEST(FolderTreeTest, DeleteRemovesLinksNotWhatTheyName) {
  testutil::TempFolder dir;
  dir.Write("outside/keep/file", "keep");
  dir.Write("tree/a/b/c", "x");
  dir.Write("tree/file", "y");
  // One link to a folder deep in the tree and one to a file at its top; the delete must remove
  // both without touching what they point to.
  fs::create_symlink(dir.Path() / "outside", dir.Path() / "tree" / "a" / "out");
  fs::create_symlink(dir.Path() / "outside" / "keep" / "file", dir.Path() / "tree" / "fileLink");
  fs::permissions(dir.Path() / "tree" / "a" / "b", fs::perms::owner_all);

  std::string error;
  ASSERT_TRUE(platform::DeleteFolderTree(dir.Path() / "tree", &error)) << error;
  EXPECT_FALSE(fs::exists(dir.Path() / "tree"));
  EXPECT_EQ(ReadFile(dir.Path() / "outside" / "keep" / "file"), "keep");

  // A link given as the folder goes alone; a missing folder is no error; a file is refused.
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "linked");
  ASSERT_TRUE(platform::DeleteFolderTree(dir.Path() / "linked", &error));
  // symlink_status looks at the link itself. Plain exists follows it and would also report false
  // for a link left dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "linked")));
  EXPECT_TRUE(fs::exists(dir.Path() / "outside" / "keep" / "file"));
  EXPECT_TRUE(platform::DeleteFolderTree(dir.Path() / "missing", &error));
  EXPECT_FALSE(platform::DeleteFolderTree(dir.Path() / "outside" / "keep" / "file", &error));
  EXPECT_TRUE(fs::exists(dir.Path() / "outside" / "keep" / "file"));
}

TEST(OpenDocumentTest, DocumentsAndAllowedAddressesGoToXdgOpenAsOneArgument) {
  testutil::TempFolder dir;
  fs::path bin = FakeXdgOpen(dir);
  testutil::ScopedEnv path("PATH", bin.c_str());
  // The leading dash and the blank are deliberate: the name must arrive neither as an option nor
  // split in two.
  fs::path doc = dir.Write("-rf Guide.pdf", "pdf");
  std::string opener = (bin / "xdg-open").string();

  RecordedStarts starts;
  ASSERT_TRUE(platform::OpenDocument(doc));  // by its absolute path: never an option
  EXPECT_TRUE(platform::OpenHelpFile(doc));
  EXPECT_FALSE(platform::OpenDocument(dir.Path() / "missing.chm"));
  const std::vector<std::string> web{"http", "https"};
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.org/update?a=1&b=2", true}, {"HTTP://example.org", true},
      {"javascript:alert(1)", false},               {"file:///etc/passwd", false},
      {"--help", false},                            {"example.org", false},
      {"https://exa mple.org", false},              {"https://example.org/\n", false},
      {"1http://x", false},
  };
  // Refused are schemes outside the list, texts without a scheme, a blank or line break in the
  // address, and a scheme that starts with a digit.
  for (const auto& c : cases) EXPECT_EQ(platform::OpenUrl(c.url, web), c.opened) << c.url;
  // Two document starts and two addresses; the missing file and the refused addresses must not
  // have reached the starter.
  ASSERT_EQ(starts.started.size(), 4u);
  EXPECT_EQ(starts.started[0], (Argv{opener, doc.string()}));
  EXPECT_EQ(starts.started[1], (Argv{opener, doc.string()}));
  EXPECT_EQ(starts.started[2], (Argv{opener, "https://example.org/update?a=1&b=2"}));
  EXPECT_EQ(starts.started[3], (Argv{opener, "HTTP://example.org"}));

  // Without xdg-open there is nothing to open with.
  testutil::ScopedEnv empty("PATH", dir.Path().c_str());
  std::string error;
  // PATH now names the folder above bin, which has no xdg-open of its own.
  EXPECT_FALSE(platform::OpenDocument(doc, &error));
  EXPECT_NE(error.find("xdg-open"), std::string::npos);
}

TEST(OpenDocumentTest, XdgOpenReallyStarts) {
  testutil::TempFolder dir;
  fs::path bin = FakeXdgOpen(dir);
  testutil::ScopedEnv path("PATH", bin.c_str());
  // No starter is replaced here, so a real process runs and its arguments come back through the
  // FIFO.
  ArgvRecorder recorder(dir.Path());
  fs::path doc = dir.Write("Kallivo Help.chm", "help");
  ASSERT_TRUE(platform::OpenHelpFile(doc));
  auto got = recorder.Next();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, Argv{doc.string()});
}

TEST(OpenDocumentTest, ConnectionPropertiesNeedTheDesktopsNetworkSettings) {
  testutil::TempFolder dir;
  testutil::ScopedEnv path("PATH", dir.Path().c_str());
  RecordedStarts starts;
  EXPECT_FALSE(platform::OpenConnectionProperties());
  // Written without execute permission, so the first call finds no such file and the second finds
  // one it cannot run.
  fs::path settings = dir.Write("gnome-control-center", "#!/bin/sh\n");
  EXPECT_FALSE(platform::OpenConnectionProperties()) << "not executable";
  fs::permissions(settings, fs::perms::owner_all);
  EXPECT_TRUE(platform::OpenConnectionProperties());
  // One start in all, so neither failed call reached the starter.
  ASSERT_EQ(starts.started.size(), 1u);
  EXPECT_EQ(starts.started[0], (Argv{settings.string(), "network"}));
}

}  // namespace
