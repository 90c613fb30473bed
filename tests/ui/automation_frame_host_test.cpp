// The automation requests on the program's own main frame on the simulated card: the
// document's state, the active view, the frame's commands and its Exit through the host,
// and the connection wizard that the frame offers at the first start, driven by requests
// from inside its modal loop until the status view lists the new connection.
#include <gtest/gtest.h>
#include <wx/timer.h>

#include <cstring>
#include <string>
#include <vector>

#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "tests/dun/store_fixture.h"
#include "tests/ui/frame_on_card_bench.h"
#include "ui/automation_frame_host.h"
#include "ui/automation_requests.h"
#include "ui/modal_loop.h"

namespace {

using ui::automation::Reply;
using ui::automation::Request;

constexpr int kCmdPhoneBook = 32773;
constexpr int kCmdStatus = 32774;

class AutomationOnManagerFrame : public uitest::ManagerInstallationBench {
 protected:
  void SetUp() override {
    ManagerInstallationBench::SetUp();
    if (HasFatalFailure()) return;
    auto lock = card_->Lock();
    card_->State().sim.pinEnabled = false;
  }

  Reply Ask(ui::automation::Requests& requests, const std::string& line) {
    Request request;
    std::string error;
    EXPECT_TRUE(ui::automation::ParseRequest(line, &request, &error)) << line << ": " << error;
    return requests.Run(request);
  }
};

TEST_F(AutomationOnManagerFrame, TheHostGivesTheFramesStateViewsAndCommandsAndTheOfferedWizardIsDriven) {
  OpenFrame();
  ui::automation::MainFrameHost host([this]() -> CMainFrame* { return frame_; });
  ui::automation::Requests requests(host, nullptr);
  EXPECT_EQ(host.Frame(), frame_);
  EXPECT_EQ(host.ActiveView(), "none");

  // The wizard that the frame offers when nothing is stored, answered page by page from a
  // timer that runs inside its modal loop.
  const std::vector<std::string> steps = {
      "set top 1006 Work", "click top 5106",                 // the new connection's name
      "set top 1092 SimNet", "click top 5106",               // GPRS, on this network
      "set top 1257 internet.example", "click top 5106",     // the APN
  };
  size_t next = 0;
  int ticks = 0;
  bool wizardSeen = false;
  std::vector<std::string> failures;
  wxTimer driver;
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Reply top = Ask(requests, "get top -");
    if (!top.ok || top.text != "Connection Wizard") return;
    wizardSeen = true;
    // A step that stays refused ends the wizard, so that the test fails instead of waiting.
    if (++ticks == 400) {
      failures.push_back("the wizard did not finish");
      ui::RequestForcedClose(ui::OpenModalDialogs().back());
    }
    if (ticks >= 400) return;
    // The pages after the APN's keep what they offer: Next up to Finish.
    const std::string& step = next < steps.size() ? steps[next] : "click top 5106";
    const Reply reply = Ask(requests, step);
    if (!reply.ok) failures.push_back(step + ": " + reply.text);
    else if (next < steps.size()) ++next;
  });
  driver.Start(50);

  ASSERT_TRUE(frame_->StartCard(false));
  ASSERT_TRUE(RunUntil([&] { return frame_->ReadyOnce() || doc_->IsTerminated(); })) << "state " << doc_->GetState();
  EXPECT_EQ(host.DocumentState(), "GUIDOC_READY");
  EXPECT_EQ(host.ActiveView(), "status");
  ASSERT_TRUE(RunUntil([&] { return next == steps.size() && ui::OpenModalDialogs().empty(); }))
      << "steps done " << next << (failures.empty() ? "" : ", last refusal " + failures.back());
  driver.Stop();
  EXPECT_TRUE(wizardSeen);

  // The status view lists the connection at once, without being shown again.
  EXPECT_EQ(host.ActiveView(), "status");
  const Reply rows = Ask(requests, "rows frame 1164");
  ASSERT_TRUE(rows.ok) << rows.text;
  bool listed = false;
  for (const auto& row : rows.rows) listed = listed || (!row.empty() && row[0] == "  Work");
  EXPECT_TRUE(listed) << "the status view's list lacks the new connection";
  EXPECT_TRUE(Ask(requests, "set frame 1164   Work").ok);
  EXPECT_EQ(Ask(requests, "info frame 1110").text, "wxButton\t1\t1") << "Connect is enabled for it";

  // Commands go to the frame as menu choices; Exit closes it.
  ASSERT_TRUE(host.QueueCommand(kCmdPhoneBook));
  ASSERT_TRUE(RunUntil([&] { return host.ActiveView() == "phonebook"; }));
  ASSERT_TRUE(host.QueueCommand(kCmdStatus));
  ASSERT_TRUE(RunUntil([&] { return host.ActiveView() == "status"; }));
  ASSERT_TRUE(host.QueueQuit());
  ASSERT_TRUE(RunUntil([&] { return finalCloses_ != 0; })) << "state " << doc_->GetState();
}

}  // namespace
