// The maker of the program's document parts, over an installation and a user's folder of
// the test's own with no card installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/modem_link.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"

namespace {

class RecordingStk final : public CGuiDocStk {
 public:
  void StkInit(CGuiDoc&) override { calls.push_back("StkInit"); }
  void StkAttach(CGuiDocLink& link) override {
    calls.push_back(dynamic_cast<CModemLink*>(&link) ? "StkAttach modem link" : "StkAttach other");
  }
  void StkShutdown() override { calls.push_back("StkShutdown"); }
  std::vector<std::string> calls;
};

class GuiDocPartsMakerTest : public linktest::LinkBench {
 protected:
  GuiDocPartsMakerTest() { config_.Load(""); }

  CModemConfig config_;
  COptions options_;
  doctest::FakeGuiDocUi ui_;
  CGuiDocPartsMaker maker_{config_, options_};
};

TEST_F(GuiDocPartsMakerTest, ProgramPartsOverTheUsersFolder) {
  ASSERT_FALSE(config_.DataFolder.empty());
  RecordingStk stk;
  {
    CGuiDoc doc(ui_, maker_, config_, false);
    EXPECT_NE(dynamic_cast<CModemLink*>(doc.Link()), nullptr);
    EXPECT_EQ(&maker_.Options(), &options_);
    ASSERT_NE(doc.SimPhoneBook(), nullptr);
    ASSERT_NE(doc.FilePhoneBook(), nullptr);
    // No supported modem is present: the start waits for a card.
    EXPECT_FALSE(doc.BeginInitialize(false));
    EXPECT_EQ(doc.GetState(), GUIDOC_WAIT_CARD);
    // The mailboxes are files in the user's folder.
    EXPECT_TRUE(doc.DoFileSave());
    for (const char* name : {"Saved", "Sent", "Unsent"})
      EXPECT_TRUE(std::filesystem::exists(doc.GetMailboxPath(name))) << name;

    // The toolkit engine, once given, is attached to the documents made from then on.
    maker_.SetSimToolkit(stk);
    EXPECT_TRUE(stk.calls.empty());
  }
  {
    CGuiDoc doc(ui_, maker_, config_, false);
    EXPECT_EQ(stk.calls, (std::vector<std::string>{"StkInit", "StkAttach modem link"}));
  }
  EXPECT_EQ(stk.calls.back(), "StkShutdown");
}

}  // namespace
