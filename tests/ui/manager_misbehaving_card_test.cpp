// The person at the built manager while the card misbehaves the way cards do: a wrong PIN,
// the network lost and found, garbage and errors on the status poll (on rv40sim's ptys);
// sends the card does not answer or refuses, the SIM's message store full, the card pulled
// in the middle of a write (on the simulated card inside the manager). At every step the
// test reads what the person sees (window texts, message boxes, the status view, the
// folders) and keeps a screenshot (misbehave_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dal/rv40sim_process.h"
#include "tests/ui/manager_scenario_fixture.h"
#include "ui/message_box.h"

namespace {

using namespace uitest;

enum : int {
  kIdcAttempts = 1270,   // the PIN prompt's attempts line
  kIdcNetwork = 1197,    // the status view's network name
  kIdcProvider = 1198,   // and its service provider
  kIdcFolders = 1003,    // the messages view's folders
  kIdcMessages = 1004,   // and the messages of the chosen one
  kFolderSim = 0,
  kFolderSent = 2,
  kFolderUnsent = 3,
};

// What a shown modal message box says (the id of its text).
constexpr int kMessageBoxText = ui::kMessageBoxTextId;

class MisbehavingCardBase : public ManagerScenarioBase {
 protected:
  // The rows of a folder of the messages view, shown.
  std::vector<std::string> FolderRows(int folder) {
    Command(kCmdMessages);
    EXPECT_TRUE(WaitFor("view", [](const std::string& v) { return v == "messages"; }));
    Ask("select frame " + Id(kIdcFolders) + " " + std::to_string(folder));
    return Rows("rows frame " + Id(kIdcMessages));
  }
  bool WaitForFolderRow(int folder, const std::string& part, int timeoutMs = kStepMs) {
    FolderRows(folder);
    return WaitForRow("rows frame " + Id(kIdcMessages), part, timeoutMs);
  }
  bool WaitForFolderWithout(int folder, const std::string& part, int timeoutMs = kStepMs) {
    FolderRows(folder);
    return WaitForRows("rows frame " + Id(kIdcMessages),
                       [&](const std::vector<std::string>& rows) { return RowWith(rows, part) < 0; }, timeoutMs);
  }
  // The modal message box shown now (none: nullopt), and its text.
  std::optional<std::string> MessageBoxText() {
    for (const WindowRow& w : Windows())
      if (w.kind == "dialog" && w.modal && w.templateId == 0) return client_.Ask("get top " + Id(kMessageBoxText));
    return std::nullopt;
  }
  // Whether the trace of the run came to hold the text (bounded).
  bool Traced(const std::string& text, int timeoutMs = kStepMs) {
    return PollUntil([&] { return Contains(Trace(), text); }, timeoutMs, 100);
  }
  // The status view shown.
  void ShowStatus() {
    Command(kCmdStatus);
    ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "status"; }));
  }
};

// ---- on rv40sim's ptys, the card with a PIN

class MisbehavingCardOnPty : public MisbehavingCardBase {
 protected:
  ~MisbehavingCardOnPty() override { sim_.Stop(); }
  void StartSimAndManager() {
    ASSERT_NO_FATAL_FAILURE(StartRv40SimWithPin(sim_, "4321"));
    ASSERT_NO_FATAL_FAILURE(Launch());
  }
  void Sim(const std::string& line) { EXPECT_TRUE(sim_.Do(line)) << "rv40sim: " << line; }
  ptytest::Rv40Sim sim_;
};

TEST_F(MisbehavingCardOnPty, AWrongPinTheNetworkLostAndFoundAndGarbageOnTheStatusPoll) {
  ASSERT_NO_FATAL_FAILURE(StartSimAndManager());

  // ---- a wrong PIN: the prompt comes again and says how many attempts are left
  ASSERT_NO_FATAL_FAILURE(TypePin("1111", "misbehave_pin_wrong_typed"));
  ASSERT_TRUE(WaitForDialog(kDlgPasswordAttempts, kStartMs)) << "the PIN prompt again, with its attempts\n"
                                                              << Trace();
  const std::string attempts = Get("dlg:" + Id(kDlgPasswordAttempts), kIdcAttempts);
  EXPECT_TRUE(Contains(attempts, "2 attempts")) << attempts;
  Shot("misbehave_pin_again", "dlg:" + Id(kDlgPasswordAttempts));
  ASSERT_NO_FATAL_FAILURE(TypePin("4321", "misbehave_pin_right"));
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  ASSERT_TRUE(WaitFor("get frame " + Id(kIdcNetwork), [](const std::string& t) { return !t.empty(); }));
  const std::string network = Get("frame", kIdcNetwork);
  Shot("misbehave_ready");

  // ---- the network lost: no registration, no signal; the status view follows
  Sim("reg 0 0");
  Sim("signal 0");
  EXPECT_TRUE(WaitFor("get frame " + Id(kIdcNetwork), [&](const std::string& t) { return t == "No Service"; }))
      << "the network's name goes";
  EXPECT_EQ(Get("frame", kIdcProvider), "");
  Shot("misbehave_network_lost");
  // ---- and found again
  Sim("signal 20");
  Sim("reg 1 1");
  EXPECT_TRUE(WaitFor("get frame " + Id(kIdcNetwork), [&](const std::string& t) { return t == network; }))
      << "the network's name comes back";
  Shot("misbehave_network_found");

  // ---- garbage and errors on the status poll: the window keeps working
  Sim("fault-always +CSQ error");
  EXPECT_TRUE(Traced("+CSQ")) << "the poll goes on";
  Sim("signal 5");
  Sim("fault line garbage \x7f#%&*junk");
  Sim("fault line garbage +CSQ: 99,99,99");
  ShowStatus();
  EXPECT_EQ(Ask("state"), "GUIDOC_READY");
  EXPECT_EQ(Get("frame", kIdcNetwork), network);
  Shot("misbehave_poll_errors");
  Sim("clear");
  EXPECT_TRUE(Traced("(-103 dBm)")) << "the poll reads the signal again once the card answers";
  Command(kCmdPhoneBook);
  EXPECT_TRUE(WaitFor("view", [](const std::string& v) { return v == "phonebook"; })) << "the window answers";
  ShowStatus();
  Shot("misbehave_poll_recovered");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

// ---- on the simulated card inside the manager

class MisbehavingCard : public MisbehavingCardBase {
 protected:
  // Starts the manager; a GPRS connection is made with the wizard that a fresh
  // installation offers.
  void StartManager(const std::string& prefix) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(MakeConnectionWithWizard("Misbehave GPRS", prefix));
    ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  }
  std::string Sim(const std::string& line) { return Ask("sim " + line); }
  // The bytes of a mailbox file of the messages folders, as stored on disk (empty: none).
  std::string Mailbox(const std::string& name) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(manager_.Root().parent_path(), ec))
      if (e.path().filename() == name + ".mbx") {
        std::stringstream bytes;
        bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
        return bytes.str();
      }
    return {};
  }
  // The card pulled and plugged in again: the window goes and comes back ready.
  void PullAndPlug(const std::string& shot) {
    EXPECT_TRUE(Contains(Sim("pull"), "pulled"));
    ASSERT_TRUE(WaitFor("state", [](const std::string& s) { return s == "GUIDOC_WAIT_CARD"; }));
    EXPECT_TRUE(WaitForFrame(false)) << "the window goes while the card is out";
    EXPECT_TRUE(Contains(Sim("plug"), "plugged"));
    ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
    ASSERT_TRUE(WaitForFrame(true));
    EXPECT_TRUE(WaitFor("get frame " + Id(kIdcNetwork), [](const std::string& t) { return !t.empty(); }));
    Shot(shot);
  }
};

TEST_F(MisbehavingCard, SendsTheCardDoesNotAnswerOrRefusesAndTheSimFull) {
  ASSERT_NO_FATAL_FAILURE(StartManager("misbehave_sms"));

  // ---- a send the card answers late: the message waits in Unsent, then goes
  Sim("fault +CMGS delay 8000");
  const std::string late = "Late answer from the card";
  ASSERT_NO_FATAL_FAILURE(FillInAndConfirm(kCmdNewMessage, kDlgNewMessage, {{1127, "+4915550001"}, {1126, late}},
                                           "misbehave_late_new_message"));
  EXPECT_TRUE(WaitForFolderRow(kFolderUnsent, late)) << "the message waits in Unsent";
  Shot("misbehave_late_unsent");
  EXPECT_TRUE(WaitForFolderRow(kFolderSent, late, 2 * kStepMs)) << "the message goes once the card answers";
  EXPECT_TRUE(WaitForFolderWithout(kFolderUnsent, late));
  Shot("misbehave_late_sent");

  // ---- a send the card refuses: the message stays in Unsent, marked
  Sim("fault +CMGS cms 500");
  const std::string refused = "Refused by the card";
  ASSERT_NO_FATAL_FAILURE(FillInAndConfirm(kCmdNewMessage, kDlgNewMessage, {{1127, "+4915550001"}, {1126, refused}},
                                           "misbehave_refused_new_message"));
  EXPECT_TRUE(Traced("CMS 500")) << "the card refused the send";
  EXPECT_TRUE(WaitForFolderRow(kFolderUnsent, refused));
  const std::vector<std::string> unsent = FolderRows(kFolderUnsent);
  const int row = RowWith(unsent, refused);
  ASSERT_GE(row, 0);
  EXPECT_TRUE(Contains(unsent[static_cast<size_t>(row)], "SMS failed")) << unsent[static_cast<size_t>(row)];
  Shot("misbehave_refused_unsent");

  // ---- the SIM's message store full: messages from the network arrive until it is
  int arrived = 0;
  for (; arrived < 60; ++arrived)
    if (Contains(Sim("sms 4915550002 Filling the store " + std::to_string(arrived)), "full")) break;
  ASSERT_LT(arrived, 60) << "the card's store fills";
  ASSERT_TRUE(PollUntil([&] { return MessageBoxText().has_value(); }, kStepMs, 100)) << "the person is told";
  EXPECT_EQ(MessageBoxText().value_or(""), "SMS Mailbox is full");
  Shot("misbehave_sim_full_box", "top");
  Click("top", kIdOk);
  ASSERT_TRUE(WaitForDialogGone(0));
  EXPECT_TRUE(WaitForRow("rows frame " + Id(kIdcFolders), "100%")) << "the SIM folder shows the store full";
  Shot("misbehave_sim_full");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(MisbehavingCard, TheCarrierLostAndTheCardPulledInTheMiddleOfWrites) {
  ASSERT_NO_FATAL_FAILURE(StartManager("misbehave"));

  // ---- GPRS connected, then the network ends the connection: the manager connects again
  ASSERT_NO_FATAL_FAILURE(ShowStatus());
  const int row = RowWith(Rows("rows frame 1164"), "Misbehave GPRS");
  ASSERT_GE(row, 0);
  Ask("set frame 1164 #" + std::to_string(row));
  ASSERT_TRUE(WaitFor("info frame 1110", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  Click("frame", 1110);
  ASSERT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Disconnect"; }, 2 * kStepMs))
      << Get("frame", 1209);
  Shot("misbehave_gprs_connected");
  EXPECT_TRUE(Contains(Sim("drop"), "dropped"));
  // The drop counts down to the reconnect (in the duration's place); the button cancels it
  // meanwhile.
  EXPECT_TRUE(WaitFor("get frame 1167", [](const std::string& t) { return Contains(t, "Reconnecting in"); }));
  EXPECT_EQ(Get("frame", 1110), "Cancel");
  EXPECT_EQ(Get("frame", 1209), "Disconnected from Network.");
  Shot("misbehave_gprs_dropped");
  EXPECT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Disconnect"; }, 4 * kStepMs))
      << "connected again: " << Get("frame", 1209);
  EXPECT_TRUE(Contains(Get("frame", 1209), "Misbehave GPRS"));
  Shot("misbehave_gprs_reconnected");
  Click("frame", 1110);
  ASSERT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Connect"; }, 2 * kStepMs));

  // ---- the card pulled while it writes a phone-book entry
  Command(kCmdPhoneBook);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "phonebook"; }));
  ASSERT_TRUE(WaitForRows("rows frame 1003", [](const std::vector<std::string>& r) { return !r.empty(); }));
  Ask("select frame 1003 0");
  Sim("fault +CPBW delay 20000");
  ASSERT_NO_FATAL_FAILURE(FillInAndConfirm(kCmdAddEntry, kDlgNewEntry, {{1135, "Pulled Person"}, {1136, "+4915550009"}},
                                           "misbehave_entry_before_pull"));
  ASSERT_NO_FATAL_FAILURE(PullAndPlug("misbehave_entry_pulled_plugged"));
  Sim("clear");

  // ---- a message sent, then one the card is sending when it is pulled
  const std::string kept = "Sent before the card was pulled";
  ASSERT_NO_FATAL_FAILURE(FillInAndConfirm(kCmdNewMessage, kDlgNewMessage, {{1127, "+4915550001"}, {1126, kept}},
                                           "misbehave_kept_new_message"));
  ASSERT_TRUE(WaitForFolderRow(kFolderSent, kept, 2 * kStepMs));
  Sim("fault +CMGS delay 20000");
  const std::string inFlight = "In flight when the card was pulled";
  ASSERT_NO_FATAL_FAILURE(FillInAndConfirm(kCmdNewMessage, kDlgNewMessage, {{1127, "+4915550001"}, {1126, inFlight}},
                                           "misbehave_in_flight_new_message"));
  EXPECT_TRUE(PollUntil([&] { return Contains(Mailbox("Unsent"), inFlight); }, kStepMs, 100))
      << "the message waits on disk while it is sent";
  EXPECT_TRUE(Traced("Sending message ID:1"));
  EXPECT_TRUE(Contains(Mailbox("Sent"), kept));
  ASSERT_NO_FATAL_FAILURE(PullAndPlug("misbehave_send_pulled_plugged"));
  Sim("clear");
  // Nothing stored is lost: the sent message in Sent, the one in flight back in Unsent (the
  // outbox's next pass, with the SMS timer, sends it).
  EXPECT_TRUE(Contains(Mailbox("Sent"), kept));
  EXPECT_TRUE(Contains(Mailbox("Unsent"), inFlight));
  EXPECT_TRUE(WaitForFolderRow(kFolderSent, kept));
  EXPECT_TRUE(WaitForFolderRow(kFolderUnsent, inFlight));
  Shot("misbehave_unsent_after_plug");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

}  // namespace
