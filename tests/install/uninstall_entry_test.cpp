// The removal tool's entry: the command words, the administrator check, the texts in the
// user's language with their registry overrides, and the INI descriptions.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/uninstall/entry.h"
#include "install/uninstall/run_state.h"
#include "install/uninstall/strings.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/system/administrator.h"
#include "platform/toolui/scripted_backend.h"
#include "tests/platform/registry_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using platform::toolui::ScriptedBackend;

class RemovalEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_.Dir() / "bin");
    platform::SetProgramFolder(home_.Dir() / "bin");
    if (const char* all = std::getenv("LC_ALL")) savedLang_ = all;
    Language("C");
    ::unsetenv("QORWW_OS_VERSION");
  }
  void TearDown() override {
    platform::SetProgramFolder({});
    platform::SetAdministratorForTest(std::nullopt);
    if (savedLang_) ::setenv("LC_ALL", savedLang_->c_str(), 1);
    else ::unsetenv("LC_ALL");
  }
  static void Language(const char* locale) { ::setenv("LC_ALL", locale, 1); }

  // Runs the tool's entry in this process as `program` with the words.
  static int Run(const std::vector<std::string>& words, const ZIRASide& side = ZIRADriverSide()) {
    std::vector<const char*> argv{"RVQZDU"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    return ZIRAWinMain(side, static_cast<int>(argv.size()), argv.data());
  }

  static void Override(const std::string& path, const char* name, const std::string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(k, name, value), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  static std::string Overrides() {
    return std::string(ZIRADriverSide().ProductKey) + "\\LocalizedStrings\\RVQZDU";
  }

  regtest::TempRegistryHome home_;
  std::optional<std::string> savedLang_;
};

TEST_F(RemovalEntry, OnlyOneOfTheFiveWordsRuns) {
  ScriptedBackend ui;
  struct Case {
    std::vector<std::string> words;
    int exit;
  };
  // No installation record and no INI file: a known word ends with 1.
  const Case cases[] = {
      {{}, 4},
      {{"verbose", "x"}, 4},
      {{" quiet"}, 4},
      {{"silent "}, 4},
      {{"remove"}, 4},
      {{"SILENT"}, 1},
      {{"Quiet"}, 1},
      {{"install"}, 1},
      {{"upgrade"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(Run(c.words), c.exit);
  }
  EXPECT_TRUE(ui.Boxes().empty());

  EXPECT_EQ(Run({"upgrade"}), 1);
  EXPECT_FALSE(ZIRAState().fullRemoval);
  EXPECT_TRUE(ZIRAState().upgrade);
  EXPECT_EQ(Run({"install"}), 1);
  EXPECT_FALSE(ZIRAState().fullRemoval);
  EXPECT_FALSE(ZIRAState().upgrade);
}

TEST_F(RemovalEntry, VerboseAsksAndCancelEnds) {
  ScriptedBackend ui;
  // A record to remove: the progress window opens after the confirmation.
  Override(std::string(ZIRADriverSide().ProductKey) + "\\UninstallInfo", "Version", "1.0");
  ui.QueueAnswer(toolui::Answer::kCancel);
  EXPECT_EQ(Run({"VERBOSE"}), ZIRA_EXIT_CANCELLED);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].caption, "Confirm Removal");

  // A progress window that cannot be made: ZIRA408 in a box, exit 2.
  ui.FailNextProgress();
  EXPECT_EQ(Run({"verbose"}), ZIRA_EXIT_NO_DIALOG);
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[1].text, "The removal of Pelo Nuvaline Dravonet cannot continue due to error code ZIRA408.");
}

TEST_F(RemovalEntry, WithoutAdministratorRights) {
  ::setenv("QORWW_OS_VERSION", "5.0", 1);
  platform::SetAdministratorForTest(false);
  ScriptedBackend ui;
  EXPECT_EQ(Run({"silent"}), ZIRA_EXIT_BAD_USE);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(Run({"quiet"}), ZIRA_EXIT_BAD_USE);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "You must have administrator privileges to remove the Pelo Nuvaline Dravonet.");
  EXPECT_EQ(ui.Boxes()[0].caption, "Uninstall Error");
  // Windows 98 asks for no rights.
  ::setenv("QORWW_OS_VERSION", "4.10", 1);
  EXPECT_EQ(Run({"silent"}), 1);
}

TEST_F(RemovalEntry, IniSectionsRunFromTheLastDown) {
  struct Case {
    const char* main;  // the [Main] section's SectionsNumber line; null: no INI file
    int exit;
  };
  const Case cases[] = {{nullptr, 1}, {"SectionsNumber=0", 1}, {"SectionsNumber=-1", 1}, {"", 1},
                        {"SectionsNumber=2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main ? c.main : "no file");
    // The INI file is named for the running program.
    const fs::path ini = home_.Dir() / "bin" / (fs::read_symlink("/proc/self/exe").filename().string() + ".INI");
    fs::remove(ini);
    if (c.main) {
      // Each section removes a key of its own, so the runs can be seen.
      std::ofstream(ini) << "[Main]\r\n" << c.main << "\r\n"
                         << "[UnistallData0]\r\nRegKeysNumber=1\r\nRegKey0.BaseKey=HKLM\r\n"
                            "RegKey0.SubKey=SOFTWARE\\Zero\r\nRegKey0.DeleteNonEmpty=1\r\n"
                         << "[UnistallData1]\r\nRegKeysNumber=1\r\nRegKey0.BaseKey=HKLM\r\n"
                            "RegKey0.SubKey=SOFTWARE\\One\r\nRegKey0.DeleteNonEmpty=1\r\n";
    }
    Override("SOFTWARE\\Zero", "v", "x");
    Override("SOFTWARE\\One", "v", "x");
    ScriptedBackend ui;
    EXPECT_EQ(Run({"silent"}), c.exit);
    HKEY k = nullptr;
    const bool ran = c.exit == 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zero", KEY_READ, &k) != ERROR_SUCCESS, ran);
    if (k) RegCloseKey(k);
    k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\One", KEY_READ, &k) != ERROR_SUCCESS, ran);
    if (k) RegCloseKey(k);
  }
}

TEST_F(RemovalEntry, TextsFollowTheUsersLanguageAndTheOverrides) {
  ZIRAResetState(ZIRADriverSide());
  ZIRAState().programName = "RVQZDU";
  Language("da_DK.UTF-8");
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_ERROR_CAPTION), "Fejl under afinstallation");
  Language("pt_BR.UTF-8");
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_FINISHED), "Remoção concluída!");
  Language("pt_PT.UTF-8");  // sub-language 2: the default sub-language (Brazil) serves
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_PROGRESS_TITLE), "Removendo o Pelo Nuvaline Dravonet");
  Language("zh_HK.UTF-8");  // Chinese of Hong Kong: the traditional table of Taiwan
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_ERROR_CAPTION), "解除安裝錯誤");
  Language("ja_JP.UTF-8");  // not shipped: English
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_ERROR_CAPTION), "Uninstall Error");

  // An override stored only for German of Switzerland (sub-language 2) serves every German
  // user: directly, or through the default sub-language's first-key rule.
  Override(Overrides() + "\\7\\2", "13", "Fehler (Schweiz)");
  for (const char* locale : {"de_CH.UTF-8", "de_DE.UTF-8", "de_AT.UTF-8"}) {
    SCOPED_TRACE(locale);
    Language(locale);
    EXPECT_EQ(ZIRAGetString(ZIRA_STR_ERROR_CAPTION), "Fehler (Schweiz)");
  }
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_FINISHED), "Entfernen abgeschlossen!");

  // The product placeholder: every proper one replaced, a misspelt one kept; an override's
  // "%s" stays text.
  Language("C");
  Override(Overrides() + "\\9\\1", "12", "%OEM_FULL_PRODUCT_NAME% / %OEM_FULL_PRODUCT_NAME% %OEM_FULL_PRODUCT% %s");
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_FINISHED),
            "Pelo Nuvaline Dravonet / Pelo Nuvaline Dravonet %OEM_FULL_PRODUCT% %s");
  Override(Overrides() + "\\9\\1", "25", "Other Product");
  EXPECT_EQ(ZIRAGetString(ZIRA_STR_PROGRESS_TITLE), "Removing the Other Product");
}

}  // namespace
