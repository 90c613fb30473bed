// Two client threads send while a third drains: every command gets exactly one final record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "dal/dal.h"
#include "platform/clock.h"
#include "tests/dal/pair_card.h"

using namespace dal_test;

namespace {

// Two threads each send 1000 commands while a third takes and frees the records as they come,
// tallying the finals by final id and command id; the map must end as 1000 COMPLETE for each
// command and hold no other key. Only the drain thread touches the map until it is joined, so it
// needs no lock, while the failure count, shared by both senders, is atomic. Nothing here moves
// the manual clock on.
TEST(DalStress, TwoSendersAndADrainingClient) {
  constexpr int kPerThread = 1000;
  platform::ScopedManualClock clock;
  PairCard card;
  card.SetResponder([](const std::string&, const std::string& line) -> std::string {
    if (line == "AT+CFUN?\r\n") return "\r\n+CFUN: 1\r\n\r\nOK\r\n";
    return "\r\nOK\r\n";
  });
  ASSERT_EQ(dalOpen(CountingNotify, "qorww_CTRL0"), DAL_OK);

  std::atomic<int> sendFailures{0};
  auto sender = [&](int32_t id) {
    DalCmdRecord cmd = Cmd(id);
    for (int i = 0; i < kPerThread; ++i)
      if (dalSendCmd(&cmd) != DAL_OK) ++sendFailures;
  };
  std::map<std::pair<int32_t, int32_t>, int> finals;  // (final id, command id) -> count
  int data = 0;
  std::thread drain([&] {
    int got = 0;
    // Real time, since the manual clock stands still; without this bound a missing final would
    // leave the join below waiting for good.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (got < 2 * kPerThread && std::chrono::steady_clock::now() < end) {
      DalRspEvtRecord* r = dalGetRspEvt();
      if (!r) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      Rec c = Copy(r);
      dalFreeRspEvt(r);
      if (c.kind == DAL_KIND_RESPONSE && c.id >= DAL_RSP_AT_PARSER_ERROR && c.id <= DAL_RSP_CMD_TIMEOUT) {
        ++finals[{c.id, c.w0}];
        ++got;
      } else {
        ++data;
      }
    }
  });
  std::thread a(sender, DAL_CMD_NOP);
  std::thread b(sender, DAL_CMD_GET_OP_STATE);
  a.join();
  b.join();
  drain.join();
  EXPECT_EQ(sendFailures.load(), 0);
  using Key = std::pair<int32_t, int32_t>;
  EXPECT_EQ(finals, (std::map<Key, int>{{{DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP}, kPerThread},
                                        {{DAL_RSP_CMD_COMPLETE, DAL_CMD_GET_OP_STATE}, kPerThread}}));
  // Nothing more arrives: no late or doubled final record.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const Rec& r : TakeAll())
    EXPECT_FALSE(r.kind == DAL_KIND_RESPONSE && r.id >= DAL_RSP_AT_PARSER_ERROR && r.id <= DAL_RSP_CMD_TIMEOUT);
  EXPECT_EQ(dalClose(), DAL_OK);
  // "AT" with its CR LF is 4 bytes and "AT+CFUN?" with its own is 10, so 1000 * 14 = 14000; a
  // command written twice would raise the total.
  EXPECT_EQ(card.Received("qorww_CTRL0").size(), kPerThread * (4u + 10u));
}

}  // namespace
