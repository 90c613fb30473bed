// The member sinks of the single status-report read, the SIM slot count and the SIM
// phone-book lists: what each hands on after completion, a CMS error and the discard at
// shutdown, and that the items made on the heap for a list go exactly once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/modem_config.h"
#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/dal_heap_items.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "platform/trace.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/fake_link.h"

using namespace doctest;

namespace {

// Feeds the document's sinks by queueing request lists on the shared data manager and answering
// them by hand through the hook the document set on the fake link. A list ends in completion, in a
// CMS error or by destroying the document with the list still queued, and the tests then check
// what the sink stored, posted or showed. Items that count their own destruction show whether a
// list's heap items went exactly once, and the fixture compares the DAL's live blocks before and
// after. Answers must come in the order of the list, since each completion brings the next request
// to the head.
constexpr int32_t kCms321 = 321;

// An item of a heap list that counts its destruction.
class CountedItem final : public CDalData {
 public:
  CountedItem(int32_t getCmd, int32_t rspId, uint32_t rspSize, int32_t setCmd, int* gone)
      : CDalData(getCmd, 4, rspId, rspSize, setCmd, 12), gone_(gone) {}
  // A second destruction would push the count above the expected number, and a leak would leave it
  // below.
  ~CountedItem() override { ++*gone_; }

 private:
  // Points at a local of the test's loop, so the items must be gone before that round ends.
  int* gone_;
};

// How a list ends.
enum class End { kComplete, kCms321, kDiscarded };

class GuiDocSinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the first document exists and compared once the last is gone, so a record that
    // nobody freed fails the test.
    live_ = dalLiveBlocks();
    Fresh();
  }
  // The document's SIM book (the maker's fake).
  CPhoneBookSim& SimBook() { return *doc_->SimPhoneBook(); }
  // A new document (the old one goes first: one data manager serves one document).
  void Fresh() {
    // Assigning alone would build the new document while the old one still lived.
    doc_.reset();
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
  }
  void TearDown() override {
    doc_.reset();
    EXPECT_EQ(dalLiveBlocks(), live_);
  }
  void Deliver(DalRspEvtRecord* record) {
    // A true result means the hook took the record over; otherwise it is freed here, so it has one
    // owner in either case.
    ASSERT_NE(maker_.link->hook, nullptr);
    if (!maker_.link->hook(record)) dalFreeRspEvt(record);
  }
  void Complete(int32_t cmd) { Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, {cmd})); }
  void Cms(int32_t cmd, int32_t code) { Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMS_ERROR, {cmd, code})); }
  template <class T>
  void Data(int32_t rsp, const T& payload, size_t size = sizeof(T)) {
    // A size smaller than the type sends just the front of a payload, as for a table that is
    // partly filled.
    DalRspEvtRecord* r = dalAllocRspEvt(DAL_KIND_RESPONSE, rsp);
    std::memcpy(r->payload, &payload, size);
    Deliver(r);
  }
  // Ends the list whose head `cmd` is in flight: the answer (for kComplete, by `answer`),
  // CMS 321, or the discard of everything still queued.
  template <class F>
  void Finish(End end, int32_t cmd, F answer) {
    // After kDiscarded doc_ is null, so callers must not use the document for that ending.
    if (end == End::kComplete) answer();
    else if (end == End::kCms321) Cms(cmd, kCms321);
    else doc_.reset();
  }
  PartLog& Log() { return maker_.log; }
  bool Logged(const std::string& line) const {
    for (const std::string& l : maker_.log)
      if (l == line) return true;
    return false;
  }

  size_t live_ = 0;
  CModemConfig config_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  // Declared after the UI, maker and configuration it was built on, so it is destroyed before
  // them.
  std::unique_ptr<CGuiDoc> doc_;
  platform::TraceCapture trace_;
};

TEST_F(GuiDocSinks, StatusReportReadHandsOnTheReportAndFreesItsItemsOnce) {
  for (End end : {End::kComplete, End::kCms321, End::kDiscarded}) {
    SCOPED_TRACE(static_cast<int>(end));
    Fresh();
    trace_.Clear();
    int gone = 0;
    auto items = std::make_unique<CDalHeapItems>();
    CDalRequestList list;
    // The read stands between two storage switches: one to reach the report, one to go back.
    list.AddSet(items->Add(
        std::make_unique<CountedItem>(kDalNoCommand, kDalNoResponse, 0, DAL_CMD_SET_SMS_STORAGE_TYPE, &gone)));
    list.AddGet(items->Add(std::make_unique<CountedItem>(DAL_CMD_READ_SMS_STATUS_REPORT, DAL_RSP_READ_SMS_STATUS_REPORT,
                                                         sizeof(DalReadStatusReportPayload), kDalNoCommand, &gone)));
    list.AddSet(items->Add(
        std::make_unique<CountedItem>(kDalNoCommand, kDalNoResponse, 0, DAL_CMD_SET_SMS_STORAGE_TYPE, &gone)));
    // Release gives up the container's ownership and passes it as the sink's argument, so the sink
    // has to delete the items when the list ends.
    list.SetSink(&doc_->SmsReadSink(), CDalHeapItems::Release(std::move(items)));
    // Has the sink told of a discard as well, which is its chance to free the items of a list that
    // never finished.
    list.discardNotice = true;
    CDalDataMgr::Queue(list);
    // The first switch is answered here so that the read is in flight when Finish ends the list.
    Complete(DAL_CMD_SET_SMS_STORAGE_TYPE);
    Finish(end, DAL_CMD_READ_SMS_STATUS_REPORT, [&] {
      DalReadStatusReportPayload report{};
      report.report.messageRef = 42;
      report.report.tpStatus = 0;
      Data(DAL_RSP_READ_SMS_STATUS_REPORT, report);
      Complete(DAL_CMD_READ_SMS_STATUS_REPORT);
      Complete(DAL_CMD_SET_SMS_STORAGE_TYPE);
    });
    // One answer is still due after the error, so no item may be gone yet; the last completion
    // then frees all three.
    if (end == End::kCms321) {
      // A failed read still switches the storage back, before the list ends.
      EXPECT_EQ(gone, 0);
      ASSERT_FALSE(maker_.link->sent.empty());
      EXPECT_EQ(maker_.link->sent.back(), DAL_CMD_SET_SMS_STORAGE_TYPE);
      Complete(DAL_CMD_SET_SMS_STORAGE_TYPE);
    }
    EXPECT_EQ(gone, 3);
    // The reference 42 shows up in the trace after a real answer, and neither an error nor a
    // discard may pass on a report.
    EXPECT_EQ(trace_.Contains("OnSmsReceived: status report 42"), end == End::kComplete);
  }
}

TEST_F(GuiDocSinks, SlotCountIsStoredOrAskedForAgain) {
  for (End end : {End::kComplete, End::kCms321, End::kDiscarded}) {
    SCOPED_TRACE(static_cast<int>(end));
    Fresh();
    ui_.calls.clear();
    // The view has to exist and be active, or the label update could not be seen.
    ui_.hasMessagesView = ui_.messagesViewActive = true;
    int gone = 0;
    auto items = std::make_unique<CDalHeapItems>();
    CDalRequestList list;
    list.AddGet(items->Add(std::make_unique<CountedItem>(DAL_CMD_GET_SMS_STORAGE_TYPE, DAL_RSP_SMS_STORAGE_TYPE,
                                                         sizeof(DalSmsStoragePayload), kDalNoCommand, &gone)));
    list.SetSink(&doc_->SlotStatusSink(), CDalHeapItems::Release(std::move(items)));
    list.discardNotice = true;
    CDalDataMgr::Queue(list);
    Finish(end, DAL_CMD_GET_SMS_STORAGE_TYPE, [&] {
      DalSmsStoragePayload p{};
      // The first part supplies the counts, 7 used of 30; the 2 and 40 of the second must not turn
      // up in the results.
      p.part[0] = {1, 7, 30};
      p.part[1] = {1, 2, 40};
      Data(DAL_RSP_SMS_STORAGE_TYPE, p);
      Complete(DAL_CMD_GET_SMS_STORAGE_TYPE);
    });
    EXPECT_EQ(gone, 1);
    if (end == End::kComplete) {
      EXPECT_EQ(doc_->GetSimSlotsTotal(), 30);
      EXPECT_EQ(doc_->GetSimSlotsUsed(), 7);
      EXPECT_EQ(doc_->GetSlotStatusState(), SMS_REQ_DONE);
      EXPECT_TRUE(ui_.Called("MessagesView.UpdateFolderLabel"));
      EXPECT_TRUE(trace_.Contains("CGuiDoc::UpdateSimSlotStatusRetrieved total = 30,  used = 7\n"));
    } else if (end == End::kCms321) {
      // The total stays at -1, not yet known, and the state asks for another request.
      EXPECT_EQ(doc_->GetSimSlotsTotal(), -1);
      EXPECT_EQ(doc_->GetSlotStatusState(), SMS_REQ_NEEDED);
      EXPECT_FALSE(ui_.Called("MessagesView.UpdateFolderLabel"));
    }
  }
}

TEST_F(GuiDocSinks, PhonebookSizeGivesTheCapacityAndTheReadyEvent) {
  // Used and total are both cut at 255, so 300 of 500 becomes 255 of 255. An empty book has
  // nothing to read, so its entries count as done at once.
  struct Row {
    const char* name;
    End end;
    int32_t used, total;
    int32_t memState, entriesState;
  } rows[] = {
      {"entries to read", End::kComplete, 3, 250, SMS_REQ_DONE, SMS_REQ_NONE},
      {"cut to 255", End::kComplete, 300, 500, SMS_REQ_DONE, SMS_REQ_NONE},
      {"empty book", End::kComplete, 0, 250, SMS_REQ_DONE, SMS_REQ_DONE},
      {"CMS 321", End::kCms321, 0, 0, SMS_REQ_NEEDED, SMS_REQ_NONE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh();
    // Making the document may post messages too, so new ones are counted from here.
    const size_t posted = ui_.Posted().size();
    CDalRequestList list;
    list.AddGet(&doc_->Item(GUIDOC_ITEM_PHBK_MEM));
    // The item belongs to the document, so the sink gets 0 and has nothing on the heap to free.
    list.SetSink(&doc_->PhonebookSink(), 0);
    CDalDataMgr::Queue(list);
    Finish(r.end, DAL_CMD_GET_PHBK_MEM_SELECT, [&] {
      DalPhbkMemPayload p{2, r.used, r.total};
      Data(DAL_RSP_PHBK_MEM_SELECT, p);
      Complete(DAL_CMD_GET_PHBK_MEM_SELECT);
    });
    EXPECT_EQ(doc_->GetPhonebookMemState(), r.memState);
    EXPECT_EQ(doc_->GetPhonebookEntriesState(), r.entriesState);
    const auto messages = ui_.Posted();
    if (r.end == End::kComplete) {
      EXPECT_EQ(SimBook().GetUsed(), std::min(r.used, 255));
      EXPECT_EQ(SimBook().GetCapacity(), std::min(r.total, 255));
      // The ready event is posted once even for an empty book; after the error nothing is posted.
      ASSERT_EQ(messages.size(), posted + 1);
      EXPECT_EQ(messages.back().message, WM_GUIDOC_EVENT);
      EXPECT_EQ(messages.back().wParam, static_cast<uintptr_t>(GUIDOC_EV_SIM_READY));
    } else {
      EXPECT_EQ(messages.size(), posted);
    }
    Log().clear();
  }
}

// The SIM book is refilled from the entries answer, names decoded from their SIM alpha form.
TEST_F(GuiDocSinks, PhonebookEntriesRefillTheSimBook) {
  for (End end : {End::kComplete, End::kCms321, End::kDiscarded}) {
    SCOPED_TRACE(static_cast<int>(end));
    Fresh();
    Log().clear();
    ui_.calls.clear();
    // Set again for each new document, so that a completed read has both a dialog and a view to
    // refresh.
    doc_->SetLookupDialog(&ui_.lookupDialog);
    ui_.hasPhoneBookView = ui_.phoneBookViewActive = true;
    doc_->SetPhoneBookShown(1);
    CDalDataMgr::Queue(doc_->PhonebookReadList());
    // The list sets the character set before it asks for entries, and this answer brings the
    // entries request to the head.
    Complete(DAL_CMD_SET_CHARACTER_SET);
    Finish(end, DAL_CMD_GET_PHBK_ENTRIES, [&] {
      auto p = std::make_unique<DalPhbkPayload>();
      p->count = 2;
      p->entry[0].index = 1;
      p->entry[0].type = 145;
      std::strcpy(p->entry[0].number, "+447700900123");
      std::strcpy(p->entry[0].name, "80004100420043");  // UCS-2 "ABC"
      // Slot 4 follows slot 1 to show that the book is filled by position: this entry is found at
      // GetAt(1).
      p->entry[1].index = 4;
      p->entry[1].type = 129;
      std::strcpy(p->entry[1].number, "07700900124");
      std::strcpy(p->entry[1].name, "Bob");
      // Copies the header and two entries, leaving out the rest of the table.
      Data(DAL_RSP_PHBK_ENTRIES, *p, offsetof(DalPhbkPayload, entry) + 2 * sizeof(DalPhbkEntry));
      Complete(DAL_CMD_GET_PHBK_ENTRIES);
    });
    if (end == End::kComplete) {
      ASSERT_EQ(SimBook().GetCount(), 2);
      EXPECT_EQ(SimBook().GetAt(0)->GetName(), "ABC");
      EXPECT_EQ(SimBook().GetAt(0)->GetNumber(), "+447700900123");
      EXPECT_EQ(SimBook().GetAt(1)->GetName(), "Bob");
      EXPECT_EQ(SimBook().GetAt(1)->GetNumber(), "07700900124");
      EXPECT_EQ(doc_->GetPhonebookEntriesState(), SMS_REQ_DONE);
      EXPECT_TRUE(ui_.Called("PhoneBookView.UpdateCaption"));
      EXPECT_TRUE(ui_.Called("DlgLookup.FillList"));
      // The spaces in the number looked up do not prevent the match with the stored one.
      EXPECT_EQ(doc_->FindContactName("+44 7700 900123"), "ABC");
    } else {
      EXPECT_FALSE(ui_.Called("DlgLookup.FillList"));
      // The discard destroyed the document, which leaves the CMS error as the case to check here.
      if (doc_) {
        EXPECT_EQ(doc_->GetPhonebookEntriesState(), SMS_REQ_NONE);
      }
    }
  }
}

// A broken answer: a count past the table and unterminated fields read no further.
TEST_F(GuiDocSinks, ABrokenEntriesAnswerStaysInItsFields) {
  CDalDataMgr::Queue(doc_->PhonebookReadList());
  Complete(DAL_CMD_SET_CHARACTER_SET);
  auto p = std::make_unique<DalPhbkPayload>();
  // Leaves no terminator in any field. The count is set afterwards because this overwrites it as
  // well.
  std::memset(p.get(), 'A', sizeof *p);
  p->count = 100000;
  Log().clear();
  Data(DAL_RSP_PHBK_ENTRIES, *p);
  Complete(DAL_CMD_GET_PHBK_ENTRIES);
  // The count of 100000 is cut to the size of the table.
  ASSERT_EQ(SimBook().GetCount(), kDalPhbkMax);
  // The unterminated number is read within its own field and no further.
  const std::string number = SimBook().GetAt(kDalPhbkMax - 1)->GetNumber();
  // The neighbouring bytes are also 'A', so the length is what would reveal a read past the field;
  // the content check alone would not.
  EXPECT_LE(number.size(), sizeof p->entry[0].number);
  EXPECT_EQ(number.find_first_not_of('A'), std::string::npos);
}

}  // namespace
