// The automation channel: its line rules without a window, the socket (one client at a
// time, the peer check, the busy reply, the socket file), and every verb over a socket on
// a small frame with a modal dialog that a second request answers while it runs.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/automation_client.h"
#include "tests/ui/gui_test_env.h"
#include "ui/automation_channel.h"
#include "ui/automation_requests.h"
#include "ui/dlg_connect.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"

namespace {

namespace fs = std::filesystem;
using ui::automation::Channel;
using ui::automation::Reply;
using ui::automation::Request;
using uitest::AutomationClient;

// ---- the line rules

TEST(AutomationLines, EscapingRoundTripsAndRefusesBadEscapes) {
  // Backslash, newline and tab are escaped, and UTF-8 bytes pass unchanged. The case with a
  // literal backslash and "n" matters most: unless the backslash itself is doubled, it would come
  // back as a newline.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"}, {"a\\b", "a\\\\b"}, {"two\nlines", "two\\nlines"}, {"tab\there", "tab\\there"},
      {"\\n literal", "\\\\n literal"}, {"", ""}, {"h\xC3\xA9llo", "h\xC3\xA9llo"},
  };
  for (const auto& [text, escaped] : cases) {
    EXPECT_EQ(ui::automation::Escape(text), escaped);
    std::string back;
    EXPECT_TRUE(ui::automation::Unescape(escaped, &back)) << escaped;
    EXPECT_EQ(back, text);
    // The test client has its own decoder, and the socket tests below depend on it agreeing with
    // the channel's.
    EXPECT_EQ(AutomationClient::Unescape(escaped), text);
  }
  std::string out;
  // A lone backslash at the end, an unknown letter and a backslash before a blank are errors, not
  // text to pass through.
  for (const char* bad : {"end\\", "\\x", "a\\ b"}) EXPECT_FALSE(ui::automation::Unescape(bad, &out)) << bad;
}

TEST(AutomationLines, RequestsSplitAtSingleBlanksWithTheRestOfTheLineLast) {
  struct Case {
    const char* line;
    bool ok;
    // The arguments without the verb. For verbs that end in free text the last one takes the rest
    // of the line, blanks and all.
    std::vector<std::string> args;
  };
  // A blank separates exactly two arguments, so "get  frame 1023" holds an empty one and is
  // refused, as is "ping " with its trailing blank. For "set" the text may be empty, with or
  // without that last blank.
  const Case cases[] = {
      {"ping", true, {}},
      {"get frame 1023", true, {"frame", "1023"}},
      {"set top 1023 two words  and blanks ", true, {"top", "1023", "two words  and blanks "}},
      {"set top 1023 a\\tb\\nc\\\\", true, {"top", "1023", "a\tb\nc\\"}},
      {"set top 1023", true, {"top", "1023", ""}},  // an empty text
      {"set top 1023 ", true, {"top", "1023", ""}},
      {"sim signal 20 5", true, {"signal 20 5"}},
      {"shot frame /tmp/a b.png", true, {"frame", "/tmp/a b.png"}},
      {"select title:Kallivo 1000 3", true, {"title:Kallivo", "1000", "3"}},
      {"", false, {}},
      {"dance", false, {}},
      {"PING", false, {}},
      {"ping now", false, {}},
      {"ping ", false, {}},
      {"get frame", false, {}},
      {"get frame 1023 more", false, {}},
      {"get  frame 1023", false, {}},
      {"sim", false, {}},
      {"sim ", false, {}},
      {"shot frame", false, {}},
      {"set top 1023 bad\\q", false, {}},
  };
  for (const Case& c : cases) {
    Request request;
    std::string error;
    EXPECT_EQ(ui::automation::ParseRequest(c.line, &request, &error), c.ok) << c.line << ": " << error;
    if (c.ok) {
      EXPECT_EQ(request.args, c.args) << c.line;
    } else {
      // A refused line must bring a reason, which the client will see in the error reply.
      EXPECT_FALSE(error.empty()) << c.line;
    }
  }
}

TEST(AutomationLines, RepliesAreOneLineOrACountedBlockOfRows) {
  EXPECT_EQ(ui::automation::FormatReply(Reply::Ok()), "ok\n");
  EXPECT_EQ(ui::automation::FormatReply(Reply::Ok("a\nb")), "ok a\\nb\n");
  EXPECT_EQ(ui::automation::FormatReply(Reply::Error("no window dlg:5")), "error no window dlg:5\n");
  // The count tells the client how many lines follow. Fields are parted by real tabs, so a tab
  // inside a field is escaped, and an empty first field leaves its row starting with a tab.
  EXPECT_EQ(ui::automation::FormatReply(Reply::Rows({{"frame", "0", "0", "Kallivo"}, {"", "x\ty"}})),
            "ok 2\nframe\t0\t0\tKallivo\n\tx\\ty\n");
  // No rows still gives a count, so a client does not wait for lines that will not come.
  EXPECT_EQ(ui::automation::FormatReply(Reply::Rows({})), "ok 0\n");
}

// ---- the socket, with a worker thread in place of the GUI thread

class FakeGuiThread {
 public:
  // The thread starts here and uses the mutex, condition variable and queue at once. That works
  // because `thread_` is declared last and is therefore constructed after them.
  FakeGuiThread() : thread_([this] { Run(); }) {}
  // Setting the flag under the lock keeps the worker from missing it between its check and its
  // wait. Tasks already queued still run before the join returns.
  ~FakeGuiThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  // The returned function is called from the channel's side and holds `this`, so this object must
  // outlive the channel.
  Channel::Post Poster() {
    return [this](std::function<void()> task) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The task is discarded without a word to the poster, so the channel has only its own
        // time-out to end the wait.
        if (drop) return;
        tasks_.push_back(std::move(task));
      }
      cv_.notify_all();
    };
  }
  std::atomic<bool> drop{false};  // tasks never run: the GUI thread is stuck

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return done_ || !tasks_.empty(); });
      // Woken with an empty queue can only mean `done_`. Since the queue is looked at first,
      // leftover tasks are finished before the thread ends.
      if (tasks_.empty()) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // The task runs unlocked, so others can post meanwhile and the task itself may post without
      // a deadlock.
      lock.unlock();
      task();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool done_ = false;
  std::thread thread_;
};

class AutomationSocket : public ::testing::Test {
 protected:
  // Opens a channel whose handler echoes the verb and its last argument: "set top 7 a\tb" gives
  // "set:" and the decoded text, and "ping" gives "ping:". "windows" returns one row, for testing
  // the block form.
  std::unique_ptr<Channel> Open(Channel::Options options = {}) {
    std::string error;
    auto channel = Channel::Open(
        path_,
        [this](const Request& r) {
          // Runs on the fake GUI thread while the test thread reads the count, hence the atomic.
          ++handled;
          return r.verb == "windows" ? Reply::Rows({{"frame", "0", "0", "T"}}) : Reply::Ok(r.verb + ":" + (r.args.empty() ? "" : r.args.back()));
        },
        gui_.Poster(), options, &error);
    // Not an ASSERT, because those return without a value and this function returns one. A failed
    // open is reported here and yields null.
    EXPECT_NE(channel, nullptr) << error;
    return channel;
  }
  testutil::TempFolder dir_;
  std::string path_ = (dir_.Path() / "auto.sock").string();
  // A channel held by a test body is destroyed before the fixture's members, so the poster it
  // keeps stays valid.
  FakeGuiThread gui_;
  std::atomic<int> handled{0};
};

TEST_F(AutomationSocket, ServesOneClientAtATimeAndRemovesItsSocket) {
  auto channel = Open();
  // lstat looks at the path itself and would not follow a link.
  struct stat st{};
  ASSERT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Only the owner may connect, by the file's mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  AutomationClient first, second;
  ASSERT_TRUE(first.Connect(path_, 2000));
  EXPECT_EQ(first.Ask("set top 7 a\\tb"), "set:a\tb");
  // An error reply is an empty optional, with its text in LastError(), so it cannot be mistaken
  // for an empty answer.
  EXPECT_EQ(first.Ask("dance"), std::nullopt);
  EXPECT_EQ(first.LastError(), "unknown verb dance");
  auto rows = first.Rows("windows");
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, (std::vector<std::vector<std::string>>{{"frame", "0", "0", "T"}}));
  EXPECT_EQ(first.Ask("ping"), "ping:") << "the channel stays open after a bad request";
  // Taken after the last request of the first client, so that the second client's single request
  // can be counted.
  const int handledBefore = handled;
  // The second client waits until the first leaves.
  ASSERT_TRUE(second.Connect(path_, 2000));
  // Connecting succeeds while the first client is being served, but the answer does not come until
  // that one leaves. The question is therefore asked on another thread, and Close() below lets it
  // finish.
  std::thread asking([&] { EXPECT_EQ(second.Ask("ping"), "ping:"); });
  first.Close();
  asking.join();
  EXPECT_EQ(handled, handledBefore + 1);

  channel->Stop();
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(AutomationSocket, AnswersBusyWhenTheGuiThreadDoesNotRunTheRequest) {
  // Installed before the channel opens, so that the channel's wait for the GUI thread is measured
  // on it.
  platform::ScopedManualClock clock;
  auto channel = Open();
  AutomationClient client;
  ASSERT_TRUE(client.Connect(path_, 2000));
  // From here posted requests disappear, as if the GUI thread were stuck.
  gui_.drop = true;
  // Holds a text at first, so the check for an empty optional proves that Ask() returned one.
  std::optional<std::string> reply = "unset";
  std::thread asking([&] { reply = client.Ask("ping"); });
  // The channel must be waiting before time moves, or the advance would not count. 9999 and 1 then
  // make 10000 ms, by which its wait has run out.
  ASSERT_TRUE(clock->WaitForWaiters(1));
  clock->Advance(platform::Milliseconds(9999));
  clock->Advance(platform::Milliseconds(1));
  asking.join();
  EXPECT_EQ(reply, std::nullopt);
  EXPECT_EQ(client.LastError(), "busy");
  gui_.drop = false;
  // The same connection serves again once tasks run: a busy reply does not end it.
  EXPECT_EQ(client.Ask("ping"), "ping:");
}

TEST_F(AutomationSocket, AnOverlongLineIsRefusedAndTheNextOneServed) {
  Channel::Options options;
  // With a limit of 64, even the shorter line is too long: 10 bytes of request and 200 of text
  // make 210.
  options.maxLineBytes = 64;
  auto channel = Open(options);
  AutomationClient client;
  ASSERT_TRUE(client.Connect(path_, 2000));
  // Whole in one read, and over many reads.
  for (const size_t size : {200u, 20000u}) {
    EXPECT_EQ(client.Ask("set top 7 " + std::string(size, 'x')), std::nullopt) << size;
    EXPECT_EQ(client.LastError(), "line too long") << size;
    // The rest of the long line must be thrown away up to its newline. Otherwise the remaining "x"
    // bytes would be taken as another request, and this answer would be an error or belong to the
    // wrong line.
    EXPECT_EQ(client.Ask("ping"), "ping:") << size;
  }
}

TEST_F(AutomationSocket, ReplacesAStaleSocketButNotALiveOneNorAnotherFile) {
  std::string error;
  {
    // The inner block ends the live channel, which removes its socket file and frees the path for
    // the bind below.
    auto live = Open();
    // No handler is given, because the open must fail before one could be called.
    EXPECT_EQ(Channel::Open(path_, nullptr, gui_.Poster(), &error), nullptr);
    EXPECT_NE(error.find("another process listens"), std::string::npos) << error;
  }
  // What a process that ended without its clean-up leaves: a socket file nobody serves.
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  // bind() creates the file and would fail if the path still existed. Closing the descriptor does
  // not remove it, which leaves exactly the stale state wanted.
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(stale);
  auto replaced = Open();
  AutomationClient client;
  ASSERT_TRUE(client.Connect(path_, 2000));
  EXPECT_EQ(client.Ask("ping"), "ping:");

  const fs::path file = dir_.Write("notes.txt", "keep me");
  // An ordinary file at the path must stop the open and keep its content, so the clean-up of stale
  // sockets applies to sockets alone.
  EXPECT_EQ(Channel::Open(file.string(), nullptr, gui_.Poster(), &error), nullptr);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST_F(AutomationSocket, RefusesAPeerOfAnotherUser) {
  // Becoming another user takes root, so elsewhere the test is skipped and not failed.
  if (geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  auto channel = Open();
  // Only the peer check stands in the other user's way.
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
  // Connecting needs write permission on the socket file and search permission on its folder. Both
  // are opened up here, since the channel creates the socket with 0600.
  ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
  // Filled in before the fork, so the child has less left to do.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  const pid_t child = fork();
  // The exit code names the step that failed: 2 for changing the user, 3 for connecting, 4 for no
  // reply within 5 seconds, 5 for a wrong reply. _exit skips the exit handlers inherited from the
  // parent.
  if (child == 0) {
    // Plain system calls only: the parent has other threads.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
    // MSG_NOSIGNAL turns a closed connection into an error return. Without it SIGPIPE would kill
    // the child before it reads the refusal.
    if (send(fd, "ping\n", 5, MSG_NOSIGNAL) < 0) {}  // the channel may have hung up already
    char reply[64] = {};
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 5000) != 1) _exit(4);
    // One byte less than the zeroed buffer, so the text stays terminated for strcmp.
    const ssize_t n = read(fd, reply, sizeof reply - 1);
    _exit(n > 0 && std::strcmp(reply, "error refused\n") == 0 ? 0 : 5);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The refusal came before the request could reach the handler.
  EXPECT_EQ(handled, 0);
  AutomationClient own;
  // The refused peer has not stopped the channel: a client of its own user is still served.
  ASSERT_TRUE(own.Connect(path_, 2000));
  EXPECT_EQ(own.Ask("ping"), "ping:");
}

// ---- every verb on a small frame

constexpr int kCmdInsert = 32800;

// Stands in for the application behind the verbs. A command or quit request is merely recorded, so
// the test can check what was passed on without the frame closing.
class TestHost : public ui::automation::Host {
 public:
  wxWindow* Frame() override { return frame; }
  std::string DocumentState() override { return "GUIDOC_READY"; }
  std::string ActiveView() override { return "status"; }
  bool QueueCommand(int id) override {
    command = id;
    return true;
  }
  bool QueueQuit() override {
    ++quits;
    return true;
  }
  wxWindow* frame = nullptr;
  std::atomic<int> command{0};
  std::atomic<int> quits{0};
};

// The frame: an edit (and a hidden one with the same id), a check box, a choice, a list,
// a list box, a gauge, a label, the button that opens the Connect dialog and, after OK, a
// Yes/No question, a disabled button, and Insert as an accelerator.
class TestFrame : public wxFrame {
 public:
  TestFrame() : wxFrame(nullptr, wxID_ANY, "Automation test", wxPoint(0, 0), wxSize(520, 360)) {
    // Created before the shown edit with the same id, so a lookup that takes the first match in
    // child order would land on the hidden one.
    auto* hiddenPanel = new wxPanel(this);
    new wxTextCtrl(hiddenPanel, 1001, "hidden twin");
    hiddenPanel->Hide();
    auto* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(520, 360));
    // Without wxTE_PROCESS_ENTER the control would not send the wxEVT_TEXT_ENTER event that the
    // Return key test counts.
    edit = new wxTextCtrl(panel, 1001, "start", wxPoint(10, 10), wxSize(200, -1), wxTE_PROCESS_ENTER);
    check = new wxCheckBox(panel, 1002, "Check", wxPoint(220, 10));
    const wxString names[] = {"Alpha", "Beta"};
    choice = new wxChoice(panel, 1003, wxPoint(10, 50), wxSize(120, -1), 2, names);
    list = new wxListCtrl(panel, 1004, wxPoint(10, 90), wxSize(240, 100), wxLC_REPORT | wxLC_SINGLE_SEL);
    list->InsertColumn(0, "Name");
    list->InsertColumn(1, "Number");
    // The tab in one name checks that a cell is escaped and does not split into two fields.
    for (const auto& [name, number] : {std::pair<const char*, const char*>{"Ann", "+111"}, {"Bob\tby tab", "+222"}}) {
      const long row = list->InsertItem(list->GetItemCount(), name);
      list->SetItem(row, 1, number);
    }
    const wxString items[] = {"one", "two"};
    box = new wxListBox(panel, 1005, wxPoint(270, 90), wxSize(100, 100), 2, items);
    new wxGauge(panel, 1008, 100, wxPoint(10, 200), wxSize(200, 20));
    static_cast<wxGauge*>(FindWindow(1008))->SetValue(40);
    new wxStaticText(panel, 1009, "&Name:", wxPoint(10, 230));
    new wxButton(panel, 1006, "&Connect", wxPoint(10, 260));
    new wxButton(panel, 1007, "Off", wxPoint(120, 260));
    FindWindow(1007)->Disable();

    edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++textEvents; });
    edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ++enters; });
    check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { lastCheck = e.GetInt(); });
    choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { lastChoice = e.GetInt(); });
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { lastSelected = e.GetIndex(); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { lastActivated = e.GetIndex(); });
    list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      // Delete is counted and consumed, and other keys are skipped on to the control's normal
      // handling.
      if (e.GetKeyCode() == WXK_DELETE) ++deletes;
      else e.Skip();
    });
    box->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { lastBoxRow = e.GetInt(); });
    box->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { lastBoxActivated = e.GetInt(); });
    // Insert has no handler on a control, so a key sent to the list box can only be noticed
    // through this accelerator, which arrives as a menu command.
    wxAcceleratorEntry insert(wxACCEL_NORMAL, WXK_INSERT, kCmdInsert);
    SetAcceleratorTable(wxAcceleratorTable(1, &insert));
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { lastMenu = e.GetId(); }, kCmdInsert);
    // Button events travel up to the parent windows, so the frame can handle the press itself.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConnect(); }, 1006);
  }

  // The Connect dialog (template 303) and, after OK, the question.
  void OnConnect() {
    ui::DlgConnect dialog(this);
    dialog.m_connectionName = "Work";
    dialog.m_userName = "old";
    // Blocks in a nested event loop until the dialog ends. Channel requests posted with CallAfter
    // run inside that loop, which is how a client can answer the dialog that its own click opened.
    connectResult = ui::RunModal(dialog);
    // 1 is the OK button. Anything else leaves `userName` and `questionAnswer` as they were.
    if (connectResult != 1) return;
    userName = dialog.m_userName;
    questionAnswer = ui::ShowMessageBox(this, "Connect now?", "Question", 0x04 /* Yes/No */);
  }

  wxTextCtrl* edit;
  wxCheckBox* check;
  wxChoice* choice;
  wxListCtrl* list;
  wxListBox* box;
  // Where 0 is a valid row or state, the start value is -1, so "no event yet" can be told from an
  // event with 0.
  std::atomic<int> textEvents{0}, enters{0}, lastCheck{-1}, lastChoice{-1}, lastSelected{-1}, lastActivated{-1},
      deletes{0}, lastBoxRow{-1}, lastBoxActivated{-1}, lastMenu{0}, connectResult{0}, questionAnswer{0};
  std::string userName;  // read after the client is done
};

class AutomationOnFrame : public ::testing::Test {
 protected:
  // Builds the frame, the request handler and the channel on the GUI thread. `requests_` takes the
  // host by reference before its frame is set, so the frame has to be filled in before the channel
  // can deliver a request.
  AutomationOnFrame()
      : frame_(new TestFrame),
        requests_(host_, [](const std::string& line, std::string* reply) {
          // Replaces the simulator's commands with a single one. Returning false turns the text
          // into an error reply, and substr(7) drops "signal " with its blank. The newline at the
          // end of the good reply does not reach the client.
          if (line.rfind("signal ", 0) != 0) {
            *reply = "usage: signal RSSI [BER]";
            return false;
          }
          *reply = "signal set to " + line.substr(7) + "\n";
          return true;
        }) {
    host_.frame = frame_;
    frame_->Show();
    uitest::Pump();
    std::string error;
    channel_ = Channel::Open(
        path_, [this](const Request& r) { return requests_.Run(r); },
        [](std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); }, &error);
    EXPECT_NE(channel_, nullptr) << error;
  }
  // The channel goes first, so no request can arrive for a frame that is being destroyed.
  // wxWidgets deletes a top-level window later, from the event loop, and the pump gives it the
  // chance.
  ~AutomationOnFrame() override {
    channel_.reset();
    frame_->Destroy();
    uitest::Pump();
  }

  // Runs the client on its own thread while this (the GUI) thread runs the event loop.
  void RunClient(const std::function<void(AutomationClient&)>& script) {
    wxGUIEventLoop loop;
    std::atomic<bool> done{false};
    std::thread client([&] {
      AutomationClient c;
      if (c.Connect(path_, 5000)) script(c);
      else ADD_FAILURE() << c.LastError();
      done = true;
      // This may run inside the loop of a dialog that is still ending: the test's loop
      // ends after it.
      wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
    });
    // Ends a test whose client hangs. An outer loop cannot return while a dialog's loop runs
    // inside it, so open dialogs are ended first. The timer repeats, and a tick that finds none
    // left stops the loop.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      ADD_FAILURE() << "the client did not finish";
      for (wxDialog* d : ui::OpenModalDialogs()) d->EndModal(-99);
      if (ui::OpenModalDialogs().empty()) loop.ScheduleExit();
    });
    guard.Start(60000);
    loop.Run();
    client.join();
    EXPECT_TRUE(done);
  }

  uitest::ShippedResources resources_;
  testutil::TempFolder dir_;
  std::string path_ = (dir_.Path() / "auto.sock").string();
  TestHost host_;
  // A plain pointer, as wxWidgets deletes the frame itself after Destroy().
  TestFrame* frame_;
  ui::automation::Requests requests_;
  std::unique_ptr<Channel> channel_;
};

TEST_F(AutomationOnFrame, ReadsAndChangesControlsAsAUserWould) {
  // Blanks in both folder and file name show that the path is taken as the rest of the line.
  const fs::path shot = dir_.Path() / "a folder" / "frame shot.png";
  fs::create_directories(shot.parent_path());
  RunClient([&](AutomationClient& c) {
    EXPECT_EQ(c.Ask("ping"), "");
    EXPECT_EQ(c.Ask("state"), "GUIDOC_READY");
    EXPECT_EQ(c.Ask("view"), "status");
    auto windows = c.Rows("windows");
    ASSERT_TRUE(windows);
    EXPECT_EQ(*windows, (std::vector<std::vector<std::string>>{{"frame", "0", "0", "Automation test"}}));

    // Reads: the shown control of an id first, labels without their mnemonic.
    const std::pair<const char*, const char*> reads[] = {
        {"get frame 1001", "start"}, {"get frame 1002", "0"},   {"get frame 1003", ""},
        {"get frame 1004", "-1"},    {"get frame 1005", ""},    {"get frame 1008", "40"},
        {"get frame 1009", "Name:"}, {"get frame 1006", "Connect"}, {"get frame -", "Automation test"},
        {"get title:Automation 1001", "start"}, {"info frame 1006", "wxButton\t1\t1"},
        {"info frame 1007", "wxButton\t1\t0"},
    };
    // Run before any change, so these are start values: without a selection a choice or list box
    // gives an empty text and a list control gives -1. A "-" in place of the id means the window's
    // own title.
    for (const auto& [request, text] : reads) EXPECT_EQ(c.Ask(request), text) << request;

    // Changes, each with the toolkit's event.
    EXPECT_EQ(c.Ask("set frame 1001 h\xC3\xA9llo\\tworld"), "");
    // The request carried the tab as an escape, the control holds a real one, and the reply is
    // decoded back to it.
    EXPECT_EQ(c.Ask("get frame 1001"), "h\xC3\xA9llo\tworld");
    EXPECT_EQ(c.Ask("set frame 1002 1"), "");
    // A choice is set by its text or, with "#", by its position: "#0" selects the first item.
    EXPECT_EQ(c.Ask("set frame 1003 Beta"), "");
    EXPECT_EQ(c.Ask("get frame 1003"), "Beta");
    EXPECT_EQ(c.Ask("set frame 1003 #0"), "");
    EXPECT_EQ(c.Ask("get frame 1003"), "Alpha");
    EXPECT_EQ(c.Ask("select frame 1004 1"), "");
    // A list control reports the number of the selected row, whereas the list box below reports
    // its text.
    EXPECT_EQ(c.Ask("get frame 1004"), "1");
    EXPECT_EQ(c.Ask("select frame 1005 1"), "");
    EXPECT_EQ(c.Ask("get frame 1005"), "two");
    auto rows = c.Rows("rows frame 1004");
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<std::vector<std::string>>{{"Ann", "+111"}, {"Bob\tby tab", "+222"}}));
    EXPECT_EQ(c.Rows("rows frame 1003"), (std::vector<std::vector<std::string>>{{"Alpha"}, {"Beta"}}));

    // Presses are queued; the next request runs after them.
    EXPECT_EQ(c.Ask("activate frame 1004 0"), "");
    EXPECT_EQ(c.Ask("activate frame 1005 0"), "");
    EXPECT_EQ(c.Ask("click frame 1002"), "");
    EXPECT_EQ(c.Ask("key frame 1001 Return"), "");
    EXPECT_EQ(c.Ask("key frame 1004 Delete"), "");
    // Goes to a control that does not handle Insert, so it has to reach the frame's accelerator.
    EXPECT_EQ(c.Ask("key frame 1005 Insert"), "");
    EXPECT_EQ(c.Ask("command 32771"), "");
    EXPECT_EQ(c.Ask("quit"), "");
    EXPECT_EQ(c.Ask("sim signal 20 5"), "signal set to 20 5");
    EXPECT_EQ(c.Ask("sim pull now"), std::nullopt);
    EXPECT_EQ(c.LastError(), "usage: signal RSSI [BER]");
    EXPECT_EQ(c.Ask("shot frame " + shot.string()), "");
    // The answer comes after the queued presses have run, so the checks after RunClient see their
    // results.
    EXPECT_EQ(c.Ask("ping"), "");
  });
  EXPECT_GT(frame_->textEvents, 0);
  // The last of the two changes: "Beta" gave 1, then "#0" gave 0.
  EXPECT_EQ(frame_->lastChoice, 0);
  EXPECT_EQ(frame_->lastSelected, 0) << "the activation selects its row";
  EXPECT_EQ(frame_->lastActivated, 0);
  // Row 1 was selected earlier, so 0 shows that activating a list box row selects it too.
  EXPECT_EQ(frame_->lastBoxRow, 0);
  EXPECT_EQ(frame_->lastBoxActivated, 0);
  EXPECT_EQ(frame_->lastCheck, 0) << "set it to 1, then the click toggled it";
  EXPECT_FALSE(frame_->check->IsChecked());
  EXPECT_EQ(frame_->enters, 1);
  EXPECT_EQ(frame_->deletes, 1);
  EXPECT_EQ(frame_->lastMenu, kCmdInsert);
  EXPECT_EQ(host_.command, 32771);
  EXPECT_EQ(host_.quits, 1);
  EXPECT_GT(fs::file_size(shot), 0u);
}

TEST_F(AutomationOnFrame, BadRequestsAreRefusedAndTheChannelStaysOpen) {
  RunClient([](AutomationClient& c) {
    // Grouped by what is wrong: the window, the control's id, the control's state or kind, the
    // value, and finally the key or command. The exact text matters, as it is all that a client
    // learns.
    const std::pair<const char*, const char*> refusals[] = {
        {"get dlg:999 1", "no window dlg:999"},
        {"get dlg:x 1", "bad window dlg:x"},
        {"get somewhere 1", "bad window somewhere"},
        {"get title:Nothing 1", "no window title:Nothing"},
        {"info frame 4242", "no control"},
        {"get frame 12ab", "bad control id 12ab"},
        {"click frame 1007", "disabled"},
        {"click frame 1001", "not a button"},
        {"set frame 1003 Gamma", "no item Gamma"},
        {"set frame 1002 yes", "a check box takes 0 or 1"},
        {"set frame 1008 5", "cannot set a wxGauge"},
        {"select frame 1004 7", "no row 7"},
        {"select frame 1004 x", "bad row x"},
        {"rows frame 1001", "no rows in a wxTextCtrl"},
        {"key frame 1001 F5", "unknown key F5"},
        {"command 70000", "bad command id 70000"},
    };
    for (const auto& [request, reason] : refusals) {
      EXPECT_EQ(c.Ask(request), std::nullopt) << request;
      EXPECT_EQ(c.LastError(), reason) << request;
    }
    EXPECT_EQ(c.Ask("ping"), "");
  });
}

TEST_F(AutomationOnFrame, AModalDialogOpenedByAClickIsAnsweredByTheNextRequests) {
  RunClient([&](AutomationClient& c) {
    // Answered although the handler blocks in the dialog, because the press is queued and not made
    // within the request.
    ASSERT_EQ(c.Ask("click frame 1006"), "");
    // The dialog opens some time after the reply, so the title of the topmost window is asked for
    // repeatedly.
    ASSERT_TRUE(c.WaitFor("get top -", [](const std::string& t) { return t.rfind("Connect", 0) == 0; }, 10000))
        << c.LastError();
    auto windows = c.Rows("windows");
    ASSERT_TRUE(windows);
    // Fatal, because the second row is indexed below.
    ASSERT_EQ(windows->size(), 2u);
    EXPECT_EQ((*windows)[1][0], "dialog");
    EXPECT_EQ((*windows)[1][1], "303");
    EXPECT_EQ((*windows)[1][2], "1");
    EXPECT_EQ(c.Ask("get dlg:303 1023"), "old");
    EXPECT_EQ(c.Ask("set dlg:303 1023 alice"), "");
    EXPECT_EQ(c.Ask("set dlg:303 1024 s3cret"), "");
    // Control 1 is OK. It ends the dialog with 1, and OnConnect goes on to the question.
    EXPECT_EQ(c.Ask("click dlg:303 1"), "");
    // Then the question, on top of the frame.
    ASSERT_TRUE(c.WaitFor("get top -", [](const std::string& t) { return t == "Question"; }, 10000)) << c.LastError();
    EXPECT_EQ(c.Ask("get title:Quest -"), "Question");
    EXPECT_EQ(c.Ask("click top 6"), "");
    // Waits for the question to be gone. Until then the frame's handler from the first click is
    // still running.
    ASSERT_TRUE(c.WaitFor("get top -", [](const std::string& t) { return t == "Automation test"; }, 10000));

    // A second run, closed: the dialog answers Cancel.
    ASSERT_EQ(c.Ask("click frame 1006"), "");
    // For a block reply the first line is compared, and that is the number of windows: the frame
    // and the dialog.
    ASSERT_TRUE(c.WaitFor("windows", [](const std::string& n) { return n == "2"; }, 10000));
    EXPECT_EQ(c.Ask("close dlg:303"), "");
    ASSERT_TRUE(c.WaitFor("windows", [](const std::string& n) { return n == "1"; }, 10000));
  });
  // From the second run, where closing counted as Cancel. The answer 6 and the user name are from
  // the first, as the second returned before changing them.
  EXPECT_EQ(frame_->connectResult, 2);
  EXPECT_EQ(frame_->questionAnswer, 6);
  EXPECT_EQ(frame_->userName, "alice");
}

TEST_F(AutomationOnFrame, WithoutASimulatedCardTheSimVerbSaysSo) {
  // With no simulator function the verb must give an error and not call it. Run() is used
  // directly, since this test needs no client.
  ui::automation::Requests plain(host_, nullptr);
  const Reply reply = plain.Run(Request{"sim", {"signal 20"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "no simulated card");
}

}  // namespace
