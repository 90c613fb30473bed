// The data manager against a fake link that records what is sent, with DAL records built
// and delivered by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document/dal_data_mgr.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "tests/document/fake_link.h"

using namespace doctest;

namespace {

// Checks how the data manager queues request lists, sends them one command at a time and settles
// each item's state. A test queues lists of gets and sets, then plays the card by feeding data,
// final results or events through the fake link. Its delivery calls return true when the manager
// claims the record. The recording sinks show which failures and list ends are reported, with
// which context and status. The manager is static state shared by the tests, so the fixture points
// it at a fresh link before each one and empties its queues afterwards.
constexpr DalContext kCtx = 9;

// An item of the signal-strength get (8 bytes of payload).
struct Signal : CDalData {
  // The 8 bytes are two 32-bit words, and kDalNoCommand in the fifth place means that the item
  // can't be written.
  Signal() : CDalData(DAL_CMD_GET_SIGNAL_STRENGTH, 0, DAL_RSP_SIGNAL_STRENGTH, 8, kDalNoCommand, 0) {}
  // Counts arrivals of data, so a test can tell the data record (one update) from the final result
  // that makes the item valid.
  void OnUpdate() override { ++updates; }
  int updates = 0;
};
// An item read and written: the frequency band.
struct Band : CDalData {
  Band() : CDalData(DAL_CMD_GET_FREQ_BAND, 4, DAL_RSP_FREQ_BAND, 4, DAL_CMD_SET_FREQ_BAND, 4) {}
};
// Plain one-word gets.
struct OpState : CDalData {
  OpState() : CDalData(DAL_CMD_GET_OP_STATE, 0, DAL_RSP_OP_STATE, 4, kDalNoCommand, 0) {}
};
struct PinStatus : CDalData {
  PinStatus() : CDalData(DAL_CMD_GET_PIN_STATUS, 0, DAL_RSP_PIN_STATUS, 4, kDalNoCommand, 0) {}
};
// A plain aggregate, so that a table row can bind its members by name; a new one for each row
// starts every state and flag afresh.
struct FourItems {
  Signal a;
  OpState b;
  PinStatus c;
  Band d;
};

// Reads the payload's 32-bit word number i, at byte offset 4 * i. There is no range check: for
// Signal's 8 bytes i may be 0 or 1. The memcpy avoids relying on the buffer's alignment.
int32_t Word(const CDalData& item, int i = 0) {
  int32_t w;
  std::memcpy(&w, item.response.Data() + 4 * i, 4);
  return w;
}
// An empty buffer counts as all zero, since the loop never runs.
bool AllZero(const CDalBuffer& b) {
  for (uint32_t i = 0; i < b.Size(); ++i)
    if (b.Data()[i]) return false;
  return true;
}

class DataMgr : public ::testing::Test {
 protected:
  void SetUp() override {
    // The baseline is taken before any record is built, so TearDown compares only what this test
    // allocated and freed.
    live_ = dalLiveBlocks();
    CDalDataMgr::Init(&link_);
  }
  void TearDown() override {
    // The queues go first, because some tests end with a request still in flight, and its items
    // and the link must not be reached later.
    CDalDataMgr::EmptyCommandQueues();
    EXPECT_EQ(dalLiveBlocks(), live_) << "a record was not freed exactly once";
  }
  // A fresh start for one row of a table: queues, sends and sink calls emptied.
  void Restart() {
    CDalDataMgr::Init(&link_);
    link_.sent.clear();
    sink_.calls.clear();
    other_.calls.clear();
  }
  // Queues a list of gets with the given sink and context.
  CDalRequestList Gets(std::initializer_list<CDalData*> items, CDalResultSink* sink, DalContext ctx = kCtx) {
    // The list keeps pointers to the items, not copies, so the items must outlive the request
    // unless the sink takes over their end.
    CDalRequestList list;
    for (CDalData* i : items) list.AddGet(i);
    list.SetSink(sink, ctx);
    return list;
  }
  void QueueGets(std::initializer_list<CDalData*> items, CDalResultSink* sink, DalContext ctx = kCtx) {
    // This list ends when the helper returns, while its requests complete later, so the manager
    // can't depend on the caller's list staying alive.
    CDalRequestList list = Gets(items, sink, ctx);
    CDalDataMgr::Queue(list);
  }

  // Time stands still unless something moves this clock, so a pause can be measured exactly.
  platform::ScopedManualClock clock_;
  platform::TraceCapture trace_;
  FakeLink link_;
  RecordingSink sink_;
  // Takes the results of a second list, which shows whether the queue goes on after the first.
  RecordingSink other_;
  int live_ = 0;
};

// A failed request ends its list when the sink answers that it is done, as it does here with no
// answer function set. Items not yet sent must then leave their pending states, or they would look
// as if an answer were still to come.
TEST_F(DataMgr, FailuresReachTheSinkAndReleaseTheRestOfTheList) {
  struct Row {
    const char* name;
    int32_t rsp;
    int32_t code;
    int32_t state;
    int32_t status;
  };
  // The status given to the sink is the card's own error number where there is one, such as 10 or
  // 321, and kDalStatusFailed for a plain ERROR or a time-out. Only the plain ERROR marks a get
  // unsupported; the others leave it in error.
  const Row rows[] = {
      {"ERROR", DAL_RSP_AT_PARSER_ERROR, 0, DALDATA_UNSUPPORTED, kDalStatusFailed},
      {"CME 10", DAL_RSP_CME_ERROR, 10, DALDATA_ERROR, 10},
      {"CME 3 on a get", DAL_RSP_CME_ERROR, 3, DALDATA_ERROR, 3},
      {"CMS 321", DAL_RSP_CMS_ERROR, 321, DALDATA_ERROR, 321},
      {"time-out", DAL_RSP_CMD_TIMEOUT, 0, DALDATA_ERROR, kDalStatusFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    FourItems items;
    auto& [a, b, c, d] = items;
    // Stale bytes are planted so that the zero check below proves the failure cleared the payload.
    std::memset(a.response.Data(), 0xAA, a.response.Size());
    // With b valid and c never read, both fall-back paths are covered: b goes to valid-pending and
    // back to valid, c goes to pending and back to uninitialised.
    b.getState = DALDATA_VALID;
    QueueGets({&a, &b, &c}, &sink_);
    QueueGets({&d}, &other_, 4);
    EXPECT_EQ(b.getState, DALDATA_VALID_PENDING);
    EXPECT_EQ(c.getState, DALDATA_PENDING);

    EXPECT_TRUE(link_.Final(row.rsp, DAL_CMD_GET_SIGNAL_STRENGTH, row.code));
    EXPECT_EQ(a.getState, row.state);
    EXPECT_TRUE(AllZero(a.response));
    ASSERT_EQ(sink_.calls.size(), 1u);
    EXPECT_EQ(sink_.calls[0], (Call{DAL_CMD_GET_SIGNAL_STRENGTH, row.rsp, kCtx, row.status}));
    // The sink is done with the list: its pending items fall back, the next list goes on.
    EXPECT_EQ(b.getState, DALDATA_VALID);
    EXPECT_EQ(c.getState, DALDATA_UNINITIALIZED);
    // The commands of b and c are missing: releasing the list drops its unsent requests, and d's
    // command follows directly.
    EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_FREQ_BAND}));
    EXPECT_TRUE(link_.Complete(DAL_CMD_GET_FREQ_BAND));
    EXPECT_EQ(other_.calls, (std::vector<Call>{{DAL_CMD_GET_FREQ_BAND, kDalNoResponse, 4, kDalStatusComplete}}));
    EXPECT_EQ(sink_.calls.size(), 1u);
    EXPECT_FALSE(CDalDataMgr::IsBusy());
  }
  EXPECT_TRUE(trace_.Contains("*** CDalDataMgr::DalEvent: CME Error: 10 (cmdId = 14) DAL_CMD_GET_SIGNAL_STRENGTH"));
  EXPECT_TRUE(trace_.Contains("*** CDalDataMgr::DalEvent: CMS Error: 321 (cmdId = 14)"));
}

// Returning false from the sink keeps the list running after a failure, so one list can report
// several failures and still end with a completion.
TEST_F(DataMgr, ASinkThatGoesOnSeesTheRestRunAndThenTheCompletion) {
  Signal a;
  OpState b;
  Band s;
  // The same answer is given to each call, including the final completion.
  sink_.answer = [](const Call&) { return false; };
  CDalRequestList list = Gets({&a, &b}, &sink_);
  list.AddSet(&s);
  CDalDataMgr::Queue(list);
  EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_SIGNAL_STRENGTH, 30));
  EXPECT_TRUE(link_.Data(DAL_RSP_OP_STATE, {1}));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  EXPECT_TRUE(link_.Final(DAL_RSP_CMD_TIMEOUT, DAL_CMD_SET_FREQ_BAND));
  EXPECT_EQ(s.setState, DALDATA_ERROR);
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_OP_STATE, DAL_CMD_SET_FREQ_BAND}));
  // The success of b brings no call of its own. The set fails last, so two calls name it: first
  // its time-out, then the end of the list, which has status complete even though two requests
  // failed.
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_RSP_CME_ERROR, kCtx, 30},
                                            {DAL_CMD_SET_FREQ_BAND, DAL_RSP_CMD_TIMEOUT, kCtx, kDalStatusFailed},
                                            {DAL_CMD_SET_FREQ_BAND, kDalNoResponse, kCtx, kDalStatusComplete}}));
  EXPECT_EQ(a.getState, DALDATA_ERROR);
  EXPECT_EQ(b.getState, DALDATA_VALID);
  EXPECT_EQ(Word(b), 1);
}

// Once the sink has been called for the end of a list or a failure that ends it, the manager may
// not touch that list's items again, since they may be gone.
TEST_F(DataMgr, ASinkMayFreeTheItemsOfItsOwnList) {
  // An item built on the heap for one list and freed by its sink (as the SIM message steps
  // do), named by the list's context.
  struct FreeingSink final : CDalResultSink {
    bool OnResult(int32_t, int32_t, DalContext context, int32_t) override {
      delete reinterpret_cast<Signal*>(context);
      ++calls;
      return true;
    }
    int calls = 0;
  } freeing;
  // Both ways of ending a list are tried, by failure and by completion; the code 30 matters only
  // for the failure.
  for (int32_t rsp : {DAL_RSP_CME_ERROR, DAL_RSP_CMD_COMPLETE}) {
    SCOPED_TRACE(rsp);
    auto* item = new Signal;
    // The context carries the item's address, which is how the sink knows what to delete.
    // Ownership passes to the sink here, so the test has no delete.
    QueueGets({item}, &freeing, reinterpret_cast<DalContext>(item));
    OpState after;
    QueueGets({&after}, &other_);
    EXPECT_TRUE(link_.Final(rsp, DAL_CMD_GET_SIGNAL_STRENGTH, 30));
    EXPECT_EQ(link_.Cmds().back(), DAL_CMD_GET_OP_STATE);
    EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  }
  EXPECT_EQ(freeing.calls, 2);
}

// Data and final result are separate records: the first fills the payload, the second settles the
// state and lets the next request go.
TEST_F(DataMgr, CompleteWithAndWithoutData) {
  Signal a;
  PinStatus c;
  // Old bytes and a valid state are set up so that a bare OK must be seen to clear what an earlier
  // read left.
  std::memset(c.response.Data(), 0xAA, c.response.Size());
  c.getState = DALDATA_VALID;
  QueueGets({&a, &c}, &sink_);
  EXPECT_TRUE(link_.Data(DAL_RSP_SIGNAL_STRENGTH, {17, 3}));
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(a.getState, DALDATA_PENDING) << "the request stays in flight until its final result";
  EXPECT_EQ(link_.Cmds().size(), 1u);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(a.getState, DALDATA_VALID);
  EXPECT_EQ(Word(a, 0), 17);
  EXPECT_EQ(Word(a, 1), 3);
  // "OK" alone: valid, with an all-zero payload.
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_PIN_STATUS));
  EXPECT_EQ(c.getState, DALDATA_VALID);
  EXPECT_TRUE(AllZero(c.response));
  // Only the last request of the list is reported; the completion of a in the middle passes
  // without a call.
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_PIN_STATUS, kDalNoResponse, kCtx, kDalStatusComplete}}));
  EXPECT_TRUE(trace_.Contains("CDalDataMgr: Received response DAL_RSP_SIGNAL_STRENGTH"));
  EXPECT_TRUE(trace_.Contains("CDalDataMgr: Command Complete for: DAL_CMD_GET_PIN_STATUS"));
}

// Error 3 is treated differently by direction. On a get it is an error reported to the sink, as
// the failure table shows; on a set it marks the item unsupported, the sink hears nothing and the
// next request is sent.
TEST_F(DataMgr, NotAllowedOnASetMarksItUnsupportedAndTheListGoesOn) {
  Band s;
  Signal a;
  CDalRequestList list;
  list.AddSet(&s);
  list.AddGet(&a);
  list.SetSink(&sink_, kCtx);
  CDalDataMgr::Queue(list);
  EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_SET_FREQ_BAND, 3));
  EXPECT_EQ(s.setState, DALDATA_UNSUPPORTED);
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_SET_FREQ_BAND, DAL_CMD_GET_SIGNAL_STRENGTH}));
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_SIGNAL_STRENGTH, kDalNoResponse, kCtx, kDalStatusComplete}}));
  // The caller's list sees the result because it points at the same items, so a sink can find the
  // refused set this way after a completion.
  EXPECT_TRUE(list.AnyFailed());
  EXPECT_TRUE(trace_.Contains("Operation Not Allowed - Assuming Unsupported"));
}

// A busy SIM is no failure: the list is set aside from the request that met it, other lists run,
// and RetryDeferred brings it back. Its sink is called only when the retried request is through.
TEST_F(DataMgr, SimBusyParksTheRestOfTheListBehindTheListsWaiting) {
  struct Row {
    const char* name;
    int32_t code;
    uint32_t flags;
  };
  // Error 14 parks any item's request, while error 3 does so only for an item flagged to count it
  // as busy; without the flag a get would fail.
  for (const Row& row : {Row{"CME 14", 14, 0u}, Row{"CME 3 counted as busy", 3, DALDATA_BUSY_IF_NOT_ALLOWED}}) {
    SCOPED_TRACE(row.name);
    Restart();
    FourItems items;
    auto& [a, b, c, d] = items;
    b.flags = row.flags;
    QueueGets({&a, &b}, &sink_);
    QueueGets({&c}, &other_, 4);
    EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
    EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, row.code));
    EXPECT_EQ(b.getState, DALDATA_SIM_BUSY);
    EXPECT_TRUE(sink_.calls.empty());
    EXPECT_TRUE(link_.Complete(DAL_CMD_GET_PIN_STATUS));
    // A parked list doesn't count as busy, so waiting for idle doesn't wait for deferred requests.
    EXPECT_FALSE(CDalDataMgr::IsBusy());
    // A list queued before the retry goes first.
    QueueGets({&d}, &other_, 5);
    EXPECT_TRUE(link_.Complete(DAL_CMD_GET_FREQ_BAND));
    CDalDataMgr::RetryDeferred();
    EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, row.code)) << "deferred again, without limit";
    CDalDataMgr::RetryDeferred();
    EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
    // The signal get appears once: a retry resumes at the refused request and doesn't repeat those
    // already answered. The operation state get appears three times, for the first try and two
    // retries.
    EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_OP_STATE, DAL_CMD_GET_PIN_STATUS,
                                                  DAL_CMD_GET_FREQ_BAND, DAL_CMD_GET_OP_STATE, DAL_CMD_GET_OP_STATE}));
    EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_OP_STATE, kDalNoResponse, kCtx, kDalStatusComplete}}));
    EXPECT_EQ(b.getState, DALDATA_VALID);
  }
  EXPECT_TRUE(trace_.Contains("*** CDalDataMgr::DalEvent: SimBusy will try again later"));
}

// Error 513 is handled on the spot, unlike a busy SIM: after a short pause the same request is
// sent again, ahead of waiting lists, and a limit turns endless refusals into an ordinary failure.
TEST_F(DataMgr, BusyCardIsResentAheadOfOtherListsAFewTimesThenFails) {
  // The pause happens inside the delivery of the error, where the test's own thread is held, so
  // something else has to move the manual clock on.
  PauseRunner pauses(clock_.get());
  Signal a;
  OpState b;
  PinStatus c;
  Band d;
  QueueGets({&a, &b, &c}, &sink_);
  QueueGets({&d}, &other_, 4);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  const int64_t t0 = clock_->SteadyMillis();
  EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_PIN_STATUS, 513));
  EXPECT_EQ(clock_->SteadyMillis() - t0, 50);
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_EQ(link_.Cmds().back(), DAL_CMD_GET_PIN_STATUS) << "the same request again, before the other list";
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_PIN_STATUS));
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_PIN_STATUS, kDalNoResponse, kCtx, kDalStatusComplete}}));
  EXPECT_EQ(link_.Cmds().back(), DAL_CMD_GET_FREQ_BAND);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_FREQ_BAND));

  // A card that stays busy: resent kMaxBusyResends times, 50 ms apart, then a failure.
  link_.sent.clear();
  sink_.calls.clear();
  QueueGets({&a, &b}, &sink_);
  // The loop runs kMaxBusyResends + 1 times because the first send is refused too. With a limit of
  // 3, say, there would be 4 sends and 4 refusals, and the last refusal would bring the failure.
  for (int i = 0; i <= CDalDataMgr::kMaxBusyResends; ++i)
    EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_SIGNAL_STRENGTH, 513));
  EXPECT_EQ(link_.Cmds(), std::vector<int32_t>(CDalDataMgr::kMaxBusyResends + 1, DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_RSP_CME_ERROR, kCtx, 513}}));
  EXPECT_EQ(a.getState, DALDATA_ERROR);
  // Both items were valid from the first half; a loses that by failing, while b was never sent and
  // gets it back.
  EXPECT_EQ(b.getState, DALDATA_VALID);
  // The last refusal fails without a pause, so the second half adds kMaxBusyResends pauses; the
  // one extra is from the single resend in the first half.
  EXPECT_EQ(pauses.Pauses(), std::vector<int64_t>(CDalDataMgr::kMaxBusyResends + 1, 50));
  EXPECT_FALSE(CDalDataMgr::IsBusy());

  // The count starts again for the next request.
  QueueGets({&c}, &sink_);
  // Had the count been carried over from the failed request, this first refusal would already be a
  // failure.
  EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_PIN_STATUS, 513));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_PIN_STATUS));
  EXPECT_EQ(c.getState, DALDATA_VALID);
  EXPECT_TRUE(trace_.Contains("*** CDalDataMgr::DalEvent: CME-513 retrying command"));
}

// An empty list works as a marker in the queue: its sink is called when everything before it is
// through. No command belongs to it, so the call has kDalNoCommand.
TEST_F(DataMgr, EmptyListCompletesAfterTheListsBeforeIt) {
  Signal a;
  QueueGets({&a}, &sink_);
  CDalRequestList empty;
  empty.SetSink(&other_, 7);
  CDalDataMgr::Queue(empty);
  EXPECT_TRUE(other_.calls.empty());
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(other_.calls, (std::vector<Call>{{kDalNoCommand, kDalNoResponse, 7, kDalStatusComplete}}));
  EXPECT_EQ(link_.sent.size(), 1u);
  // With nothing before it: at once.
  CDalDataMgr::Queue(empty);
  // The second call has come by the time Queue returns, so a caller must be ready for its sink to
  // run inside Queue.
  EXPECT_EQ(other_.calls.size(), 2u);
  EXPECT_FALSE(CDalDataMgr::IsBusy());
}

// A get of an item that is already pending becomes optional: when its turn comes, it is dropped if
// the earlier get has made the item valid. A volatile item is read each time, because an earlier
// answer doesn't stand for a later one.
TEST_F(DataMgr, RepeatedGetsAreMergedUnlessTheItemIsVolatile) {
  Signal a;
  OpState v;
  v.flags = DALDATA_VOLATILE;
  CDalRequestList first = Gets({&a, &v}, &sink_);
  CDalRequestList second = Gets({&a, &v}, &other_);
  CDalDataMgr::Queue(first);
  CDalDataMgr::Queue(second);
  // Queue writes the mark into the list it is given, so a list kept and queued again behaves
  // differently from the first time.
  EXPECT_TRUE(second.requests[0].TestFlag(DALREQ_OPTIONAL)) << "the mark stays in the builder's list";
  EXPECT_FALSE(second.requests[1].TestFlag(DALREQ_OPTIONAL));
  EXPECT_TRUE(trace_.Contains("  Get DAL_CMD_GET_SIGNAL_STRENGTH (already pending - marking as optional)"));
  EXPECT_TRUE(trace_.Contains("  Get DAL_CMD_GET_OP_STATE (volatile)"));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  // Four gets were queued but three sent: both reads of the volatile item and one of the signal
  // strength.
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_OP_STATE, DAL_CMD_GET_OP_STATE}));
  EXPECT_TRUE(trace_.Contains("CDalDataMgr: DAL_CMD_GET_SIGNAL_STRENGTH data already valid, optional request cancelled"));
  EXPECT_EQ(other_.calls.size(), 1u);

  // The held list queued again skips its optional get while the item is valid; a plain get
  // of a valid item is sent and shows valid-pending meanwhile.
  link_.sent.clear();
  // Without this, lines traced by the first round could satisfy the checks of the second.
  trace_.Clear();
  CDalDataMgr::Queue(second);
  EXPECT_TRUE(trace_.Contains("  Get DAL_CMD_GET_SIGNAL_STRENGTH (already valid (optional))"));
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_OP_STATE}));
  CDalDataMgr::Queue(first);
  EXPECT_TRUE(trace_.Contains("  Get DAL_CMD_GET_SIGNAL_STRENGTH (already valid (not optional))"));
  EXPECT_EQ(a.getState, DALDATA_VALID_PENDING);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  // The final operation state get is the second request of the first list; it is still in flight
  // here and is dropped by TearDown.
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_OP_STATE, DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_OP_STATE}));
}

// A record is claimed only if it answers the request in flight, by command for a final result and
// by response number for data. Anything else must go back to the link untouched, leaving the item
// and the sink as they were.
TEST_F(DataMgr, RecordsThatAreNotTheAnswerAreLeftToTheLink) {
  Signal a;
  EXPECT_FALSE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH)) << "nothing in flight";
  QueueGets({&a}, &sink_);
  EXPECT_FALSE(link_.Complete(DAL_CMD_GET_OP_STATE));
  EXPECT_FALSE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_SET_OP_STATE, 10));
  EXPECT_FALSE(link_.Data(DAL_RSP_OP_STATE, {1}));
  EXPECT_FALSE(link_.Event(DAL_EVT_GSM_REG_STATUS, {1}));
  // The number alone isn't enough: an event that shares the answer's number is still refused
  // because of its kind.
  EXPECT_FALSE(link_.Event(DAL_RSP_SIGNAL_STRENGTH, {20, 0})) << "an event with the answer's number";
  // One for each of the six deliveries above, including the one made before anything was queued.
  EXPECT_EQ(link_.unclaimed.size(), 6u);
  EXPECT_EQ(a.getState, DALDATA_PENDING);
  EXPECT_EQ(a.updates, 0);
  EXPECT_TRUE(CDalDataMgr::IsBusy());
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
}

// Sets up all the places a list can be when the queues are emptied: finished (context 1), parked
// (2), in flight (3) and waiting (4). A list hears of being discarded only if discardNotice was
// set before it was queued.
TEST_F(DataMgr, DiscardAtShutdownReachesOnlyListsThatAskForIt) {
  Signal a;
  OpState b;
  PinStatus c;
  Band d;
  RecordingSink silent;
  CDalRequestList inFlight = Gets({&a}, &sink_, 1);
  inFlight.discardNotice = true;
  CDalDataMgr::Queue(inFlight);
  CDalRequestList parked = Gets({&b}, &sink_, 2);
  parked.discardNotice = true;
  CDalDataMgr::Queue(parked);
  CDalRequestList quiet = Gets({&c}, &silent, 3);
  CDalDataMgr::Queue(quiet);
  CDalRequestList waiting = Gets({&d}, &sink_, 4);
  waiting.discardNotice = true;
  CDalDataMgr::Queue(waiting);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, 14));  // parked
  ASSERT_EQ(link_.Cmds().back(), DAL_CMD_GET_PIN_STATUS);
  // Drops the normal completion of context 1, so that only discard calls are compared below.
  sink_.calls.clear();

  const size_t sent = link_.sent.size();
  CDalDataMgr::EmptyCommandQueues();
  // The list in flight has no notice; then the waiting list, then the parked one.
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{kDalNoCommand, kDalNoResponse, 4, kDalStatusDiscarded},
                                            {DAL_CMD_GET_OP_STATE, kDalNoResponse, 2, kDalStatusDiscarded}}));
  EXPECT_TRUE(silent.calls.empty());
  EXPECT_EQ(link_.sent.size(), sent);
  EXPECT_EQ(b.getState, DALDATA_SIM_BUSY) << "item states are left as they are";
  EXPECT_TRUE(trace_.Contains("CDalDataMgr::EmptyCommandQueues:  2 objects in queue"));
  // A late answer for the discarded request is left to the link.
  EXPECT_FALSE(link_.Complete(DAL_CMD_GET_PIN_STATUS));
  // The discarded item stays pending for good unless its owner resets it or a later request
  // settles it.
  EXPECT_EQ(c.getState, DALDATA_PENDING);
}

// A sink may queue lists while the manager is still handling a record. Whether the new list can
// start inside the call depends on whether the old one is over: not on a failure, but yes on a
// completion.
TEST_F(DataMgr, ASinkThatQueuesKeepsOneRequestInFlight) {
  Signal a;
  OpState b;
  PinStatus c;
  CDalRequestList next = Gets({&b, &c}, &other_);
  sink_.answer = [&](const Call& call) {
    CDalDataMgr::Queue(next);
    EXPECT_EQ(call.status, 30);
    // The failed list is still current until the sink has answered, so the new list may only be
    // put in the queue here.
    EXPECT_EQ(link_.sent.size(), 1u) << "nothing sent while the failed request is handled";
    return true;
  };
  QueueGets({&a}, &sink_);
  EXPECT_TRUE(link_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_SIGNAL_STRENGTH, 30));
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_OP_STATE}));
  sink_.answer = nullptr;
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_PIN_STATUS));

  // Queued twice from the completion of a list: the first copy starts from inside the sink,
  // the second waits behind it.
  link_.sent.clear();
  int inside = 0;
  sink_.answer = [&](const Call& call) {
    EXPECT_EQ(call.status, kDalStatusComplete);
    ++inside;
    CDalDataMgr::Queue(next);
    CDalDataMgr::Queue(next);
    return true;
  };
  QueueGets({&a}, &sink_);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(link_.Cmds(), (std::vector<int32_t>{DAL_CMD_GET_SIGNAL_STRENGTH, DAL_CMD_GET_OP_STATE}));
  EXPECT_TRUE(CDalDataMgr::IsBusy());
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_OP_STATE));
  // The third command is c of the first copy; the second copy still waits, so queueing twice never
  // overlaps requests.
  EXPECT_EQ(link_.sent.size(), 3u);
}

// After a write the value read earlier may no longer hold, so the get side goes to valid-pending
// if there was data and to pending if not. Completing the set settles only the set side.
TEST_F(DataMgr, ASentSetMarksTheItemsGetSidePending) {
  Band s;
  s.getState = DALDATA_VALID;
  CDalRequestList list;
  list.AddSet(&s);
  list.SetSink(&sink_, kCtx);
  CDalDataMgr::Queue(list);
  EXPECT_EQ(s.getState, DALDATA_VALID_PENDING);
  EXPECT_TRUE(link_.Complete(DAL_CMD_SET_FREQ_BAND));
  EXPECT_EQ(s.setState, DALDATA_VALID);
  EXPECT_EQ(s.getState, DALDATA_VALID_PENDING) << "until a get completes or the owner resets it";

  Band fresh;
  CDalRequestList other;
  other.AddSet(&fresh);
  // This list has no sink, and it still has to run and complete.
  CDalDataMgr::Queue(other);
  EXPECT_EQ(fresh.getState, DALDATA_PENDING);
  EXPECT_TRUE(link_.Complete(DAL_CMD_SET_FREQ_BAND));
  EXPECT_EQ(fresh.getState, DALDATA_PENDING);
  EXPECT_EQ(fresh.Invalidate(), DALDATA_PENDING);
  EXPECT_EQ(fresh.getState, DALDATA_PENDING) << "only valid data are invalidated";
  // Invalidate returns the state from before the call. Valid-pending counts as valid data and is
  // reset, while plain pending above was left alone.
  EXPECT_EQ(s.Invalidate(), DALDATA_VALID_PENDING);
  EXPECT_EQ(s.getState, DALDATA_UNINITIALIZED);
}

// A send can be refused before any record exists. The failure then reaches the sink from within
// Queue, with no response number and the link's own result as the status.
TEST_F(DataMgr, ARefusedSendFailsWithTheLinksResult) {
  Signal a;
  OpState b;
  PinStatus c;
  b.getState = DALDATA_VALID;
  link_.result = DAL_ERR_NOT_OPEN;
  QueueGets({&a, &b}, &sink_);
  EXPECT_EQ(sink_.calls, (std::vector<Call>{{DAL_CMD_GET_SIGNAL_STRENGTH, kDalNoResponse, kCtx, DAL_ERR_NOT_OPEN}}));
  EXPECT_EQ(a.getState, DALDATA_ERROR);
  EXPECT_EQ(b.getState, DALDATA_VALID);
  EXPECT_FALSE(CDalDataMgr::IsBusy());

  // A sink that goes on sees every request fail, then the completion; nothing hangs.
  sink_.calls.clear();
  other_.answer = [](const Call&) { return false; };
  QueueGets({&a, &c}, &other_, 3);
  // Each refusal moves straight on to the next request, as no answer will come to do it; the
  // completion then repeats the last command tried.
  EXPECT_EQ(other_.calls, (std::vector<Call>{{DAL_CMD_GET_SIGNAL_STRENGTH, kDalNoResponse, 3, DAL_ERR_NOT_OPEN},
                                             {DAL_CMD_GET_PIN_STATUS, kDalNoResponse, 3, DAL_ERR_NOT_OPEN},
                                             {DAL_CMD_GET_PIN_STATUS, kDalNoResponse, 3, kDalStatusComplete}}));
  link_.result = DAL_OK;
  QueueGets({&c}, &sink_);
  EXPECT_TRUE(link_.Complete(DAL_CMD_GET_PIN_STATUS));
  EXPECT_EQ(c.getState, DALDATA_VALID);
  EXPECT_TRUE(trace_.Contains("Send refused: 7"));
}

// The manager must notice a destroyed link by itself, whether a request was in flight or the queue
// was idle, and never call through it.
TEST_F(DataMgr, NothingIsSentThroughALinkThatWentAway) {
  Signal a;
  PinStatus c;
  auto gone = std::make_unique<FakeLink>();
  CDalDataMgr::Init(gone.get());
  QueueGets({&a}, &sink_);
  ASSERT_EQ(gone->sent.size(), 1u);
  gone.reset();  // with the request in flight
  QueueGets({&c}, &other_, 2);
  CDalDataMgr::EmptyCommandQueues();
  // Neither list asked for a discard notice, so emptying the queues is silent.
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_TRUE(other_.calls.empty());

  // A link gone between two lists: the next request fails as not open.
  auto second = std::make_unique<FakeLink>();
  CDalDataMgr::Init(second.get());
  second.reset();
  QueueGets({&c}, &other_, 2);
  EXPECT_EQ(other_.calls, (std::vector<Call>{{DAL_CMD_GET_PIN_STATUS, kDalNoResponse, 2, DAL_ERR_NOT_OPEN}}));
  // Gives the manager the fixture's link again in place of the destroyed one.
  CDalDataMgr::Init(&link_);
}

TEST(DalRequestList, StatesOfItsItems) {
  CDalData get(DAL_CMD_GET_OP_STATE, 0, DAL_RSP_OP_STATE, 4, kDalNoCommand, 0);
  CDalData set(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_OP_STATE, 4);
  CDalRequestList list;
  // An empty list is done and valid because no item speaks against it.
  EXPECT_TRUE(list.AllDone());
  EXPECT_TRUE(list.AllValid());
  EXPECT_FALSE(list.AnyFailed());
  // The value returned is the number of requests in the list after the addition.
  EXPECT_EQ(list.AddGet(&get), 1);
  EXPECT_EQ(list.AddSet(&set), 2);
  EXPECT_EQ(list.requests[1].cmdId, DAL_CMD_SET_OP_STATE);
  EXPECT_EQ(list.requests[1].rspId, kDalNoResponse);
  struct Row {
    int32_t getState, setState;
    bool done, valid, failed;
  };
  // Valid-pending counts as done and valid, since the older data can still be used. An error is
  // done but not counted by AnyFailed, which answers only for unsupported items, on the get or the
  // set side. A set state of 0 doesn't hold the list back.
  for (const Row& r : {Row{DALDATA_PENDING, 0, false, false, false}, Row{DALDATA_VALID_PENDING, 0, true, true, false},
                       Row{DALDATA_ERROR, 0, true, false, false}, Row{DALDATA_UNSUPPORTED, 0, true, false, true},
                       Row{DALDATA_VALID, DALDATA_UNSUPPORTED, true, true, true}}) {
    get.getState = r.getState;
    set.setState = r.setState;
    EXPECT_EQ(list.AllDone(), r.done) << r.getState;
    EXPECT_EQ(list.AllValid(), r.valid) << r.getState;
    EXPECT_EQ(list.AnyFailed(), r.failed) << r.getState;
  }
  list.SetSink(nullptr, 5);
  list.lastCmd = 3;
  list.discardNotice = true;
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.context, 0u);
  EXPECT_EQ(list.lastCmd, kDalNoCommand);
  EXPECT_FALSE(list.discardNotice);
}

TEST(DalBuffer, CopiesResizesAndFrees) {
  CDalBuffer b(4);
  EXPECT_EQ(b.Size(), 4u);
  b.Data()[0] = 7;
  CDalBuffer copy(b);
  EXPECT_EQ(copy.Data()[0], 7);
  CDalBuffer& self = b;
  // Assigning a buffer to itself must not free the bytes before copying them.
  b = self;
  EXPECT_EQ(b.Data()[0], 7);
  CDalBuffer empty;
  EXPECT_EQ(empty.Data(), nullptr);
  copy = empty;
  EXPECT_EQ(copy.Size(), 0u);
  // Resizing from 4 bytes to 2 doesn't keep the old contents: the 7 in the first byte is gone. Two
  // bytes can't hold an int32_t either, so As gives null.
  b.Resize(2);
  EXPECT_EQ(b.Data()[0], 0) << "a new size starts zero-filled";
  EXPECT_EQ(b.As<int32_t>(), nullptr) << "too small for the block";
  b.Free();
  EXPECT_EQ(b.Size(), 0u);
}

TEST(DalMemberSink, CallsTheBoundMember) {
  struct Owner {
    bool Done(int32_t cmd, int32_t, DalContext ctx, int32_t status) {
      got = cmd + static_cast<int32_t>(ctx) + status;
      return false;
    }
    int32_t got = 0;
  } owner;
  CDalMemberSink<Owner> unbound;
  // With no member bound the answer is true, the same as a sink that is done with the list.
  EXPECT_TRUE(unbound.OnResult(1, 2, 3, 4));
  CDalMemberSink<Owner> sink(&owner, &Owner::Done);
  EXPECT_FALSE(sink.OnResult(10, 0, 5, -2));
  // The sum 10 + 5 - 2 = 13 shows that command, context and status arrive in their places, and the
  // false above that the member's answer is passed back.
  EXPECT_EQ(owner.got, 13);
}

}  // namespace
