// The manager as a person uses it: the built qorwwmgr runs as its own process on the test's
// display and is driven through its automation channel by the ids of its windows' controls,
// one step after another as a person would click and type, with a screenshot of what the
// person sees at every step. Once on the simulated card inside the manager (the whole path:
// the connection wizard and a GPRS connection with its statistics, messages both ways, the
// SIM phone book, a call divert read back, the preferences, the WLAN radio, the card pulled
// and plugged in again), once on rv40sim's ptys through the device map (the PIN, a message
// to the card's own number and back, a phone-book entry, the card pulled and plugged).
// Another process runs here, so the waits are in real time: each is bounded (generously, the
// machine is loaded) and polls; the time of every step is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/dal/rv40sim_process.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/automation_client.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/manager_process.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Generous bounds: the card's start, a connection and a message each take a few seconds of
// real time; a loaded machine takes several times that.
constexpr int kStartMs = 90000;
constexpr int kStepMs = 45000;

// Control and command ids a person's clicks reach.
enum : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kWizardNext = 5106,  // the wizard's Next (and, on its last page, Finish)
  // commands of the frame's menus
  kCmdSettings = 32771,
  kCmdMessages = 32772,
  kCmdPhoneBook = 32773,
  kCmdStatus = 32774,
  kCmdAddEntry = 32781,
  kCmdFind = 32782,
  kCmdNewMessage = 32793,
  kCmdPreferences = 32835,
  kCmdUsageSummary = 32989,
  // templates
  kDlgPassword = 164,
  kDlgPasswordAttempts = 286,
  kDlgNewMessage = 168,
  kDlgNewEntry = 169,
  kDlgFind = 165,
  kDlgUsageSummary = 306,
};

struct WindowRow {
  std::string kind;
  int templateId = 0;
  bool modal = false;
  std::string title;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The built manager as a child process (its own registry home, runtime folder and trace
// file), and the person at its automation channel.
class ManagerScenarioBase : public ::testing::Test {
 protected:
  ~ManagerScenarioBase() override {
    manager_.Kill();
    // The manager's trace is kept beside the screenshots, for a look at what it did.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::error_code ec;
    if (test && fs::exists(manager_.TracePath(), ec))
      fs::copy_file(manager_.TracePath(), uitest::ScreenshotPath(test->name()).replace_extension(".trace.txt"),
                    fs::copy_options::overwrite_existing, ec);
  }

  // Starts the manager and connects to its channel. The preferences are written first so
  // that no question stops the person: no exit or disconnect question, no firmware prompt,
  // the radio on at start, no splash.
  void Launch() {
    ASSERT_TRUE(uitest::WriteManagerPreferences({{"Confirm", 0}, {"SuppressFwPrompt", 1}, {"RadioAutoOn", 1},
                                                 {"RadioAskMe", 0}, {"Splash", 0}, {"ConfirmDisconnect", 0}}));
    started_ = steady_clock::now();
    ASSERT_TRUE(manager_.Start()) << QORWW_BIN_DIR << "/qorwwmgr";
    ASSERT_TRUE(client_.Connect(socket_.string(), kStartMs)) << "no automation channel at " << socket_ << "\n"
                                                             << Trace();
    stepStart_ = steady_clock::now();
    std::printf("scenario: channel open %lld ms after the start\n", static_cast<long long>(MsSince(started_)));
  }

  std::string Trace() const { return manager_.Trace(); }
  static long long MsSince(steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - t).count();
  }

  // ---- the channel

  // The reply's text after "ok"; a failed request fails the test with the request named.
  std::string Ask(const std::string& line) {
    std::optional<std::string> reply = client_.Ask(line);
    EXPECT_TRUE(reply.has_value()) << "request \"" << line << "\": " << client_.LastError();
    return reply.value_or(std::string());
  }
  // The rows of a request, each row's cells joined by TAB; nullopt for an error reply.
  std::optional<std::vector<std::string>> TryRows(const std::string& line) {
    std::optional<std::vector<std::vector<std::string>>> rows = client_.Rows(line);
    if (!rows) return std::nullopt;
    std::vector<std::string> out;
    for (const std::vector<std::string>& cells : *rows) {
      std::string joined;
      for (size_t i = 0; i < cells.size(); ++i) joined += (i ? "\t" : "") + cells[i];
      out.push_back(joined);
    }
    return out;
  }
  std::vector<std::string> Rows(const std::string& line) {
    std::optional<std::vector<std::string>> rows = TryRows(line);
    EXPECT_TRUE(rows.has_value()) << "request \"" << line << "\": " << client_.LastError();
    return rows.value_or(std::vector<std::string>());
  }
  static std::string Id(int id) { return std::to_string(id); }
  std::string Get(const std::string& win, int id) { return Ask("get " + win + " " + Id(id)); }
  void Set(const std::string& win, int id, const std::string& text) {
    Ask("set " + win + " " + Id(id) + " " + uitest::AutomationClient::Escape(text));
  }
  void Click(const std::string& win, int id) { Ask("click " + win + " " + Id(id)); }
  void Command(int id) { Ask("command " + Id(id)); }

  // Polls `request` (every 50 ms) until its reply passes; the last reply when it timed out
  // goes into the failure.
  bool WaitFor(const std::string& request, const std::function<bool(const std::string&)>& done, int timeoutMs = kStepMs) {
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string last;
    for (;;) {
      std::optional<std::string> reply = client_.Ask(request);
      if (reply) {
        last = *reply;
        if (done(last)) return true;
      } else {
        last = "error " + client_.LastError();
      }
      if (steady_clock::now() > end) {
        ADD_FAILURE() << "waited " << timeoutMs << " ms for \"" << request << "\", last reply: " << last;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool WaitForState(const std::string& state, int timeoutMs = kStepMs) {
    return WaitFor("state", [&](const std::string& s) { return s == state; }, timeoutMs);
  }
  bool WaitForRow(const std::string& request, const std::string& part, int timeoutMs = kStepMs) {
    return WaitForRows(request, [&](const std::vector<std::string>& rows) { return RowWith(rows, part) >= 0; }, timeoutMs);
  }
  bool WaitForRows(const std::string& request, const std::function<bool(const std::vector<std::string>&)>& done,
                   int timeoutMs = kStepMs) {
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::optional<std::vector<std::string>> rows = TryRows(request);
      if (rows && done(*rows)) return true;
      if (steady_clock::now() > end) {
        std::string shown;
        for (const std::string& r : rows.value_or(std::vector<std::string>())) shown += "\n  " + r;
        ADD_FAILURE() << "waited " << timeoutMs << " ms for the rows of \"" << request << "\":" << shown;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  static int RowWith(const std::vector<std::string>& rows, const std::string& part) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (Contains(rows[i], part)) return static_cast<int>(i);
    return -1;
  }

  // The shown top-level windows, topmost last.
  std::vector<WindowRow> Windows() {
    std::vector<WindowRow> out;
    for (const std::vector<std::string>& f : client_.Rows("windows").value_or(std::vector<std::vector<std::string>>())) {
      if (f.size() < 4) continue;
      out.push_back({f[0], std::atoi(f[1].c_str()), f[2] == "1", f[3]});
    }
    return out;
  }
  // Waits for a shown window that `match` picks.
  std::optional<WindowRow> WaitForWindow(const std::function<bool(const WindowRow&)>& match, const std::string& what,
                                         int timeoutMs = kStepMs) {
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string shown;
    do {
      shown.clear();
      for (const WindowRow& w : Windows()) {
        if (match(w)) return w;
        shown += "\n  " + w.kind + " " + std::to_string(w.templateId) + " " + w.title;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (steady_clock::now() < end);
    ADD_FAILURE() << "waited " << timeoutMs << " ms for " << what << "; shown:" << shown;
    return std::nullopt;
  }
  bool WaitForDialog(int templateId, int timeoutMs = kStepMs) {
    return WaitForWindow([&](const WindowRow& w) { return w.templateId == templateId; },
                         "dialog " + std::to_string(templateId), timeoutMs)
        .has_value();
  }
  // Waits until no window of the template (or, with 0, no modal window) is shown.
  bool WaitForDialogGone(int templateId, int timeoutMs = kStepMs) {
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      bool shown = false;
      std::string all;
      for (const WindowRow& w : Windows()) {
        shown = shown || (templateId ? w.templateId == templateId : w.modal);
        all += "\n  " + w.kind + " " + std::to_string(w.templateId) + (w.modal ? " modal " : " ") + w.title;
      }
      if (!shown) return true;
      if (steady_clock::now() > end) {
        ADD_FAILURE() << "dialog " << templateId << " still shown after " << timeoutMs << " ms:" << all;
        client_.Ask("shot top " + uitest::ScreenshotPath("scenario_unexpected_dialog").string());
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // What the person sees now, into the GUI tests' screenshots; and the step's time.
  void Shot(const std::string& name, const std::string& win = "frame") {
    const fs::path png = uitest::ScreenshotPath(name);
    fs::create_directories(png.parent_path());
    fs::remove(png);
    Ask("shot " + win + " " + png.string());
    EXPECT_TRUE(fs::exists(png)) << png;
    std::printf("scenario: %-28s %6lld ms\n", name.c_str(), static_cast<long long>(MsSince(stepStart_)));
    stepStart_ = steady_clock::now();
  }

  // ---- steps that both runs take

  // The PIN prompt, answered with the code.
  void TypePin(const std::string& pin, const std::string& shot) {
    const std::optional<WindowRow> prompt = WaitForWindow(
        [](const WindowRow& w) { return w.templateId == kDlgPassword || w.templateId == kDlgPasswordAttempts; },
        "the PIN prompt", kStartMs);
    ASSERT_TRUE(prompt);
    const std::string dlg = "dlg:" + std::to_string(prompt->templateId);
    Set(dlg, 1088, pin);
    Shot(shot, dlg);
    Click(dlg, kIdOk);
    ASSERT_TRUE(WaitForDialogGone(prompt->templateId));
  }

  // The dialog that a menu command opens, filled in as typed, its picture kept, ended with OK.
  void FillInAndConfirm(int command, int templateId, const std::vector<std::pair<int, std::string>>& fields,
                        const std::string& shot) {
    const std::string dlg = "dlg:" + std::to_string(templateId);
    Command(command);
    ASSERT_TRUE(WaitForDialog(templateId));
    for (const auto& [id, text] : fields) Set(dlg, id, text);
    Shot(shot, dlg);
    Click(dlg, kIdOk);
    ASSERT_TRUE(WaitForDialogGone(templateId));
  }

  // A phone-book entry added to the SIM book, then found.
  void AddAndFindEntry(const std::string& name, const std::string& number, const std::string& prefix) {
    Command(kCmdPhoneBook);
    ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "phonebook"; }));
    // The SIM book is the one shown first; its rows come once the card has given them.
    ASSERT_TRUE(WaitForRows("rows frame 1003", [](const std::vector<std::string>& r) { return !r.empty(); }));
    Ask("select frame 1003 0");
    ASSERT_NO_FATAL_FAILURE(
        FillInAndConfirm(kCmdAddEntry, kDlgNewEntry, {{1135, name}, {1136, number}}, prefix + "_new_entry"));
    ASSERT_TRUE(WaitForRow("rows frame 1004", name));
    Shot(prefix + "_phone_book");

    Command(kCmdFind);
    ASSERT_TRUE(WaitForDialog(kDlgFind));
    Set("dlg:165", 1106, name.substr(0, name.find(' ')));
    Click("dlg:165", 1104);
    const int row = RowWith(Rows("rows frame 1004"), name);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(WaitFor("get frame 1004", [&](const std::string& s) { return s == std::to_string(row); }))
        << "Find selects the entry";
    Shot(prefix + "_find", "dlg:165");
    Click("dlg:165", kIdCancel);
    ASSERT_TRUE(WaitForDialogGone(kDlgFind));
  }

  // A message written in the composer and sent; it ends in the Sent folder.
  void SendMessage(const std::string& to, const std::string& text, const std::string& prefix) {
    ASSERT_NO_FATAL_FAILURE(
        FillInAndConfirm(kCmdNewMessage, kDlgNewMessage, {{1127, to}, {1126, text}}, prefix + "_new_message"));
    Command(kCmdMessages);
    ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "messages"; }));
    Ask("select frame 1003 2");  // Sent
    ASSERT_TRUE(WaitForRow("rows frame 1004", text.substr(0, 20), 2 * kStepMs)) << "the message is sent";
  }

  // A message that the card received is listed in the SIM folder and opened.
  void OpenReceived(const std::string& text, const std::string& prefix) {
    Command(kCmdMessages);
    ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "messages"; }));
    Ask("select frame 1003 0");  // the SIM folder
    const std::string start = text.substr(0, 20);
    ASSERT_TRUE(WaitForRow("rows frame 1004", start, 2 * kStepMs));
    const int row = RowWith(Rows("rows frame 1004"), start);
    ASSERT_GE(row, 0);
    Ask("select frame 1004 " + std::to_string(row));
    EXPECT_TRUE(WaitFor("get frame 1126", [&](const std::string& t) { return t == text; }));
    Shot(prefix + "_message_read");
  }

  // Waits for the main window to be shown or gone. The card out, the manager closes its
  // window and waits for the card in the background (there is no tray under the virtual
  // display to show it in); the card back and ready, the window shows again.
  bool WaitForFrame(bool shown) {
    return WaitForRows("windows", [shown](const std::vector<std::string>& rows) {
      bool frame = false;
      for (const std::string& r : rows) frame = frame || r.rfind("frame\t", 0) == 0;
      return frame == shown;
    });
  }

  // File > Exit: the manager shuts down and ends with 0.
  void Quit() {
    Ask("quit");
    const std::optional<int> code = manager_.WaitForExit(kStartMs);
    ASSERT_TRUE(code) << "the manager did not end\n" << Trace();
    EXPECT_EQ(*code, 0) << Trace();
    EXPECT_FALSE(fs::exists(socket_)) << "the channel's socket is removed at exit";
    std::printf("scenario: %-28s %6lld ms\n", "quit", static_cast<long long>(MsSince(stepStart_)));
    std::printf("scenario: whole run %lld ms\n", static_cast<long long>(MsSince(started_)));
  }

  uitest::ManagerProcess manager_;
  fs::path socket_ = manager_.Base() / "automation.sock";
  testutil::ScopedEnv automationEnv_{"QORWW_AUTOMATION", socket_.c_str()};
  uitest::AutomationClient client_;
  steady_clock::time_point started_, stepStart_;
};

// ---- the whole path on the simulated card inside the manager

class ManagerScenario : public ManagerScenarioBase {};

TEST_F(ManagerScenario, APersonUsesEveryPartOfTheManagerOnTheSimulatedCard) {
  ASSERT_NO_FATAL_FAILURE(Launch());

  // ---- nothing is stored yet: as the card comes up the frame offers the connection
  // wizard, and the person makes a GPRS connection with it (the operator's defaults fill
  // the pages)
  const std::optional<WindowRow> wizard = WaitForWindow(
      [](const WindowRow& w) { return Contains(w.title, "Connection Wizard"); }, "the connection wizard", kStartMs);
  ASSERT_TRUE(wizard) << Trace();
  const std::string wiz = "title:Connection";
  Set(wiz, 1006, "Scenario GPRS");
  Shot("scenario_wizard_intro", wiz);
  Click(wiz, kWizardNext);
  ASSERT_TRUE(WaitFor("info " + wiz + " 1092", [](const std::string& i) { return Contains(i, "\t1\t"); }));
  EXPECT_FALSE(Get(wiz, 1092).empty()) << "the network's operator is chosen";
  Shot("scenario_wizard_type", wiz);
  Click(wiz, kWizardNext);
  ASSERT_TRUE(WaitFor("info " + wiz + " 1257", [](const std::string& i) { return Contains(i, "\t1\t"); }));
  EXPECT_FALSE(Get(wiz, 1257).empty()) << "the operator's APN";
  Shot("scenario_wizard_apn", wiz);
  // The operator's entry needs no user name (its user page is left out): the last page
  // comes next, and its Next is Finish.
  Click(wiz, kWizardNext);
  ASSERT_TRUE(WaitFor("info " + wiz + " 1168", [](const std::string& i) { return Contains(i, "\t1\t"); }));
  Shot("scenario_wizard_final", wiz);
  Click(wiz, kWizardNext);
  ASSERT_TRUE(WaitForDialogGone(0)) << "the wizard ends at Finish";
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  std::printf("scenario: READY %lld ms after the start\n", static_cast<long long>(MsSince(started_)));

  // ---- the status view: signal, network, provider, and the new connection in its list
  EXPECT_EQ(Ask("view"), "status");
  EXPECT_GE(RowWith(Rows("rows frame 1164"), "Scenario GPRS"), 0) << "the wizard's connection is listed at once";
  EXPECT_TRUE(WaitFor("get frame 1197", [](const std::string& t) { return !t.empty(); })) << "the network's name";
  const std::string network = Get("frame", 1197);
  std::printf("scenario: network \"%s\", provider \"%s\"\n", network.c_str(), Get("frame", 1198).c_str());
  Shot("scenario_status");
  // A weaker signal on the card reaches the view with the next status refresh (the
  // manager's trace names the level it read: -113 dBm + 2 dBm a step).
  Ask("sim signal 8");
  const auto traced = [&](const std::string& text) {
    return uitest::PollUntil([&] { return Contains(Trace(), text); }, kStepMs, 50);
  };
  EXPECT_TRUE(traced("(-97 dBm)")) << "the status refresh reads the weaker signal";
  Shot("scenario_status_weak_signal");
  Ask("sim signal 25");

  // ---- a message of two parts written and sent
  const std::string longText =
      "Two parts: this message is longer than one block of 160 characters, so the composer "
      "counts two blocks and the card sends it as two linked parts, one after the other.";
  ASSERT_GT(longText.size(), 160u);
  ASSERT_NO_FATAL_FAILURE(SendMessage("+4915550001", longText, "scenario"));
  Shot("scenario_messages_sent");
  // The card was given two linked parts, the first and the second.
  const std::string trace = Trace();
  EXPECT_TRUE(Contains(trace, ":1 Len:") && Contains(trace, ":2 Len:") && !Contains(trace, ":3 Len:")) << trace;

  // ---- a message from the network arrives on the card and is opened
  const std::string incoming = "Hello from the network, sent to the scenario";
  EXPECT_TRUE(Contains(Ask("sim sms 4915550002 " + incoming), "stored"));
  ASSERT_NO_FATAL_FAILURE(OpenReceived(incoming, "scenario"));
  EXPECT_TRUE(Contains(Get("frame", 1127), "4915550002")) << "the sender";

  // ---- an entry in the SIM phone book, found again
  ASSERT_NO_FATAL_FAILURE(AddAndFindEntry("Scenario Person", "+4915550003", "scenario"));

  // ---- the GPRS connection from the status view, its statistics, the disconnect
  Command(kCmdStatus);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "status"; }));
  const std::vector<std::string> connections = Rows("rows frame 1164");
  const int row = RowWith(connections, "Scenario GPRS");
  ASSERT_GE(row, 0) << "the wizard's connection is listed";
  Ask("set frame 1164 #" + std::to_string(row));
  ASSERT_TRUE(WaitFor("info frame 1110", [](const std::string& i) { return Contains(i, "\t1\t1"); }))
      << "Connect is enabled";
  Click("frame", 1110);
  ASSERT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Disconnect"; }, 2 * kStepMs))
      << Get("frame", 1209);
  std::printf("scenario: connected: \"%s\"\n", Get("frame", 1209).c_str());
  Ask("sim traffic 1500 42000");
  ASSERT_TRUE(WaitFor("get frame 1166", [](const std::string& t) { return Contains(t, "42,000"); }))
      << "the received bytes come with the status refresh";
  const std::string duration = Get("frame", 1167);
  EXPECT_TRUE(WaitFor("get frame 1167", [&](const std::string& t) { return t != duration; })) << "the duration runs";
  Shot("scenario_connected");
  Command(kCmdUsageSummary);
  ASSERT_TRUE(WaitForDialog(kDlgUsageSummary));
  Shot("scenario_usage_summary", "dlg:306");
  Click("dlg:306", kIdOk);
  ASSERT_TRUE(WaitForDialogGone(kDlgUsageSummary));
  Click("frame", 1110);
  ASSERT_TRUE(WaitFor("get frame 1110", [](const std::string& t) { return t == "Connect"; }, 2 * kStepMs));
  Shot("scenario_disconnected");

  // ---- a call divert set and read back from the network
  Command(kCmdSettings);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "settings"; }));
  const std::vector<std::string> categories = Rows("rows frame 1062");
  const int forward = RowWith(categories, "Forward");
  ASSERT_GE(forward, 0);
  int voice = -1;
  for (int i = forward + 1; i < static_cast<int>(categories.size()) && voice < 0; ++i)
    if (Contains(categories[static_cast<size_t>(i)], "Voice")) voice = i;
  ASSERT_GE(voice, 0);
  Ask("select frame 1062 " + std::to_string(voice));
  ASSERT_TRUE(WaitFor("info frame 1063", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  Click("frame", 1063);  // Retrieve
  ASSERT_TRUE(WaitFor("info frame 1064", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  Set("frame", 1064, "1");
  Set("frame", 1068, "+4915550004");
  ASSERT_TRUE(WaitFor("info frame 1072", [](const std::string& i) { return Contains(i, "\t1\t1"); }))
      << "Apply is enabled with a change to apply";
  Shot("scenario_divert_set");
  Click("frame", 1072);  // Apply
  // Retrieve is back once the apply has ended, Apply off with nothing left to apply.
  ASSERT_TRUE(WaitFor("info frame 1063", [](const std::string& i) { return Contains(i, "\t1\t1"); }));
  EXPECT_TRUE(Contains(Ask("info frame 1072"), "\t1\t0")) << "nothing left to apply";
  std::printf("scenario: divert applied: \"%s\"\n", Get("frame", 1211).c_str());
  Click("frame", 1063);  // read back from the network
  EXPECT_TRUE(WaitFor("get frame 1068", [](const std::string& t) { return t == "+4915550004"; }));
  EXPECT_EQ(Get("frame", 1064), "1");
  Shot("scenario_divert_read_back");

  // ---- the preferences
  Command(kCmdPreferences);
  ASSERT_TRUE(WaitForWindow([](const WindowRow& w) { return Contains(w.title, "Preferences"); }, "the preferences"));
  Shot("scenario_preferences", "title:Preferences");
  Click("title:Preferences", 5100);  // OK
  ASSERT_TRUE(WaitForDialogGone(0));

  // ---- the WLAN radio switched off and on again on the status view
  Command(kCmdStatus);
  ASSERT_TRUE(WaitFor("view", [](const std::string& v) { return v == "status"; }));
  const std::string radioOn = Get("frame", 1111);
  const std::string ssid = Get("frame", 1202);
  EXPECT_EQ(ssid, "QuillonNet") << "the joined network";
  Click("frame", 1111);
  EXPECT_TRUE(WaitFor("get frame 1111", [&](const std::string& t) { return t != radioOn; })) << "the button turns";
  EXPECT_TRUE(Contains(Ask("sim wlan status"), "radio=1")) << "the adapter's radio is off";
  EXPECT_TRUE(WaitFor("get frame 1202", [](const std::string& t) { return Contains(t, "disabled"); }))
      << "the panel shows the radio off";
  Shot("scenario_wlan_off");
  Click("frame", 1111);
  EXPECT_TRUE(WaitFor("get frame 1111", [&](const std::string& t) { return t == radioOn; }));
  EXPECT_TRUE(WaitFor("get frame 1202", [&](const std::string& t) { return t == ssid; })) << "joined again";
  Shot("scenario_wlan_on");

  // ---- the card pulled out and plugged in again
  Ask("sim pull");
  ASSERT_TRUE(WaitFor("state", [](const std::string& s) { return s == "GUIDOC_WAIT_CARD"; }));
  EXPECT_TRUE(WaitForFrame(false)) << "the window goes while the card is out";
  Ask("sim plug");
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  EXPECT_TRUE(WaitFor("get frame 1197", [](const std::string& t) { return !t.empty(); })) << "the network again";
  Shot("scenario_card_plugged");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

// ---- the shorter path on rv40sim's ptys through the device map

class ManagerScenarioOnPty : public ManagerScenarioBase {
 protected:
  ~ManagerScenarioOnPty() override { sim_.Stop(); }
  ptytest::Rv40Sim sim_;
};

TEST_F(ManagerScenarioOnPty, PinMessageAndEntryAndTheCardPulledAndPlugged) {
  // The links keep the device map valid across a pull and plug (new ptys each time).
  const fs::path links = manager_.Base() / "ttys";
  std::string error;
  ASSERT_TRUE(sim_.Start({"--pin", "4321", "--links", links.string()}, &error)) << error;
  std::ofstream(manager_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=" << (links / "qorww_CTRL0").string()
                                                  << "\r\nqorww_LOG0=" << (links / "qorww_LOG0").string()
                                                  << "\r\nqorww_PASSTHRU0=" << (links / "qorww_PASSTHRU0").string()
                                                  << "\r\n";
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NO_FATAL_FAILURE(TypePin("4321", "pty_pin"));
  // A pty answers no driver controls, so the dial-up layer stays down and the frame offers
  // no connection wizard; the card comes up to READY.
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  std::printf("scenario: READY %lld ms after the start\n", static_cast<long long>(MsSince(started_)));
  EXPECT_TRUE(WaitFor("get frame 1197", [](const std::string& t) { return !t.empty(); })) << "the network's name";
  Shot("pty_ready");

  // ---- a message to the card's own number comes back from the network
  const std::string text = "To myself and back through the network";
  ASSERT_NO_FATAL_FAILURE(SendMessage("+4917012345", text, "pty"));
  ASSERT_NO_FATAL_FAILURE(OpenReceived(text, "pty"));

  // ---- a phone-book entry on the SIM
  ASSERT_NO_FATAL_FAILURE(AddAndFindEntry("Pty Person", "+4915550005", "pty"));

  // ---- the card pulled out and plugged in: it asks for its PIN again
  std::string status;
  ASSERT_TRUE(sim_.Do("pull", &status));
  ASSERT_TRUE(WaitFor("state", [](const std::string& s) { return s == "GUIDOC_WAIT_CARD"; }));
  EXPECT_TRUE(WaitForFrame(false)) << "the window goes while the card is out";
  ASSERT_TRUE(sim_.Plug(&error)) << error;
  ASSERT_NO_FATAL_FAILURE(TypePin("4321", "pty_pin_again"));
  ASSERT_TRUE(WaitForState("GUIDOC_READY", kStartMs)) << Trace();
  ASSERT_TRUE(WaitForFrame(true));
  Shot("pty_card_plugged");

  ASSERT_NO_FATAL_FAILURE(Quit());
}

}  // namespace
