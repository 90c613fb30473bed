// The folders of the message store: ids, records from the card, moves between folders,
// and the SIM inbox's deletions on the card.
#include "document/sms_folder.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "document/sms_file_folder.h"
#include "document/sms_sim_folder.h"
#include "tests/document/sms_test_records.h"
#include "tests/platform/temp_folder.h"

namespace {

using smstest::Record;

// A message of `parts` fragments with the given ids (-1: none yet).
std::unique_ptr<CSmsMessage> Message(std::vector<int> ids, const char* recipient = "+4917012345") {
  auto m = std::make_unique<CSmsMessage>();
  m->SetRecipient(recipient);
  for (size_t i = 0; i < ids.size(); ++i) {
    int f = m->AddFragment();
    m->SetFragmentId(f, ids[i]);
    m->SetFragmentSeqNum(f, static_cast<int>(i) + 1);
  }
  return m;
}

std::vector<int> Ids(const CSmsFolder& folder) {
  std::vector<int> ids;
  for (int i = 0; i < folder.GetCount(); ++i)
    for (int id : folder.GetAt(i)->GetFragmentIds()) ids.push_back(id);
  return ids;
}

TEST(SmsFolder, AddGivesLocalIdsOnlyToFragmentsWithoutOne) {
  CSmsFolder folder(kSmsFolderOutgoing);
  folder.Add(Message({-1, -1, -1}));
  folder.Add(Message({17}));
  folder.Add(Message({-1, 40}));
  folder.Add(nullptr);
  EXPECT_EQ(Ids(folder), (std::vector<int>{0, 1, 2, 17, 3, 40}));
  EXPECT_EQ(folder.GetCount(), 3);

  folder.AddCopy(*folder.GetAt(1));  // a copy keeps its ids
  EXPECT_EQ(folder.GetAt(3)->GetId(), 17);
  EXPECT_EQ(folder.FindById(17), 1);  // the first one
  EXPECT_EQ(folder.FindById(99), -1);
  EXPECT_EQ(folder.GetAt(-1), nullptr);
  EXPECT_EQ(folder.GetAt(4), nullptr);

  int fragment = 0;
  EXPECT_EQ(folder.FindFragmentOwner(40, &fragment), 2);
  EXPECT_EQ(fragment, 1);
  EXPECT_EQ(folder.FindFragmentOwner(5, &fragment), -1);
  EXPECT_EQ(fragment, -1);
  EXPECT_TRUE(folder.HasFragmentId(2));
  EXPECT_FALSE(folder.HasFragmentId(5));

  EXPECT_TRUE(folder.RemoveById(17));
  EXPECT_EQ(Ids(folder), (std::vector<int>{0, 1, 2, 3, 40, 17}));
  EXPECT_FALSE(folder.RemoveById(99));
  EXPECT_FALSE(folder.RemoveAt(3));
  EXPECT_TRUE(folder.IsValid());
  EXPECT_TRUE(folder.Save());
  folder.RemoveAll();
  EXPECT_EQ(folder.GetCount(), 0);
}

TEST(SmsFolder, MovesKeepIdsInMemoryAndTakeFreshOnesInAFileFolder) {
  testutil::TempFolder dir;
  CSmsFolder inbox(kSmsFolderReceived);
  CSmsFolder other(kSmsFolderReceived);
  CSmsFileFolder saved(dir.Path() / "Saved.mbx", kSmsFolderReceived);
  saved.Add(Message({-1}));  // local id 0
  inbox.Add(Message({7, 8}, "a"));
  inbox.Add(Message({9}, "b"));
  inbox.Add(Message({0}, "c"));

  EXPECT_TRUE(inbox.MoveTo(0, &inbox));  // within the folder: to the end
  EXPECT_EQ(Ids(inbox), (std::vector<int>{9, 0, 7, 8}));
  EXPECT_TRUE(inbox.MoveTo(0, &other));
  EXPECT_EQ(Ids(other), (std::vector<int>{9}));
  // Into a mailbox file: its own ids, so SIM index 0 does not collide with its message 0.
  EXPECT_TRUE(inbox.MoveTo(1, &saved));
  EXPECT_TRUE(inbox.MoveTo(0, &saved));
  EXPECT_EQ(Ids(saved), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(saved.GetAt(1)->GetRecipient(), "a");
  saved.AddCopy(*other.GetAt(0));
  EXPECT_EQ(Ids(saved), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(inbox.GetCount(), 0);
  EXPECT_FALSE(inbox.MoveTo(0, &saved));
  EXPECT_FALSE(other.MoveTo(0, nullptr));
  EXPECT_FALSE(other.MoveToEnd(1));
}

TEST(SmsFolder, ReceivedRecordsReplaceJoinOrStartMessages) {
  CSmsFolder inbox(kSmsFolderReceived);
  inbox.AddRecord(Record(1, 0, "one"));
  inbox.AddRecord(Record(2, 1, "part 2", 2, 3, 9));
  inbox.AddRecord(Record(3, 1, "part 1", 1, 3, 9));  // joins by sender and reference
  inbox.AddRecord(Record(4, 1, "other ref", 1, 2, 10));
  ASSERT_EQ(inbox.GetCount(), 3);
  EXPECT_EQ(inbox.GetAt(1)->GetFragmentIds(), (std::vector<int>{3, 2}));
  EXPECT_EQ(inbox.CountUnread(), 1);

  // The same SIM index again: the held part goes, an emptied message with it.
  inbox.AddRecord(Record(1, 1, "one again"));
  ASSERT_EQ(inbox.GetCount(), 3);
  EXPECT_EQ(inbox.GetAt(2)->GetFragment(0)->Body, "one again");
  EXPECT_EQ(inbox.CountUnread(), 0);
  inbox.AddRecord(Record(2, 1, "part 2 again", 2, 3, 9));
  EXPECT_EQ(inbox.GetAt(inbox.FindFragmentOwner(2, nullptr))->GetFragmentCount(), 2);

  // Messages delivered directly carry no SIM index: none replaces another.
  CSmsFolder direct(kSmsFolderReceived);
  direct.AddRecord(Record(-1, 0, "first"));
  direct.AddRecord(Record(-1, 0, "second"));
  EXPECT_EQ(direct.GetCount(), 2);
  EXPECT_EQ(Ids(direct), (std::vector<int>{0, 1}));  // local ids from the folder

  EXPECT_EQ(inbox.FindConcatMessage("+4915112345678", 10), inbox.GetAt(1));
  EXPECT_EQ(inbox.FindConcatMessage("+4915112345678 ", 10), nullptr);
}

struct RecordingStore : CSmsSimStore {
  void DeleteSimMessage(int simIndex) override { deleted.push_back(simIndex); }
  std::vector<int> deleted;
};

TEST(SmsSimFolder, RemovingAMessageDeletesItsEntriesOnTheSim) {
  RecordingStore store;
  CSmsSimFolder inbox(&store);
  EXPECT_EQ(inbox.GetKind(), kSmsFolderReceived);
  inbox.AddRecord(Record(5, 1, "b", 2, 2, 3));
  inbox.AddRecord(Record(4, 1, "a", 1, 2, 3));
  inbox.AddRecord(Record(-1, 0, "status report"));
  ASSERT_EQ(inbox.GetCount(), 2);

  EXPECT_TRUE(inbox.RemoveById(4));
  EXPECT_EQ(store.deleted, (std::vector<int>{4, 5}));
  EXPECT_TRUE(inbox.RemoveAt(0));  // not on the SIM: nothing deleted there
  EXPECT_EQ(store.deleted, (std::vector<int>{4, 5}));
  EXPECT_FALSE(inbox.RemoveAt(0));
  EXPECT_TRUE(inbox.Save());
}

}  // namespace
