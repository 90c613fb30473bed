// The messages view on the simulated card: the real document and its SMS logic over a real
// modem link and the DAL, the SIM inbox read from the card and deleted on it, the mailboxes
// in files, and the view in a plain frame with a host that records what it asks of the
// frame. The composer and the confirmation box run while a send result comes in.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/sim_unsolicited.h"
#include "tests/document/sms_card_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/icon_list_check.h"
#include "ui/dlg_new_message.h"
#include "ui/edit_commands.h"
#include "ui/messages_view.h"
#include "ui/wx_text.h"

namespace {

using ui::MessagesView;

// What the view asks of its frame, recorded; the composer runs with the test's act.
struct RecordingHost final : ui::MessagesViewHost {
  std::vector<int> progress;  // the steps of each progress window
  int titles = 0;
  int updates = 0;
  std::function<void(ui::DlgNewMessage&)> composer;  // null: Cancel
  std::vector<std::string> composed;  // the To and text each composer opened with
  void CreateProgress(int steps) override { progress.push_back(steps); }
  void UpdateTitle() override { ++titles; }
  void UpdateAllViews() override { ++updates; }
  int RunComposer(ui::DlgNewMessage& dialog) override {
    composed.push_back(dialog.m_to + "|" + dialog.m_text);
    if (!composer) return IDCANCEL;
    return uitest::RunModalWith(dialog, [this, &dialog](wxDialog& d) {
      composer(dialog);
      uitest::Click(d, ui::DlgNewMessage::IDC_SEND);
    });
  }
};

class MessagesViewOnCard : public smscard::GuiDocSmsOnCard {
 protected:
  void TearDown() override {
    delete frame_;
    frame_ = nullptr;
    view_ = nullptr;
    uitest::Pump();
    smscard::GuiDocSmsOnCard::TearDown();
  }

  void Show() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Messages", wxDefaultPosition, wxSize(720, 480));
    auto host = std::make_unique<RecordingHost>();
    host_ = host.get();
    view_ = new MessagesView(frame_, *gui_, std::move(host));
    ASSERT_TRUE(view_->IsCreated());
    frame_->SetClientSize(720, 480);
    frame_->Show();
    view_->OnInitialUpdate();
    Settle();
  }
  void Settle() {
    for (int round = 0; round < 3; ++round) {
      uitest::Pump();
      ASSERT_TRUE(Idle());
      view_->OnUpdate();  // the frame's refresh on the document's WM_UPDATE_ALL_VIEWS
    }
    uitest::Pump();
  }
  // Messages from the network into the SIM store, before the view reads it.
  void Receive(const std::vector<std::pair<std::string, std::string>>& messages) {
    for (const auto& [from, text] : messages) ASSERT_GT(sim::ReceiveMessage(*card_, sim::DeliverPdu(from, text)), 0);
    ASSERT_TRUE(Idle());
  }
  // The card's own stored messages go, so that a test counts only its own.
  void ClearSimStore() {
    gui_->RetrieveMessageData();
    ASSERT_TRUE(Idle());
    CSmsFolder* inbox = gui_->SimInboxFolder();
    while (inbox->GetCount() > 0) inbox->RemoveAt(0);
    ASSERT_TRUE(Idle());
    ui_.calls.clear();
  }
  // The service centre is known, so that a send goes out at once.
  void KnowServiceCentre() {
    CDalRequestList centre;
    centre.AddGet(&gui_->Item(GUIDOC_ITEM_SMS_CENTRE));
    CDalDataMgr::Queue(centre);
    ASSERT_TRUE(Idle());
  }
  // A message of Unsent to `to` whose send failed for good.
  void AddInError(const std::string& to, const std::string& text) {
    auto m = Outgoing(text);
    m->SetRecipient(to);
    m->SetFragmentStatusText(0, "CMS 8 - SMS barred");
    m->SetAttemptsLeft(0);
    gui_->UnsentFolder()->Add(std::move(m));
  }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    for (long row = 0; row < view_->RowCount(); ++row) cells.push_back(view_->CellText(row, column));
    return cells;
  }
  long RowOf(const std::string& text) const {
    for (long row = 0; row < view_->RowCount(); ++row)
      if (view_->CellText(row, 1) == text) return row;
    return -1;
  }
  void SelectOnly(const std::vector<std::string>& texts) {
    for (long row = 0; row < view_->RowCount(); ++row) view_->SelectRow(row, false);
    for (const std::string& t : texts) view_->SelectRow(RowOf(t));
  }
  std::vector<std::string> Texts(CSmsFolder* folder) const {
    std::vector<std::string> texts;
    for (int i = 0; i < folder->GetCount(); ++i) texts.push_back(folder->GetAt(i)->GetBodyText(true));
    return texts;
  }
  int Steps() const {
    int n = 0;
    for (const std::string& c : ui_.calls) n += c == "StepProgress";
    return n;
  }
  int Deletes() {
    const std::string received = card_->Received("qorww_CTRL0");
    int n = 0;
    for (size_t at = received.find("+CMGD="); at != std::string::npos; at = received.find("+CMGD=", at + 1)) ++n;
    return n;
  }

  uitest::ShippedResources resources_;
  wxFrame* frame_ = nullptr;
  MessagesView* view_ = nullptr;
  RecordingHost* host_ = nullptr;
};

TEST_F(MessagesViewOnCard, TheSimInboxShowsItsPlaceholderUntilTheListArrivesAndMarksReadOnDisplay) {
  Receive({{"4479111", "First"}, {"4479222", "Second"}});
  frame_ = new wxFrame(nullptr, wxID_ANY, "Messages", wxDefaultPosition, wxSize(720, 480));
  auto host = std::make_unique<RecordingHost>();
  host_ = host.get();
  view_ = new MessagesView(frame_, *gui_, std::move(host));
  frame_->Show();
  view_->OnInitialUpdate();
  // Before the list: one placeholder row, and the list is asked for.
  ASSERT_EQ(view_->RowCount(), 1);
  EXPECT_EQ(view_->RowIcon(0), ui::kIconPlaceholder);
  EXPECT_EQ(view_->CellText(0, 1), "Retrieving Messages...");
  EXPECT_EQ(gui_->GetSimMessageListState(), SMS_REQ_OUTSTANDING);
  EXPECT_FALSE(view_->UpdateCommand(ui::ID_EDIT_DELETE).enabled);
  Settle();

  // The list replaced it (the card's own stored messages and the two); nothing is read yet.
  const int held = gui_->SimInboxFolder()->GetCount();
  ASSERT_GE(held, 2);
  ASSERT_EQ(view_->RowCount(), held);
  ASSERT_GE(RowOf("First"), 0) << ::testing::PrintToString(Column(1));
  EXPECT_EQ(view_->RowIcon(RowOf("Second")), ui::kIconUnread);
  const int unread = gui_->SimInboxFolder()->CountUnread();
  int total = 0, used = 0;
  ASSERT_TRUE(gui_->GetSimSlotStatus(&total, &used));
  EXPECT_EQ(view_->FolderText(ui::kFolderSimInbox),
            "SIM SMS (" + std::to_string(unread) + "/" + std::to_string(used * 100 / total) + "%)");

  // Shown: read, the row's icon follows, the fields show the message.
  card_->ClearReceived();
  view_->SelectRow(RowOf("Second"));
  view_->ShowSelectedMessage();
  EXPECT_EQ(view_->ControlText(ui::IDC_MSG_TEXT), "Second");
  EXPECT_EQ(view_->ControlText(ui::IDC_MSG_ADDRESS), "+4479222");
  EXPECT_EQ(view_->RowIcon(RowOf("Second")), ui::kIconRead);
  EXPECT_EQ(gui_->SimInboxFolder()->CountUnread(), unread - 1);
  view_->UpdateFolderLabel();
  EXPECT_EQ(view_->FolderText(ui::kFolderSimInbox).find("SIM SMS (" + std::to_string(unread - 1) + "/"), 0u);
  uitest::Pump();
  uitest::ExpectIconLabelsWhole(*view_->FolderList());
  uitest::Screenshot(frame_, "messages_view_sim_inbox");
}

TEST_F(MessagesViewOnCard, SortingTogglesAndTheViewStateIsKeptByTheDocument) {
  gui_->SavedFolder()->Add(Outgoing("b text"));
  gui_->SavedFolder()->Add(Outgoing("A text"));
  gui_->SavedFolder()->Add(Outgoing("c text"));
  Show();
  view_->SelectFolder(ui::kFolderSaved);
  EXPECT_EQ(gui_->GetMessagesViewFolder(), ui::kFolderSaved);
  EXPECT_EQ(view_->SortColumn(), 3);
  EXPECT_FALSE(view_->SortAscending());
  view_->OnColumnClick(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"A text", "b text", "c text"}));
  view_->OnColumnClick(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"c text", "b text", "A text"}));
  uitest::Pump();
  uitest::Screenshot(frame_, "messages_view_saved");

  // Hidden: the document keeps the folder and the widths; a new view takes them back.
  view_->MessageList()->SetColumnWidth(0, 50);
  view_->OnDeactivate();
  delete frame_;
  frame_ = nullptr;
  Show();
  EXPECT_EQ(view_->CurrentFolder(), ui::kFolderSaved);
  EXPECT_EQ(view_->ColumnWidth(0), 50);
  EXPECT_EQ(view_->RowCount(), 3);
}

TEST_F(MessagesViewOnCard, ResendDeletesTheResentMessageFoundAgainAfterASendEndedMeanwhile) {
  KnowServiceCentre();
  gui_->UnsentFolder()->Add(Outgoing("goes out"));  // waiting: sent while the composer is open
  AddInError("+4479222", "resend me");
  AddInError("+4479333", "stays");
  Show();
  view_->SelectFolder(ui::kFolderUnsent);
  ASSERT_EQ(view_->RowCount(), 3);
  SelectOnly({"resend me"});
  const ui::MessagesView::CommandState reply = view_->UpdateCommand(ui::ID_MSG_REPLY);
  EXPECT_TRUE(reply.enabled);
  EXPECT_EQ(reply.text, "Resend...");
  uitest::Pump();
  uitest::Screenshot(frame_, "messages_view_unsent");

  host_->composer = [&](ui::DlgNewMessage&) {
    // The waiting message is sent and leaves Unsent: every index below it moves.
    gui_->ProcessSendMessageTimer();
    ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 1 && gui_->GetFragmentInFlight() == -1; }));
    ASSERT_EQ(Texts(gui_->UnsentFolder()), (std::vector<std::string>{"resend me", "stays"}));
  };
  view_->OnReply();
  ASSERT_EQ(host_->composed, (std::vector<std::string>{"+4479222|resend me"}));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 2 && gui_->GetFragmentInFlight() == -1; }));

  EXPECT_EQ(Texts(gui_->UnsentFolder()), (std::vector<std::string>{"stays"}));
  EXPECT_EQ(Texts(gui_->SentFolder()), (std::vector<std::string>{"goes out", "resend me"}));
  EXPECT_EQ(gui_->SentFolder()->GetAt(1)->GetRecipient(), "+4479222");
  EXPECT_EQ(OnDisk("Unsent")->GetCount(), 1);
}

TEST_F(MessagesViewOnCard, DeleteAfterTheBoxRemovesTheChosenMessagesThoughASendMovedThem) {
  KnowServiceCentre();
  gui_->UnsentFolder()->Add(Outgoing("goes out"));
  AddInError("+4479222", "delete me");
  AddInError("+4479333", "stays");
  Show();
  view_->SelectFolder(ui::kFolderUnsent);
  SelectOnly({"delete me"});
  view_->MessageList()->SetFocus();
  ui_.whileTextBoxOpen = [&] {
    gui_->ProcessSendMessageTimer();
    ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == 1 && gui_->GetFragmentInFlight() == -1; }));
  };
  view_->ConfirmDelete();
  EXPECT_TRUE(ui_.Called("MessageBoxText Are you sure you want to delete the selected entry? |  | 49"));
  EXPECT_EQ(Texts(gui_->UnsentFolder()), (std::vector<std::string>{"stays"}));
  EXPECT_TRUE(host_->progress.empty());  // no SIM entry: no progress window
  EXPECT_EQ(Column(1), (std::vector<std::string>{"stays"}));
}

TEST_F(MessagesViewOnCard, DeletingSimMessagesStepsTheProgressWindowToItsEndThroughFailuresAndDiscards) {
  ClearSimStore();
  Receive({{"4479111", "one"}, {"4479222", "two"}, {"4479333", "three"}, {"4479444", "four"}});
  Show();
  ASSERT_EQ(view_->RowCount(), 4);
  card_->ClearReceived();

  // Two deleted, the card refusing one of them: both step.
  card_->InjectFault("+CMGD", sim::Fault::Cms(321));
  SelectOnly({"one", "two"});
  ui_.boxAnswers.push_back(IDOK);
  view_->ConfirmDelete();
  EXPECT_TRUE(ui_.Called("MessageBoxText Are you sure you want to delete the 2 selected entries? |  | 49"));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(host_->progress, (std::vector<int>{2}));
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Deletes(), 2);
  EXPECT_EQ(view_->RowCount(), 2);

  // Cancel deletes nothing.
  SelectOnly({"three"});
  ui_.boxAnswers.push_back(IDCANCEL);
  view_->ConfirmDelete();
  EXPECT_EQ(view_->RowCount(), 2);

  // The card does not answer; the document goes (shutdown, a re-open): the discarded
  // deletions step too, so the progress window ends and the frame is enabled again.
  card_->InjectFault("+CMGD", [] {
    sim::Fault f = sim::Fault::NoAnswer();
    f.times = -1;
    return f;
  }());
  SelectOnly({"three", "four"});
  ui_.boxAnswers.push_back(IDOK);
  view_->ConfirmDelete();
  EXPECT_EQ(host_->progress, (std::vector<int>{2, 2}));
  delete frame_;
  frame_ = nullptr;
  view_ = nullptr;
  loop_.reset();
  forwarding_->target = nullptr;
  gui_.reset();
  EXPECT_EQ(Steps(), 4);
}

TEST_F(MessagesViewOnCard, MoveToSavedDeletesOnTheSimOnlyOnceSavedIsWritten) {
  ClearSimStore();
  Receive({{"4479111", "keep me"}, {"4479222", "move me"}});
  Show();
  SelectOnly({"keep me", "move me"});
  EXPECT_TRUE(view_->UpdateCommand(ui::ID_MSG_MOVE_TO).enabled);
  card_->ClearReceived();

  // Saved cannot be written (a folder stands where its file goes).
  const std::filesystem::path blocker = gui_->GetMailboxPath("Saved");
  std::filesystem::remove(blocker);
  std::filesystem::create_directory(blocker);
  view_->OnMoveTo();
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(ui_.Called("MessageBoxText The message could not be saved. |  | 48"));
  EXPECT_EQ(Deletes(), 0);
  EXPECT_EQ(gui_->SavedFolder()->GetCount(), 0);
  EXPECT_EQ(gui_->SimInboxFolder()->GetCount(), 2);
  EXPECT_TRUE(host_->progress.empty());

  // Written: copied with ids of Saved's own, then deleted on the SIM with a progress window.
  std::filesystem::remove_all(blocker);
  SelectOnly({"move me"});
  view_->OnMoveTo();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Deletes(), 1);
  EXPECT_EQ(host_->progress, (std::vector<int>{1}));
  EXPECT_EQ(Texts(gui_->SimInboxFolder()), (std::vector<std::string>{"keep me"}));
  auto onDisk = std::make_unique<CSmsFileFolder>(gui_->GetMailboxPath("Saved"), kSmsFolderReceived);
  EXPECT_EQ(Texts(onDisk.get()), (std::vector<std::string>{"move me"}));
  EXPECT_EQ(gui_->SavedFolder()->GetAt(0)->GetSender(), "+4479222");

  // Copy keeps the SIM's message.
  SelectOnly({"keep me"});
  view_->OnCopyTo();
  EXPECT_EQ(gui_->SavedFolder()->GetCount(), 2);
  EXPECT_EQ(gui_->SimInboxFolder()->GetCount(), 1);
  view_->SelectFolder(ui::kFolderSaved);
  EXPECT_FALSE(view_->UpdateCommand(ui::ID_MSG_COPY_TO).enabled);
  uitest::Pump();
  uitest::Screenshot(frame_, "messages_view_saved_after_move");
}

TEST_F(MessagesViewOnCard, AnEmptySimStoreAndEmptyFoldersShowNoRows) {
  ClearSimStore();
  card_->InjectFault("+CPMS", sim::Fault::Lines({"+CPMS: 0,0,0,0,0,0"}));
  Show();
  EXPECT_EQ(view_->RowCount(), 0);
  EXPECT_EQ(view_->FolderText(ui::kFolderSimInbox), "SIM SMS");
  EXPECT_FALSE(view_->HasSelection());
  EXPECT_FALSE(view_->UpdateCommand(ui::ID_MSG_FORWARD).enabled);
  view_->SelectAll();
  view_->OnReply();
  EXPECT_TRUE(host_->composed.empty());
  view_->SelectFolder(ui::kFolderSent);
  EXPECT_EQ(view_->RowCount(), 0);
  EXPECT_EQ(view_->ControlText(ui::IDC_MSG_ADDRESS_LABEL), "To");
  uitest::Pump();
  uitest::Screenshot(frame_, "messages_view_sent_empty");
}

}  // namespace
