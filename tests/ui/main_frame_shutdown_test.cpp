// The main frame's close and shutdown, the power events, the firmware command and the
// repair of the installation's shortcuts.
#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <fstream>

#include "platform/power/power.h"
#include "platform/registry.h"
#include "platform/shell/shortcut.h"
#include "tests/document/network_status_peer.h"
#include "tests/platform/registry_test_util.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/dlg_firmware_update.h"
#include "ui/shortcut_repair.h"

namespace {

namespace fs = std::filesystem;
using MainFrameStop = uitest::MainFrameBench;

// A card that is ready, with the window shown at a known place.
void MakeReady(CGuiDoc& doc, CMainFrame& frame) {
  // The test peer sets the state directly, so these tests need no card start-up.
  NetworkStatusTestPeer::SetState(doc, GUIDOC_READY);
  frame.OnStatus();
  frame.Show();
}

TEST_F(MainFrameStop, RemovalToolsCloseAsksNothingLeavesTheRectangleAndEndsOnce) {
  // With Confirm set an ordinary close would ask, so the empty box list below shows that this kind
  // of close skips the question.
  options_.Confirm = 1;
  options_.WindowRect = {10, 20, 410, 320};
  OpenFrame();
  MakeReady(*doc_, *frame_);
  frame_->Move(200, 150);
  // The removal tool sends 101 closes 20 ms apart.
  for (int i = 0; i < 101; ++i) {
    ASSERT_TRUE(platform::PostMessage(frame_->MainWindow(), platform::kWmClose, CMainFrame::ZIRA_CLOSE_WPARAM, 0));
    // The step is given because the loop runs whole steps: Advance(20) alone would move the clock
    // by the default 100 ms. 101 rounds of 20 ms make 2020 ms.
    Advance(20, 20);
  }
  Advance(6000, 200);
  EXPECT_TRUE(frame_->boxes.empty()) << "no question";
  EXPECT_EQ(finalCloses_, 1);
  EXPECT_FALSE(reopenRequest_) << "a removal tool's close ends the program";
  COptions stored;
  stored.Load();
  EXPECT_EQ(stored.WindowRect.right, 0) << "nothing was written";
  // The preferences in memory also keep their old value, not the 200 of the moved window.
  EXPECT_EQ(options_.WindowRect.left, 10);
}

TEST_F(MainFrameStop, ConfirmAnsweredNoKeepsEverythingRunning) {
  options_.Confirm = 1;
  OpenFrame();
  MakeReady(*doc_, *frame_);
  // KillTimer is used below as a probe for a running timer, so both timers are started here by
  // hand.
  frame_->SetTimer(2, 5000);
  frame_->SetTimer(3, 1000);
  // Serves the first close only. With the queue empty, RecordingFrame answers a yes/no box with
  // IDYES, which is how the second close is confirmed.
  frame_->answers.push_back(IDNO);
  frame_->OnClose(0);
  Advance(200);
  EXPECT_EQ(frame_->boxes, std::vector<uint32_t>{32799});
  EXPECT_FALSE(frame_->ShuttingDown());
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);
  EXPECT_TRUE(frame_->KillTimer(2)) << "the timers run on";
  EXPECT_TRUE(frame_->KillTimer(3));
  EXPECT_EQ(finalCloses_, 0);

  // Yes: the document shuts down; the frame hides and ends once it has terminated.
  frame_->OnClose(0);
  Advance(200);
  EXPECT_TRUE(frame_->ShuttingDown());
  EXPECT_FALSE(frame_->IsShown());
  Advance(6000, 200);
  EXPECT_TRUE(doc_->IsTerminated());
  EXPECT_EQ(finalCloses_, 1);
}

TEST_F(MainFrameStop, ShutdownWaitIsBoundedEvenWhileDisconnecting) {
  options_.Confirm = 0;
  OpenFrame();
  MakeReady(*doc_, *frame_);
  NetworkStatusTestPeer::SetConnectionState(*doc_, 1);  // a hang-up that never completes
  frame_->OnClose(0);
  Advance(200);
  ASSERT_EQ(doc_->GetState(), GUIDOC_SHUTDOWN_DISCONNECT);
  // With the 200 ms before, this makes 30.2 s of waiting, and the next 6 s bring it to 36.2 s, so
  // the limit is held to lie between the two.
  Advance(30000, 200);
  EXPECT_EQ(finalCloses_, 0) << "waits while the connection is hung up";
  Advance(6000, 200);
  EXPECT_EQ(finalCloses_, 1) << "but not for ever";
  EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_ERROR) << "the shutdown was ended where it stood";
}

TEST_F(MainFrameStop, CardGoneDuringShutdownReopensInTheBackground) {
  options_.Confirm = 0;
  options_.AllowBackground = 1;
  OpenFrame();
  MakeReady(*doc_, *frame_);
  frame_->OnClose(0);
  Advance(200);
  // Only queues the event; the state machine takes it up in ProcessEvents, which Advance calls in
  // each step.
  doc_->QueueEvent(GUIDOC_EV_CARD_EJECTED);
  Advance(400);
  EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_NO_CARD);
  EXPECT_TRUE(reopenRequest_);
  EXPECT_EQ(finalCloses_, 0);
}

TEST_F(MainFrameStop, WaitingForTheCardClosesAtOnce) {
  options_.Confirm = 1;
  OpenFrame();
  // The card cannot be opened and the start counts as one with the system, so StartCard returns
  // true with the frame waiting for a card and no box shown.
  maker_.link->openResult = false;
  cmdInfo_.startup = 1;
  ASSERT_TRUE(frame_->StartCard(false));
  frame_->OnClose(0);
  Advance(100);
  EXPECT_TRUE(frame_->boxes.empty());
  EXPECT_EQ(finalCloses_, 1);
}

TEST_F(MainFrameStop, TwoResumeBroadcastsResumeTheCardOnce) {
  OpenFrame();
  MakeReady(*doc_, *frame_);
  platform::BroadcastPowerEvent(platform::PBT_APMSUSPEND);
  frame_->PumpMessages();
  ASSERT_TRUE(doc_->IsSuspended());
  // Both messages are queued before a single pump; the second must find the card already resumed
  // and add no event.
  platform::BroadcastPowerEvent(platform::PBT_APMRESUMEAUTOMATIC);
  platform::BroadcastPowerEvent(platform::PBT_APMRESUMESUSPEND);
  frame_->PumpMessages();
  EXPECT_FALSE(doc_->IsSuspended());
  // The event is still there to count because PumpMessages, unlike Advance, is not followed by
  // ProcessEvents.
  EXPECT_EQ(doc_->QueuedEventCount(), 1u) << "one RESUME";
  EXPECT_TRUE(frame_->KillTimer(4)) << "the start-up poll runs again";
}

TEST_F(MainFrameStop, QuerySuspendHangsUpThenDrains) {
  OpenFrame();
  MakeReady(*doc_, *frame_);
  maker_.link->dunInitialised = true;
  maker_.link->gprsNames = {"Net"};  // a connection is stored: no wizard is offered
  NetworkStatusTestPeer::SetConnectionState(*doc_, 1);
  int steps = 0;
  // Called once per round of the wait. The third call clears the connection state, so the wait
  // ends at exactly 3 rounds.
  frame_->SetDrainStep([&] {
    if (++steps == 3) NetworkStatusTestPeer::SetConnectionState(*doc_, 0);  // the hang-up is done
  });
  frame_->OnPowerBroadcast(platform::PBT_APMQUERYSUSPEND, 0);
  EXPECT_EQ(std::count(maker_.log.begin(), maker_.log.end(), "link.Disconnect"), 1);
  EXPECT_EQ(steps, 3) << "waited for the hang-up, and the DAL's queue was empty";

  // A hang-up that never completes is waited for a bounded time.
  NetworkStatusTestPeer::SetConnectionState(*doc_, 1);
  steps = 0;
  frame_->SetDrainStep([&] { ++steps; });
  frame_->OnPowerBroadcast(platform::PBT_APMQUERYSUSPEND, 0);
  EXPECT_EQ(steps, 100);

  // Without a connection nothing is hung up.
  NetworkStatusTestPeer::SetConnectionState(*doc_, 0);
  frame_->OnPowerBroadcast(platform::PBT_APMQUERYSUSPEND, 0);
  // The log is cumulative: the first two queries hung up once each and the third added nothing.
  EXPECT_EQ(std::count(maker_.log.begin(), maker_.log.end(), "link.Disconnect"), 2);
}

TEST_F(MainFrameStop, FirmwareCommandTakesOneOfTwoRoutes) {
  config_.SupportDaraRarar = true;
  config_.UpdateURL = "https://update.example";
  OpenFrame();
  MakeReady(*doc_, *frame_);
  // No image configured: the separate tool's question, then download mode.
  frame_->OnCommand(32925);
  ASSERT_EQ(frame_->texts.size(), 1u);
  EXPECT_EQ(frame_->texts[0],
            "Quillon Update Service is a separate tool for updating\nthe software on your RV40 GPRS Card card. \n"
            "More information can be found at:\nhttps://update.example\n\nDo you want to prepare the card for "
            "Quillon Update Service?\n(Application will exit.)");
  EXPECT_EQ(doc_->QueuedEventCount(), 1u) << "SET_DOWNLOAD_MODE";
  // Empties the queue, so that the counts below start from 0.
  doc_->ProcessEvents();

  // With an image: two questions; Cancel at the second flashes nothing.
  config_.Firmware = "/opt/fw.img";
  config_.CardType = 3;
  // Answers are taken from the front: IDYES goes to box 1334 and IDCANCEL to 1335.
  frame_->answers = {IDYES, IDCANCEL};
  frame_->OnCommand(32925);
  // The leading 0 is left from the first route, whose composed text passes through MessageBox with
  // id 0.
  EXPECT_EQ(frame_->boxes, (std::vector<uint32_t>{0, 1334, 1335}));
  EXPECT_EQ(doc_->QueuedEventCount(), 0u);
  frame_->answers = {IDYES, IDOK};
  frame_->OnCommand(32925);
  EXPECT_EQ(doc_->QueuedEventCount(), 1u) << "FW_FLASH_NOW";
}

TEST(DlgFirmwareUpdate, NoStillKeepsTheDoNotAskBox) {
  uitest::ShippedResources resources;
  ui::DlgFirmwareUpdate dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  const int result = uitest::RunModalWith(dialog, [](wxDialog& d) {
    auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(ui::DlgFirmwareUpdate::IDC_DO_NOT_ASK));
    ASSERT_NE(box, nullptr);
    box->SetValue(true);
    // SetValue changes the box without sending an event, so the event that a user's click would
    // cause is made by hand; the dialog could otherwise miss the change.
    wxCommandEvent changed(wxEVT_CHECKBOX, box->GetId());
    changed.SetEventObject(box);
    changed.SetInt(1);
    box->GetEventHandler()->ProcessEvent(changed);
    uitest::Screenshot(&d, "dlg_firmware_update");
    uitest::Click(d, IDNO);
  });
  EXPECT_EQ(result, IDNO);
  EXPECT_TRUE(dialog.m_doNotAskAgain);
}

// A temporary registry home whose drive_c/Desktop folder stands for C:\Desktop, with the entries
// the tests write there. home_ must stay declared before desktop_, since members are initialised
// in declaration order and desktop_ is built from home_.
class ShortcutRepairTest : public ::testing::Test {
 protected:
  ShortcutRepairTest() { fs::create_directories(desktop_); }
  fs::path Entry(const std::string& name) { return desktop_ / (name + ".lnk"); }
  void Write(const std::string& name) {
    platform::Shortcut s;
    s.name = name;
    s.command = {"/opt/kallivo/qorwwmgr"};
    // A marker value: an entry that still has it kept its old icon.
    s.icon = "old-icon";
    ASSERT_TRUE(platform::WriteShortcut(Entry(name), s));
  }
  regtest::TempRegistryHome home_;
  fs::path desktop_ = home_.Root() / "drive_c" / "Desktop";
  ui::ShortcutRepair repair_{"/opt/kallivo/qorwwmgr", 2, "/opt/kallivo/help.chm", ""};
};

TEST_F(ShortcutRepairTest, RecordedEntriesGetTheirIconsAndDocuments) {
  Write("Kallivo");
  Write("Kallivo Help");
  Write("Kallivo Guide");
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_LOCAL_MACHINE,
                                     "SOFTWARE\\Quillon\\Kallivo\\UninstallInfo\\InstalledShortcuts",
                                     platform::KEY_ALL_ACCESS, &key, nullptr),
            platform::ERROR_SUCCESS);
  // The recorded paths carry no .lnk ending, while Entry adds it to the names.
  platform::RegSetString(key, "DesktopShortcut0", "C:\\Desktop\\Kallivo");
  platform::RegSetString(key, "ProgramGroupItem1", "C:\\Desktop\\Kallivo Help");
  platform::RegSetString(key, "ProgramGroupItem2", "C:\\Desktop\\Kallivo Guide");
  platform::RegSetString(key, "ProgramGroupItem0", "C:\\Desktop\\Missing");
  platform::RegCloseKey(key);

  // Four values are recorded and two count: the program and the help. Missing has no file, and the
  // guide stays as it was.
  EXPECT_EQ(ui::RepairInstalledShortcuts("Quillon\\Kallivo", repair_), 2) << "the guide without UserGuideFile";
  auto program = platform::ReadShortcut(Entry("Kallivo"));
  ASSERT_TRUE(program);
  EXPECT_EQ(program->icon, "/opt/kallivo/qorwwmgr");
  EXPECT_EQ(program->iconIndex, 2);
  auto help = platform::ReadShortcut(Entry("Kallivo Help"));
  ASSERT_TRUE(help);
  // The help entry is turned into one that opens the document through xdg-open, with the icon
  // index 4 rather than the program's 2.
  EXPECT_EQ(help->command, (std::vector<std::string>{"xdg-open", "/opt/kallivo/help.chm"}));
  EXPECT_EQ(help->iconIndex, 4);
  EXPECT_EQ(platform::ReadShortcut(Entry("Kallivo Guide"))->icon, "old-icon");
  EXPECT_EQ(ui::RepairInstalledShortcuts("Quillon\\Other", repair_), 0) << "no installation record";
}

TEST_F(ShortcutRepairTest, MissingUnparsableAndLinkedEntriesAreLeftAlone) {
  EXPECT_FALSE(ui::RepairShortcut(Entry("Missing"), ui::ShortcutRole::kProgram, repair_));

  // ShortcutFilePath gives the file that holds the entry, which is needed here to write raw
  // content without WriteShortcut.
  const fs::path broken = platform::ShortcutFilePath(Entry("Broken"));
  std::ofstream(broken) << "not a desktop entry\n";
  EXPECT_FALSE(ui::RepairShortcut(Entry("Broken"), ui::ShortcutRole::kProgram, repair_));
  std::ifstream in(broken);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a desktop entry\n");

  Write("Target");
  const fs::path link = platform::ShortcutFilePath(Entry("Linked"));
  fs::create_symlink(platform::ShortcutFilePath(Entry("Target")), link);
  EXPECT_FALSE(ui::RepairShortcut(Entry("Linked"), ui::ShortcutRole::kProgram, repair_));
  // The link must also not be replaced by a regular file, which a write by rename would do.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(platform::ReadShortcut(Entry("Target"))->icon, "old-icon") << "the link's target is untouched";
}

}  // namespace
