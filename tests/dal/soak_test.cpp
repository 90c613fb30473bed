// Soak tests of the DAL against the simulated card:
// - many commands of mixed kinds while the card misbehaves at random, with one pull and
//   re-plug halfway: every command ends in exactly one final record of the kind its fault
//   calls for, no record stays behind, no thread outlives a close, and the DAL works again
//   once re-opened after the re-plug;
// - a card that stays busy (CME 513) until the resend window closes;
// - suspend and resume at random points of a batch's way;
// - closes in the middle of everything the DAL can hold.
//
// The DAL's waits run on a ManualClock that e2e::ClockDriver moves on, so an unanswered
// command costs its time-out on that clock, not in real time. Real time bounds only the
// client's waits. Under ThreadSanitizer, which runs them several times slower, the counts
// are smaller, so the tests stay well within their minute there too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "sim/card.h"
#include "tests/dal/e2e_client.h"
#include "tests/dal/pair_card.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define E2E_SANITIZED 1
#endif
#if defined(__SANITIZE_THREAD__)
#define E2E_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define E2E_SANITIZED 1
#endif
#if __has_feature(thread_sanitizer)
#define E2E_TSAN 1
#endif
#endif

namespace {

using e2e::Got;
using namespace std::string_view_literals;

#ifdef E2E_TSAN
constexpr int kCommands = 10000;
#else
constexpr int kCommands = 20000;
#endif

constexpr const char* kCtrl = "qorww_CTRL0";

// The commands of the mix and the data record each one answers with (-1: none).
struct Kind {
  int32_t cmd;
  int32_t dataRsp;
  bool plainAnswer;  // answered by a bare line (a garbage line would count as its answer)
};
const Kind kKinds[] = {
    {DAL_CMD_NOP, -1, false},
    {DAL_CMD_SET_OP_STATE, -1, false},
    {DAL_CMD_GET_OP_STATE, DAL_RSP_OP_STATE, false},
    {DAL_CMD_GET_SIGNAL_STRENGTH, DAL_RSP_SIGNAL_STRENGTH, false},
    {DAL_CMD_GET_GSM_REG_STATUS, DAL_RSP_GSM_REG_STATUS, false},
    {DAL_CMD_GET_PIN_STATUS, DAL_RSP_PIN_STATUS, false},
    {DAL_CMD_GET_CUR_REG_NET_OP, DAL_RSP_CUR_REG_NET_OP, false},
    {DAL_CMD_GET_STATUS_MACRO, DAL_RSP_STATUS_MACRO, false},
    {DAL_CMD_GET_DEV_MANU_ID, DAL_RSP_DEV_MANU_ID, true},
    {DAL_CMD_GET_DEV_SER_NUM, DAL_RSP_DEV_SER_NUM, true},
};

const Kind kMacro = {DAL_CMD_GET_STATUS_MACRO, DAL_RSP_STATUS_MACRO, false};

enum class Trouble {
  kNone,
  kNoAnswer,
  kError,
  kBusyCard,     // +CME ERROR: 513: written again
  kBusySim,      // +CME ERROR: 14
  kGarbage,
  kSplit,
  kUnsolicited,
  kHeldUnsolicited,  // "+CMT" and its PDU line in the middle of the answer
  kMacroNoOperator,  // the status macro's "+COPS?" part fails with 14 or 256: still answered
  kEcho,             // the card echoes the command line
};

// An unsolicited code the card sends now and then while a batch is on its way, wherever it
// falls; its events are counted apart from the commands' records.
constexpr const char* kStray = "BUSY";
constexpr int32_t kStrayEvt = DAL_EVT_CALL_BUSY;

// Unsolicited codes sent in the middle of an answer, none of them an answer to a command of
// the mix, with the event each one gives.
struct Urc {
  const char* code;
  int32_t evt;
};
const Urc kUrcs[] = {
    {"+CMTI: \"SM\",3", DAL_EVT_SMS_MSG_RCV},
    {"RING", DAL_EVT_CALL_INCOMING},
    {"*MRDY: 1", DAL_EVT_CARD_RESET_INITIATED},
};

// A received SMS delivered directly: the code line, then its PDU line.
constexpr const char* kCmt =
    "+CMT: ,36\r\n07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37";

// Line noise sent before an answer: control bytes, NULs, high bytes, a prefix no answer has.
const std::string_view kGarbage[] = {
    "\x01\x02\x7f"sv,
    "#@!~ line noise\r\n"sv,
    "+QQQ: not a code\r\n"sv,
    "\xff\xfe\xfd\r\n"sv,
    "\0\0noise\0\r\n"sv,
    "NOTOK\r\n"sv,
};

struct Planned {
  Kind kind;
  Trouble trouble = Trouble::kNone;
  int32_t evt = -1;  // the event the trouble adds
};

DalCmdRecord Build(const Kind& k) {
  if (k.cmd == DAL_CMD_SET_OP_STATE) return e2e::IntCommand(k.cmd, 1);
  return e2e::Command(k.cmd);
}

// Checks the records of one command (up to and including its final) against its plan.
void CheckOne(const Planned& p, const std::vector<Got>& recs, int index) {
  SCOPED_TRACE(::testing::Message() << "command #" << index << " id " << p.kind.cmd << " trouble "
                                    << static_cast<int>(p.trouble));
  ASSERT_FALSE(recs.empty());
  const Got& final = recs.back();
  ASSERT_TRUE(e2e::IsFinal(final)) << final;
  EXPECT_EQ(final.w0, p.kind.cmd) << final;
  int32_t wantFinal = DAL_RSP_CMD_COMPLETE;
  bool wantData = p.kind.dataRsp >= 0;
  switch (p.trouble) {
    case Trouble::kNoAnswer:
      wantFinal = DAL_RSP_CMD_TIMEOUT;
      wantData = false;
      break;
    case Trouble::kError:
      wantFinal = DAL_RSP_AT_PARSER_ERROR;
      wantData = false;
      break;
    case Trouble::kBusySim:
      wantFinal = DAL_RSP_CME_ERROR;
      wantData = false;
      EXPECT_EQ(final.w1, 14) << final;
      break;
    case Trouble::kMacroNoOperator:
      break;  // the macro's record with "no operator", then COMPLETE
    default:
      break;  // a busy card (513) is answered again; the rest are still answered normally
  }
  EXPECT_EQ(final.id, wantFinal) << final;
  int data = 0, events = 0;
  for (size_t i = 0; i + 1 < recs.size(); ++i) {
    const Got& g = recs[i];
    if (g.kind == DAL_KIND_EVENT) {
      ++events;
      EXPECT_EQ(g.id, p.evt) << g;
    } else {
      ++data;
      EXPECT_EQ(g.id, p.kind.dataRsp) << g;
    }
  }
  EXPECT_EQ(data, wantData ? 1 : 0);
  EXPECT_EQ(events, p.evt >= 0 ? 1 : 0);
}

// Splits the records of a batch at its finals: one group per command.
std::vector<std::vector<Got>> Groups(const std::vector<Got>& recs) {
  std::vector<std::vector<Got>> out(1);
  for (const Got& g : recs) {
    out.back().push_back(g);
    if (e2e::IsFinal(g)) out.emplace_back();
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

class DalSoak : public ::testing::Test {
 protected:
  void SetUp() override { dal_test::UseTestDeviceMap(); }
  void TearDown() override {
    dalClose();  // after a failure: stop the DAL before the card and the clock go
    std::vector<Got> rest;
    e2e::TakeQueued(&rest);
  }

  // Sends one batch (the trouble hits its first command), takes its records and checks them.
  void RunBatch(std::vector<Planned>& batch, int until) {
    const Planned& first = batch.front();
    sim::Fault f;
    bool faulted = true;
    switch (first.trouble) {
      case Trouble::kNone:
        faulted = false;
        break;
      case Trouble::kNoAnswer:
        f = sim::Fault::NoAnswer();
        break;
      case Trouble::kError:
        f = sim::Fault::Error();
        break;
      case Trouble::kBusyCard:
        f = sim::Fault::Cme(513);
        break;
      case Trouble::kBusySim:
        f = sim::Fault::Cme(14);
        break;
      case Trouble::kGarbage:
        f = sim::Fault::Garbage(std::string(kGarbage[rng_() % std::size(kGarbage)]));
        break;
      case Trouble::kSplit:
        f = sim::Fault::Split(1 + rng_() % 7);
        break;
      case Trouble::kUnsolicited: {
        const Urc& u = kUrcs[rng_() % std::size(kUrcs)];
        f = sim::Fault::Unsolicited(u.code, static_cast<int>(rng_() % 3));
        batch.front().evt = u.evt;
        break;
      }
      case Trouble::kHeldUnsolicited:
        f = sim::Fault::Unsolicited(kCmt, static_cast<int>(rng_() % 3));
        batch.front().evt = DAL_EVT_SMS_MSG;
        break;
      case Trouble::kMacroNoOperator:
        f = sim::Fault::Cme(rng_() % 2 ? 14 : 256);
        break;
      case Trouble::kEcho:
        f = sim::Fault::Echo();
        break;
    }
    // The macro's fault hits its "+COPS?" part alone; the rest hit the first command line.
    if (faulted)
      card_->InjectFault(first.trouble == Trouble::kMacroNoOperator ? std::string_view("+COPS") : sim::kAnyLine,
                         f.Times(1));
    driver_.AllowTimeouts(first.trouble == Trouble::kNoAnswer);
    for (const Planned& p : batch) {
      DalCmdRecord r = Build(p.kind);
      ASSERT_EQ(dalSendCmd(&r), DAL_OK);
    }
    // Not in the last batch before a pull or the end, so that every stray code is read
    // while the DAL still reads.
    if (rng_() % 10 == 0 && until > done_ + static_cast<int>(batch.size())) {
      card_->SendUnsolicited(kStray);
      ++straySent_;
    }
    std::vector<Got> recs = e2e::TakeFinals(static_cast<int>(batch.size()), 10000);
    driver_.AllowTimeouts(false);
    Strip(&recs);
    std::vector<std::vector<Got>> groups = Groups(recs);
    ASSERT_EQ(groups.size(), batch.size()) << "command #" << done_ << ": a command got no final record";
    for (size_t i = 0; i < batch.size(); ++i) {
      CheckOne(batch[i], groups[i], done_ + static_cast<int>(i));
      if (::testing::Test::HasFailure()) return;
    }
    done_ += static_cast<int>(batch.size());
    if (first.trouble == Trouble::kNoAnswer) ++timeouts_;
  }

  // Removes the stray codes' events from the records, counting them.
  void Strip(std::vector<Got>* recs) {
    auto stray = [](const Got& g) { return g.kind == DAL_KIND_EVENT && g.id == kStrayEvt; };
    strayGot_ += static_cast<int>(std::count_if(recs->begin(), recs->end(), stray));
    recs->erase(std::remove_if(recs->begin(), recs->end(), stray), recs->end());
  }

  // Waits (real time, bounded) until the event of every stray code sent has come; fails
  // on any other record.
  void AwaitStrays() {
    for (int i = 0; i < 500 && strayGot_ < straySent_; ++i) {
      std::vector<Got> recs;
      e2e::TakeQueued(&recs);
      Strip(&recs);
      for (const Got& g : recs) ADD_FAILURE() << "unexpected record between batches: " << g;
      if (strayGot_ < straySent_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(strayGot_, straySent_);
  }

  // Plans and runs batches until `until` commands have been run.
  void RunUntil(int until) {
    while (done_ < until && !::testing::Test::HasFailure()) {
      std::vector<Planned> batch;
      Trouble t = Trouble::kNone;
      int roll = static_cast<int>(rng_() % 1000);
      if (roll < 4)
        t = Trouble::kNoAnswer;
      else if (roll < 60)
        t = Trouble::kError;
      else if (roll < 120)
        t = Trouble::kBusyCard;
      else if (roll < 180)
        t = Trouble::kBusySim;
      else if (roll < 260)
        t = Trouble::kGarbage;
      else if (roll < 340)
        t = Trouble::kSplit;
      else if (roll < 420)
        t = Trouble::kUnsolicited;
      else if (roll < 450)
        t = Trouble::kHeldUnsolicited;
      else if (roll < 480)
        t = Trouble::kMacroNoOperator;
      else if (roll < 510)
        t = Trouble::kEcho;
      // An unanswered command goes alone, so no other command's time-out is run out with it.
      int size = t == Trouble::kNoAnswer ? 1 : 1 + static_cast<int>(rng_() % 6);
      size = std::min(size, until - done_);
      for (int i = 0; i < size; ++i) {
        Planned p{kKinds[rng_() % std::size(kKinds)]};
        if (i == 0) {
          p.trouble = t;
          while (t == Trouble::kGarbage && p.kind.plainAnswer) p.kind = kKinds[rng_() % std::size(kKinds)];
          if (t == Trouble::kMacroNoOperator) p.kind = kMacro;
        }
        batch.push_back(p);
      }
      RunBatch(batch, until);
      if (++batches_ % 200 == 0) {  // the card's logs of what it was sent
        card_->ClearReceived();
        card_->ClearIoctlLog();
      }
    }
  }

  // The command in flight when the card is pulled ends as a time-out, the card's removal is
  // reported once, and every later command is answered unwritten; then the DAL is closed,
  // cannot be opened while the card is out, and opens again once it is back.
  void PullAndReplug(int threadsClosed) {
    card_->ClearReceived();
    card_->InjectFault(sim::kAnyLine, sim::Fault::NoAnswer().Times(1));
    DalCmdRecord nop = e2e::Command(DAL_CMD_NOP);
    ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
    ASSERT_TRUE(card_->WaitReceived(kCtrl, "AT\r\n"));
    card_->Pull();
    // The read thread reports the removal and the write thread the time-out, in either order.
    std::vector<Got> recs = e2e::TakeFinals(1);
    auto ejected = [&] {
      return std::count_if(recs.begin(), recs.end(),
                           [](const Got& g) { return g.kind == DAL_KIND_EVENT && g.id == DAL_EVT_CARD_EJECT; });
    };
    for (int i = 0; i < 500 && ejected() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      e2e::TakeQueued(&recs);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    e2e::TakeQueued(&recs);
    int ejects = 0, timeouts = 0;
    for (const Got& g : recs) {
      if (g.kind == DAL_KIND_EVENT && g.id == DAL_EVT_CARD_EJECT)
        ++ejects;
      else if (g.kind == DAL_KIND_RESPONSE && g.id == DAL_RSP_CMD_TIMEOUT && g.w0 == DAL_CMD_NOP)
        ++timeouts;
      else
        ADD_FAILURE() << "unexpected record after the pull: " << g;
    }
    EXPECT_EQ(ejects, 1);
    EXPECT_EQ(timeouts, 1);

    DalCmdRecord csq = e2e::Command(DAL_CMD_GET_SIGNAL_STRENGTH);
    ASSERT_EQ(dalSendCmd(&csq), DAL_OK);
    recs = e2e::TakeFinals(1);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].id, DAL_RSP_CMD_TIMEOUT);
    EXPECT_EQ(recs[0].w0, DAL_CMD_GET_SIGNAL_STRENGTH);
    EXPECT_EQ(card_->Received(kCtrl), "AT\r\n");  // nothing was written after the pull

    ASSERT_EQ(dalClose(), DAL_OK);
    EXPECT_EQ(e2e::ThreadCountSettled(threadsClosed), threadsClosed);
    EXPECT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_ERR_OPEN_FAILED);  // the card is out
    EXPECT_EQ(e2e::ThreadCountSettled(threadsClosed), threadsClosed);
    card_->Plug();
    ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK);
  }

  platform::ScopedManualClock clock_;
  e2e::ClockDriver driver_{clock_.get()};
  sim::ScopedCard card_;
  std::mt19937 rng_{20261218};
  int done_ = 0;
  int batches_ = 0;
  int timeouts_ = 0;
  int straySent_ = 0;
  int strayGot_ = 0;
};

TEST_F(DalSoak, MixedCommandsWithRandomFaultsAndOneReplug) {
  const int blocksBefore = dalLiveBlocks();
  const int threadsClosed = e2e::ThreadCount();
  e2e::Counters& count = e2e::Count();
  const uint64_t postedBefore = count.posted, takenBefore = count.taken, freedBefore = count.freed;
  auto start = std::chrono::steady_clock::now();

  ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK);
  EXPECT_EQ(e2e::ThreadCountSettled(threadsClosed + 2), threadsClosed + 2);  // the write thread and the read thread
  RunUntil(kCommands / 2);
  AwaitStrays();
  ASSERT_FALSE(HasFailure());
  PullAndReplug(threadsClosed);
  ASSERT_FALSE(HasFailure());
  RunUntil(kCommands);
  AwaitStrays();
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(straySent_, 0);

  std::vector<Got> rest;
  e2e::TakeQueued(&rest);
  EXPECT_TRUE(rest.empty()) << rest.size() << " records came after the last final, first " << rest[0];
  ASSERT_EQ(dalClose(), DAL_OK);
  EXPECT_EQ(e2e::ThreadCountSettled(threadsClosed), threadsClosed);

  // Every record the DAL queued was taken and freed; none was left for the close to free.
  EXPECT_EQ(count.posted - postedBefore, count.taken - takenBefore);
  EXPECT_EQ(count.taken - takenBefore, count.freed - freedBefore);
  EXPECT_EQ(done_, kCommands);
  EXPECT_GT(timeouts_, 0);
  EXPECT_GE(driver_.TimeoutsRunOut(), static_cast<uint64_t>(timeouts_));
  // No block of the DAL's allocator (record or command copy) is alive any more.
  EXPECT_EQ(dalLiveBlocks(), blocksBefore);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %d commands in %d batches, %d unanswered, %d stray codes, %.1f s\n", done_, batches_, timeouts_,
              straySent_, secs);
}

}  // namespace

namespace {

// A card that stays busy: the command is written again after each +CME ERROR: 513 until 20 s
// have passed since its first write, and then ends once, with the error.
// The clock time at which the last record was queued (the driver moves the clock on while the
// write thread idles, so the time the client reads it later says nothing).
std::atomic<int64_t> g_lastPostMs{0};
void NotifyWithTime(DalRspEvtRecord* record) {
  g_lastPostMs = platform::GetClock().SteadyMillis();
  e2e::Notify(record);
}

TEST(DalSoakBusyCard, BusyForGoodEndsOnceAfterTheResendWindow) {
  dal_test::UseTestDeviceMap();
  platform::ScopedManualClock clock;
  e2e::ClockDriver driver(clock.get());
  sim::ScopedCard card;
  ASSERT_EQ(dalOpen(NotifyWithTime, kCtrl), DAL_OK);
  card->InjectFault(sim::kAnyLine, sim::Fault::Cme(513).Times(-1));
  const int64_t sentMs = clock->SteadyMillis();
  DalCmdRecord csq = e2e::Command(DAL_CMD_GET_SIGNAL_STRENGTH);
  ASSERT_EQ(dalSendCmd(&csq), DAL_OK);
  std::vector<Got> recs = e2e::TakeFinals(1, 20000);
  // From the command's first write to its final record.
  EXPECT_GE(dalFirstWriteMillis(), sentMs);
  const auto spent = platform::Milliseconds(g_lastPostMs.load() - dalFirstWriteMillis());
  card->ClearFaults();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].id, DAL_RSP_CME_ERROR);
  EXPECT_EQ(recs[0].w0, DAL_CMD_GET_SIGNAL_STRENGTH);
  EXPECT_EQ(recs[0].w1, 513);
  EXPECT_GE(spent, std::chrono::seconds(20));
  EXPECT_LT(spent, std::chrono::seconds(21));

  std::string sent = card->Received(kCtrl);
  size_t writes = 0;
  for (size_t at = sent.find("AT+CSQ\r\n"); at != std::string::npos; at = sent.find("AT+CSQ\r\n", at + 1)) ++writes;
  EXPECT_GT(writes, 20u);
  EXPECT_EQ(sent.size(), writes * std::strlen("AT+CSQ\r\n"));  // nothing but the same line

  // The card recovers: the next command is answered.
  DalCmdRecord nop = e2e::Command(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  recs = e2e::TakeFinals(1, 10000);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].id, DAL_RSP_CMD_COMPLETE);
  EXPECT_EQ(dalClose(), DAL_OK);
}

}  // namespace

namespace {

// Suspend and resume at random points of a batch's way: each command still ends exactly once,
// in order (as a time-out when the suspension caught it), and nothing is answered twice.
TEST(DalSoakSuspend, SuspendAtRandomPointsKeepsOneFinalEach) {
  dal_test::UseTestDeviceMap();
  platform::ScopedManualClock clock;
  e2e::ClockDriver driver(clock.get());
  sim::ScopedCard card;
  ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK);
  driver.AllowTimeoutsWhenIdle(200);
  std::mt19937 rng(7);
#ifdef E2E_TSAN
  constexpr int kRounds = 300;
#else
  constexpr int kRounds = 1000;
#endif
  int timedOut = 0;
  for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
    std::vector<int32_t> ids;
    int n = 1 + static_cast<int>(rng() % 4);
    int suspendAfter = static_cast<int>(rng() % (n + 1));
    for (int i = 0; i < n; ++i) {
      const Kind& k = kKinds[rng() % std::size(kKinds)];
      DalCmdRecord r = Build(k);
      ASSERT_EQ(dalSendCmd(&r), DAL_OK);
      ids.push_back(k.cmd);
      if (i + 1 == suspendAfter) {
        if (rng() % 2) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
        ASSERT_EQ(dalSuspend(), DAL_OK);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300));
        ASSERT_EQ(dalResume(), DAL_OK);
      }
    }
    std::vector<Got> recs = e2e::TakeFinals(n, 10000);
    std::vector<Got> finals;
    for (const Got& g : recs)
      if (e2e::IsFinal(g)) finals.push_back(g);
    ASSERT_EQ(finals.size(), ids.size()) << "round " << round;
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(finals[i].w0, ids[i]) << "round " << round << " command " << i << " " << finals[i];
      EXPECT_TRUE(finals[i].id == DAL_RSP_CMD_COMPLETE || finals[i].id == DAL_RSP_CMD_TIMEOUT)
          << "round " << round << " " << finals[i];
      if (finals[i].id == DAL_RSP_CMD_TIMEOUT) ++timedOut;
    }
  }
  // Nothing more comes: a late answer of a suspended command was not taken for another's.
  DalCmdRecord nop = e2e::Command(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  std::vector<Got> recs = e2e::TakeFinals(1, 10000);
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs.back().id, DAL_RSP_CMD_COMPLETE);
  EXPECT_EQ(recs.back().w0, DAL_CMD_NOP);
  EXPECT_GT(timedOut, 0);
  EXPECT_EQ(dalClose(), DAL_OK);
  std::printf("suspend soak: %d rounds, %d commands caught by a suspension, %d waited out their time-out\n",
              kRounds, timedOut, static_cast<int>(driver.TimeoutsRunOut()));
}

}  // namespace

namespace {

// A suspend's wake-up of the write thread must survive a resume that follows at once
// (dalResume resets "dalCmdRspEvt"): the command in flight ends at the suspension instead of
// waiting out its whole time-out.
TEST(DalSoakSuspend, EventSetWakesItsWaiterEvenWhenAResetFollows) {
  platform::ScopedManualClock clock;
  platform::Event event(/*manualReset=*/false, /*initialState=*/false);
  int lost = 0;
  for (int round = 0; round < 20; ++round) {  // the waiter wins the race now and then
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.Wait(60000) == platform::WaitResult::Signaled ? 1 : 0; });
    ASSERT_TRUE(clock->WaitForWaiters(1));
    event.Set();
    event.Reset();
    for (int i = 0; i < 20 && result < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (result < 0) clock->Advance(std::chrono::seconds(61));  // let the lost waiter go
    waiter.join();
    if (result != 1) ++lost;
  }
  EXPECT_EQ(lost, 0) << "a Set before a Reset did not release the waiting thread";
}

TEST(DalSoakSuspend, QuickResumeStillEndsTheCommandInFlightAtOnce) {
  dal_test::UseTestDeviceMap();
  platform::ScopedManualClock clock;
  sim::ScopedCard card;
  ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK);
  struct Closer {  // a close wakes a write thread that still waits
    ~Closer() {
      dalClose();
      std::vector<Got> rest;
      e2e::TakeQueued(&rest);
    }
  } closer;
  card->InjectFault(sim::kAnyLine, sim::Fault::NoAnswer().Times(1));
  DalCmdRecord nop = e2e::Command(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card->WaitReceived(kCtrl, "AT\r\n"));
  ASSERT_TRUE(clock->WaitForWaiters(1));  // the write thread waits for the answer
  ASSERT_EQ(dalSuspend(), DAL_OK);
  ASSERT_EQ(dalResume(), DAL_OK);
  std::vector<Got> recs = e2e::TakeFinals(1, 2000);  // the clock stands still
  EXPECT_EQ(recs.size(), 1u) << "the command in flight did not end at the suspension";
  if (!recs.empty()) {
    EXPECT_EQ(recs[0].id, DAL_RSP_CMD_TIMEOUT);
  }
}

}  // namespace

namespace {

// Open and close again and again while the DAL holds everything it can hold at a close:
// commands still queued, a command in flight with part of its answer parsed, an event waiting
// for its continuation line, records nobody took. No thread and no record outlives a close.
TEST(DalSoakCycles, CloseInTheMiddleOfEverythingLeavesNothingBehind) {
  dal_test::UseTestDeviceMap();
  platform::ScopedManualClock clock;
  e2e::ClockDriver driver(clock.get());
  sim::ScopedCard card;
  const int blocksBefore = dalLiveBlocks();
  const int threadsClosed = e2e::ThreadCount();
#ifdef E2E_TSAN
  constexpr int kCycles = 20;
#else
  constexpr int kCycles = 40;
#endif
  for (int cycle = 0; cycle < kCycles && !::testing::Test::HasFailure(); ++cycle) {
    card->ClearReceived();
    ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK) << "cycle " << cycle;
    // A direct SMS whose PDU line never comes: held for its continuation.
    card->SendUnsolicited("+CMT: ,36");
    // The macro's "+CFUN?" part is answered, its "+CSQ" part never: a pending response.
    card->InjectFault("+CSQ", sim::Fault::NoAnswer().Times(1));
    DalCmdRecord macro = e2e::Command(DAL_CMD_GET_STATUS_MACRO);
    DalCmdRecord nop = e2e::Command(DAL_CMD_NOP);
    ASSERT_EQ(dalSendCmd(&nop), DAL_OK);  // answered: its record is left untaken
    ASSERT_EQ(dalSendCmd(&macro), DAL_OK);
    ASSERT_EQ(dalSendCmd(&nop), DAL_OK);  // still queued at the close
    ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
    ASSERT_TRUE(card->WaitReceived(kCtrl, "AT+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?\r\n")) << "cycle " << cycle;
    if (cycle % 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the answer read, or not yet
    ASSERT_EQ(dalClose(), DAL_OK);
    EXPECT_EQ(e2e::ThreadCountSettled(threadsClosed), threadsClosed) << "cycle " << cycle;
    EXPECT_EQ(dalLiveBlocks(), blocksBefore) << "cycle " << cycle;
    card->ClearFaults();
  }
}

}  // namespace
