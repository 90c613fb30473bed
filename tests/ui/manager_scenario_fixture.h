// The person at the built manager: the fixture of the scenario tests, which start qorwwmgr
// as its own process (the launcher of manager_process.h) and drive its windows through the
// automation channel by the ids of their controls, with bounded real-time polls and a
// screenshot of every step.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

namespace uitest {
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

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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

  // rv40sim started with a PIN and the card's interfaces mapped to its ptys; the links keep
  // the device map valid across a pull and plug (new ptys each time).
  void StartRv40SimWithPin(ptytest::Rv40Sim& sim, const std::string& pin) {
    const fs::path links = manager_.Base() / "ttys";
    std::string error;
    ASSERT_TRUE(sim.Start({"--pin", pin, "--links", links.string()}, &error)) << error;
    std::ofstream(manager_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=" << (links / "qorww_CTRL0").string()
                                                    << "\r\nqorww_LOG0=" << (links / "qorww_LOG0").string()
                                                    << "\r\nqorww_PASSTHRU0=" << (links / "qorww_PASSTHRU0").string()
                                                    << "\r\n";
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

  // The connection wizard that a fresh installation offers as the card comes up: a GPRS
  // connection named `name` made with the operator's defaults, each page's picture kept.
  void MakeConnectionWithWizard(const std::string& name, const std::string& prefix) {
    const std::optional<WindowRow> wizard = WaitForWindow(
        [](const WindowRow& w) { return Contains(w.title, "Connection Wizard"); }, "the connection wizard", kStartMs);
    ASSERT_TRUE(wizard) << Trace();
    const std::string wiz = "title:Connection";
    Set(wiz, 1006, name);
    Shot(prefix + "_wizard_intro", wiz);
    Click(wiz, kWizardNext);
    ASSERT_TRUE(WaitFor("info " + wiz + " 1092", [](const std::string& i) { return Contains(i, "\t1\t"); }));
    EXPECT_FALSE(Get(wiz, 1092).empty()) << "the network's operator is chosen";
    Shot(prefix + "_wizard_type", wiz);
    Click(wiz, kWizardNext);
    ASSERT_TRUE(WaitFor("info " + wiz + " 1257", [](const std::string& i) { return Contains(i, "\t1\t"); }));
    EXPECT_FALSE(Get(wiz, 1257).empty()) << "the operator's APN";
    Shot(prefix + "_wizard_apn", wiz);
    // The operator's entry needs no user name (its user page is left out): the last page
    // comes next, and its Next is Finish.
    Click(wiz, kWizardNext);
    ASSERT_TRUE(WaitFor("info " + wiz + " 1168", [](const std::string& i) { return Contains(i, "\t1\t"); }));
    Shot(prefix + "_wizard_final", wiz);
    Click(wiz, kWizardNext);
    ASSERT_TRUE(WaitForDialogGone(0)) << "the wizard ends at Finish";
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

}  // namespace uitest
