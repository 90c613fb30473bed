// The main frame's card start: the background start without a card with its probe every
// 5 s, the start-up poll table, and the set-up once the card is ready.
#include <gtest/gtest.h>

#include "tests/document/network_status_peer.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/dlg_splash.h"
#include "ui/tray_icon.h"

namespace {

using MainFrameStart = uitest::MainFrameBench;

// What the frame's tray icon shows: its picture's resource and its tip.
uint32_t TrayPicture(CMainFrame& frame) { return frame.Tray() ? frame.Tray()->Data().icon.resourceId : 0; }

TEST_F(MainFrameStart, StartedWithTheSystemAndNoCardWaitsInTheBackgroundAndProbes) {
  cmdInfo_.startup = 1;
  options_.AllowBackground = 1;
  options_.HideTrayInBackground = 0;
  OpenFrame();
  maker_.link->openResult = false;
  int probes = 0;
  bool cardThere = false;
  frame_->SetCardProbe([&] {
    ++probes;
    return cardThere;
  });
  ASSERT_TRUE(frame_->StartCard(false));
  EXPECT_TRUE(frame_->boxes.empty()) << "no box when started with the system";
  EXPECT_EQ(frame_->GetTitle(), "Background");
  EXPECT_EQ(TrayPicture(*frame_), 278u);
  ASSERT_NE(frame_->Tray(), nullptr);
  EXPECT_EQ(frame_->Tray()->Data().tip, "Waiting for RV40 GPRS Card to be inserted");
  EXPECT_EQ(frame_->Tray()->MenuMode(), 1);
  EXPECT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);

  // The clock is at 4 s here, at 5 s after the next step and at 15 s after the 10 s that follow;
  // probes at 5, 10 and 15 s make 3.
  Advance(4000, 1000);
  EXPECT_EQ(probes, 0);
  Advance(1000, 1000);
  EXPECT_EQ(probes, 1) << "the first probe after 5 s";
  Advance(10000, 1000);
  EXPECT_EQ(probes, 3) << "then every 5 s";

  // The card answers: the document restarts it and the start-up poll takes over.
  cardThere = true;
  // Both are needed: the probe reports the card, and the restart must then be able to open it.
  maker_.link->openResult = true;
  Advance(5000, 1000);
  EXPECT_EQ(probes, 4);
  EXPECT_EQ(cardRestartCount_, 1);
  EXPECT_NE(doc_->GetState(), GUIDOC_WAIT_CARD);
  EXPECT_EQ(frame_->Splash(), nullptr) << "no splash for a restart after detection";
  // Another 20 s would bring four more probes if the poll were still running.
  Advance(20000, 1000);
  EXPECT_EQ(probes, 4) << "the card-absent poll stopped";
}

TEST_F(MainFrameStart, NoProbeAfterTwoRestarts) {
  cmdInfo_.startup = 1;
  OpenFrame();
  maker_.link->openResult = false;
  int probes = 0;
  frame_->SetCardProbe([&] {
    ++probes;
    // The probe would report a card, so it is the restart count that holds back a further restart.
    return true;
  });
  ASSERT_TRUE(frame_->StartCard(false));
  // Set after StartCard, on the counter the frame shares through MainFrameApp. Without the limit,
  // 30 s would hold six probe times.
  cardRestartCount_ = 2;
  Advance(30000, 1000);
  EXPECT_EQ(probes, 0);
  EXPECT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);
}

TEST_F(MainFrameStart, ForegroundStartWithoutCardAsksOrEndsByThePreferences) {
  const struct {
    int noPrompt, allowBackground, hideTray;
    bool keepsRunning;
    std::vector<uint32_t> boxes;
    std::string title;
    bool trayPresent;
  } cases[] = {
      {0, 1, 0, true, {32812}, "Background", true},
      {1, 1, 1, true, {}, "Hidden Background", false},
      {0, 0, 0, false, {32812}, "Background", true},
  };
  for (const auto& c : cases) {
    // In the rows, a box is shown unless NoPromptForCard is set, the frame keeps running only with
    // AllowBackground, and HideTrayInBackground goes with a missing tray icon and another title.
    cmdInfo_.NoPromptForCard = c.noPrompt;
    options_.AllowBackground = c.allowBackground;
    options_.HideTrayInBackground = c.hideTray;
    OpenFrame();
    maker_.link->openResult = false;
    EXPECT_EQ(frame_->StartCard(false), c.keepsRunning) << c.title;
    EXPECT_EQ(frame_->boxes, c.boxes) << c.title;
    EXPECT_EQ(frame_->GetTitle(), c.title);
    EXPECT_EQ(frame_->Tray() != nullptr, c.trayPresent) << c.title;
    // OpenFrame overwrites frame_, so the old frame has to be closed before the next row.
    CloseFrame();
  }
}

TEST_F(MainFrameStart, StartupPollFollowsTheDocumentsState) {
  options_.Splash = 1;
  OpenFrame();
  ASSERT_TRUE(frame_->StartCard(false));
  EXPECT_TRUE(frame_->CardPresent());
  Advance(100);
  ASSERT_NE(frame_->Splash(), nullptr) << "the splash comes with the first tick";
  EXPECT_EQ(frame_->GetTitle(), "Splash");

  // States of dialogs and waits reset the time.
  for (int32_t state : {GUIDOC_CREATED, GUIDOC_GETPINDIALOG, GUIDOC_GETOPSTATEDIALOG, GUIDOC_WAIT_CARD}) {
    // READY for 1500 ms first lets the time run up, so that the 0 checked afterwards shows a
    // reset. It stays below the 2000 ms at which the set-up would run.
    NetworkStatusTestPeer::SetState(*doc_, GUIDOC_READY);
    Advance(1500);
    NetworkStatusTestPeer::SetState(*doc_, state);
    Advance(100);
    EXPECT_EQ(frame_->StartupTimeMs(), 0) << state;
  }
  // A ready state that lasts less than 2 s runs no set-up; READY that holds, once, at the 20th tick.
  NetworkStatusTestPeer::SetState(*doc_, GUIDOC_READY);
  // The loop above left the time at 0, so 19 ticks bring 1900 ms and the next one 2000.
  Advance(1900);
  EXPECT_FALSE(frame_->ReadyOnce());
  Advance(100);
  EXPECT_TRUE(frame_->ReadyOnce());
  EXPECT_EQ(frame_->Splash(), nullptr) << "the splash went";
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_TRUE(frame_->IsStatusViewActive());
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Status");
  EXPECT_EQ(TrayPicture(*frame_), 199u);
  Advance(5000);
  EXPECT_EQ(frame_->StartupTimeMs(), 2000) << "the start-up poll stopped";

  // WAITSIMREADY starts over with RESUME after 10 s.
  frame_->SetTimer(4, 100);
  // CREATED resets the time, which still stands at 2000 from the set-up, so the 10 s count from 0:
  // 99 ticks reach 9900 and the hundredth starts over.
  NetworkStatusTestPeer::SetState(*doc_, GUIDOC_CREATED);
  Advance(100);
  NetworkStatusTestPeer::SetState(*doc_, GUIDOC_WAITSIMREADY);
  Advance(9900);
  EXPECT_EQ(frame_->StartupTimeMs(), 9900);
  Advance(100);
  EXPECT_EQ(frame_->StartupTimeMs(), 0);
  // The new state shows within the same step, since Advance runs the timers before it processes
  // the document's events.
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL) << "RESUME was posted and the card started over";
}

TEST_F(MainFrameStart, TerminalStatesEndWithTheirText) {
  const struct {
    int32_t state;
    int shown;
  } cases[] = {
      {GUIDOC_TERMINATED_NORMAL, 0},    {GUIDOC_TERMINATED_NO_CARD, 0}, {GUIDOC_TERMINATED_ERROR, 32907},
      {GUIDOC_TERMINATED_BAD_PUK, 32822}, {GUIDOC_TERMINATED_NO_SIM, 32821},
  };
  for (const auto& c : cases) {
    OpenFrame();
    ASSERT_TRUE(frame_->StartCard(false));
    NetworkStatusTestPeer::SetState(*doc_, c.state);
    Advance(1000);
    // An entry of 0 is an end without a text, as RecordingFrame notes 0 when show is false.
    EXPECT_EQ(frame_->fatalExits, std::vector<int>{c.shown}) << c.state << ": once, and the poll stopped";
    CloseFrame();
  }
}

TEST_F(MainFrameStart, SplashShowsTheVersionAndAStatusWithDots) {
  uitest::ShippedResources resources;
  // An empty folder, so no logo can be found in it.
  testutil::TempFolder logos;
  ui::DlgSplash splash(nullptr, logos.Path(), "Kallivo");
  ASSERT_TRUE(splash.IsOk());
  EXPECT_EQ(splash.StatusText(), "Program Version: 1.0.0.1");
  EXPECT_FALSE(splash.HasCustomLogo());
  uitest::Screenshot(&splash, "dlg_splash");
  // The text of 32829 already ends in three dots, and the number adds to them: 3 gives six, 0
  // leaves three.
  splash.SetStatusText(32829, 3);
  EXPECT_EQ(splash.StatusText(), "Shut down in progress......");
  splash.SetStatusText(32829, 0);
  EXPECT_EQ(splash.StatusText(), "Shut down in progress...");
  splash.Hide();
}

}  // namespace
