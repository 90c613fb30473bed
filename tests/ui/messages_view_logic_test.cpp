// The messages view's rules without a window: the status icon and text of a message in each
// folder, the SIM folder's label, the sort comparison, the scaling of the text columns and
// the count of SIM deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/gui_doc.h"
#include "document/sms_message.h"
#include "ui/messages_view_logic.h"

namespace {

using ui::MessageStatus;

// A message of `parts` fragments (ids from `firstId`) of `expected` parts.
CSmsMessage Message(int parts, int expected, int firstId = 1) {
  CSmsMessage m;
  for (int i = 0; i < parts; ++i) {
    const int f = m.AddFragment();
    m.SetFragmentId(f, firstId + i);
    m.SetFragmentSeqNum(f, i + 1);
    m.SetFragmentText(f, "part");
  }
  m.SetExpectedFragments(expected);
  if (expected > 1) m.SetConcatRefNum(7);
  return m;
}

TEST(MessagesViewLogic, StatusIconAndTextFollowTheFolder) {
  CSmsMessage unread = Message(1, 1);
  unread.SetStatus(kSmsStatusUnread);
  CSmsMessage read = Message(1, 1);
  read.SetStatus(kSmsStatusRead);
  CSmsMessage incomplete = Message(1, 3);
  incomplete.SetStatus(kSmsStatusRead);
  CSmsMessage waiting = Message(3, 3);
  waiting.SetStatus(kSmsStatusUnsent);
  CSmsMessage inError = Message(1, 1);
  inError.SetStatus(kSmsStatusUnsent);
  inError.SetFragmentStatusText(0, "CMS 8 - SMS barred");
  inError.SetAttemptsLeft(0);
  CSmsMessage outOfAttempts = Message(1, 1);
  outOfAttempts.SetStatus(kSmsStatusUnsent);
  outOfAttempts.SetAttemptsLeft(0);

  struct Case {
    const CSmsMessage* message;
    int folder;
    int inFlight;
    bool fragCount;
    MessageStatus want;
  };
  const Case cases[] = {
      {&unread, ui::kFolderSimInbox, -1, false, {ui::kIconUnread, ""}},
      {&read, ui::kFolderSimInbox, -1, false, {ui::kIconRead, ""}},
      {&incomplete, ui::kFolderSimInbox, -1, false, {ui::kIconIncomplete, ""}},
      {&incomplete, ui::kFolderSaved, -1, false, {ui::kIconRead, ""}},
      {&unread, ui::kFolderSaved, -1, false, {ui::kIconUnread, ""}},
      {&read, ui::kFolderSent, -1, false, {ui::kIconSent, ""}},
      // Unsent: the second of three parts in flight, waiting, in error, out of attempts.
      {&waiting, ui::kFolderUnsent, 1, false, {ui::kIconSent, "2/3"}},
      {&waiting, ui::kFolderUnsent, -1, false, {ui::kIconUnread, ""}},
      {&inError, ui::kFolderUnsent, -1, false, {ui::kIconError, "CMS 8 - SMS barred"}},
      {&outOfAttempts, ui::kFolderUnsent, -1, false, {ui::kIconError, ""}},
      // The fragment count where no other text is shown.
      {&waiting, ui::kFolderSaved, -1, true, {ui::kIconUnread, "3"}},
      {&incomplete, ui::kFolderSaved, -1, true, {ui::kIconRead, "1/3"}},
      {&waiting, ui::kFolderUnsent, 0, true, {ui::kIconSent, "1/3"}},
      {&inError, ui::kFolderUnsent, -1, true, {ui::kIconError, "CMS 8 - SMS barred"}},
  };
  for (const Case& c : cases) {
    const MessageStatus got = ui::StatusOfMessage(*c.message, c.folder, c.inFlight, c.fragCount);
    EXPECT_EQ(got.icon, c.want.icon) << "folder " << c.folder << " in flight " << c.inFlight;
    EXPECT_EQ(got.text, c.want.text) << "folder " << c.folder << " in flight " << c.inFlight;
  }
}

TEST(MessagesViewLogic, SimFolderLabelShowsUnreadAndUsage) {
  EXPECT_EQ(ui::SimFolderLabel("SIM SMS", 10, 4, true, 2), "SIM SMS (2/40%)");
  EXPECT_EQ(ui::SimFolderLabel("SIM SMS", 10, 4, false, 2), "SIM SMS (40%)");
  EXPECT_EQ(ui::SimFolderLabel("SIM SMS", 3, 2, true, 0), "SIM SMS (0/66%)");  // remainder dropped
  // A total of 0 (or not known) divides by nothing: the name alone.
  EXPECT_EQ(ui::SimFolderLabel("SIM SMS", 0, 0, true, 1), "SIM SMS");
  EXPECT_EQ(ui::SimFolderLabel("SIM SMS", -1, -1, false, 0), "SIM SMS");
}

TEST(MessagesViewLogic, RowsCompareByColumnAndFallBackToFolderOrder) {
  CSmsMessage a = Message(1, 1);
  a.SetText("apple");
  a.SetSender("+200");
  a.SetRecipient("+999");
  a.SetTime(DalTimeStamp{1, 2, 21, 10, 0, 0, 0});
  CSmsMessage b = Message(1, 1);
  b.SetText("Banana");
  b.SetSender("+100");
  b.SetRecipient("+111");
  b.SetTime(DalTimeStamp{1, 1, 22, 9, 0, 0, 0});  // a later year, an earlier month

  // column 0: the icons; 1: the texts without case; 2: the addresses of the folder's kind; 3: time.
  EXPECT_LT(ui::CompareMessages(a, 0, 0, b, 1, 1, 0, 0, true), 0);
  EXPECT_LT(ui::CompareMessages(a, 0, 0, b, 0, 1, 1, 0, true), 0);
  EXPECT_GT(ui::CompareMessages(a, 0, 0, b, 0, 1, 2, 0, true), 0);
  EXPECT_GT(ui::CompareMessages(a, 0, 0, b, 0, 1, 2, 1, true), 0);
  EXPECT_LT(ui::CompareMessages(a, 0, 0, b, 0, 1, 3, 0, true), 0);
  EXPECT_GT(ui::CompareMessages(a, 0, 0, b, 0, 1, 3, 0, false), 0);
  // Equal keys: folder order, reversed when descending.
  EXPECT_LT(ui::CompareMessages(a, 1, 3, a, 1, 5, 0, 0, true), 0);
  EXPECT_GT(ui::CompareMessages(a, 1, 3, a, 1, 5, 0, 0, false), 0);
}

TEST(MessagesViewLogic, TextColumnsFillTheListAndKeepTheirMinimum) {
  EXPECT_EQ(ui::ScaleTextColumns({72, 72, 72}, 300), (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(ui::ScaleTextColumns({100, 50, 50}, 400), (std::vector<int>{200, 100, 100}));
  EXPECT_EQ(ui::ScaleTextColumns({200, 10, 10}, 110), (std::vector<int>{100, 36, 36}));
  // Columns dragged to nothing share the width evenly; no room leaves the minimum.
  EXPECT_EQ(ui::ScaleTextColumns({0, 0, 0}, 300), (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(ui::ScaleTextColumns({72, 72, 72}, -20), (std::vector<int>{36, 36, 36}));
}

TEST(MessagesViewLogic, SimDeletionsCountTheStoredFragmentsOnly) {
  const CSmsMessage one = Message(1, 1, 1);
  const CSmsMessage two = Message(2, 2, 2);
  const CSmsMessage three = Message(1, 1, 4);
  CSmsMessage report = Message(1, 1, CGuiDoc::kFirstNoSimId);
  report.SetNoSim(true);
  EXPECT_EQ(ui::SimDeletionCount({&one, &two, &three}), 4);
  EXPECT_EQ(ui::SimDeletionCount({&one, &report}), 1);
  EXPECT_EQ(ui::SimDeletionCount({}), 0);
}

TEST(MessagesViewLogic, ReplyGoesToEverySenderAndRecipient) {
  CSmsMessage a = Message(1, 1);
  a.SetSender("+4479111");
  CSmsMessage b = Message(1, 1);
  b.SetRecipient("555");
  EXPECT_EQ(ui::ReplyRecipients({&a, &b}), "+4479111;555");
  EXPECT_EQ(ui::ReplyRecipients({&b}), "555");
}

}  // namespace
