// Shared pieces of the read thread's tests: whole record copies and a bounded wait for them.
#pragma once

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dal/dal.h"
#include "dal/dal_payloads.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"

namespace reader_test {

struct Record {
  std::shared_ptr<DalRspEvtRecord> rec;
  int32_t kind() const { return rec->kind; }
  int32_t id() const { return rec->id; }
  int32_t word(int i) const {
    int32_t w;
    std::memcpy(&w, rec->payload + 4 * i, 4);
    return w;
  }
  template <class T>
  const T& As() const {
    return *DalPayload<T>(rec.get());
  }
  bool Is(int32_t k, int32_t i) const { return kind() == k && id() == i; }
};

inline Record CopyOf(const DalRspEvtRecord* r) {
  auto copy = std::make_shared<DalRspEvtRecord>();
  std::memcpy(copy.get(), r, sizeof *r);
  return Record{copy};
}

// Takes records until `n` have come (real-time bound).
inline std::vector<Record> TakeRecords(size_t n, int timeoutMs = 5000) {
  std::vector<Record> out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < n && std::chrono::steady_clock::now() < end) {
    if (DalRspEvtRecord* r = dalGetRspEvt()) {
      out.push_back(CopyOf(r));
      dalFreeRspEvt(r);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return out;
}

// Takes records until one of kind/id has come; returns everything taken, that one last.
inline std::vector<Record> TakeUntil(int32_t kind, int32_t id, int timeoutMs = 5000) {
  std::vector<Record> out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (DalRspEvtRecord* r = dalGetRspEvt()) {
      out.push_back(CopyOf(r));
      dalFreeRspEvt(r);
      if (out.back().Is(kind, id)) return out;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return out;
}

inline std::vector<Record> TakeQueued() {
  std::vector<Record> out;
  while (DalRspEvtRecord* r = dalGetRspEvt()) {
    out.push_back(CopyOf(r));
    dalFreeRspEvt(r);
  }
  return out;
}

inline std::string Describe(const std::vector<Record>& rs) {
  std::string s;
  for (const Record& r : rs)
    s += std::string(r.kind() ? "evt " : "rsp ") + std::to_string(r.id()) + "(" + std::to_string(r.word(0)) + "," +
         std::to_string(r.word(1)) + ") ";
  return s;
}

inline bool IsFinal(const Record& r) {
  return r.kind() == DAL_KIND_RESPONSE && r.id() >= DAL_RSP_AT_PARSER_ERROR && r.id() <= DAL_RSP_CMD_TIMEOUT;
}

// The DAL opened on the simulated card's control interface (registered on the network), on
// the manual clock; closed again, with whatever is still queued taken, after the test.
class OnCardTest : public ::testing::Test {
 protected:
  static constexpr const char* kCtrl = "qorww_CTRL0";

  void SetUp() override {
    dal_test::UseTestDeviceMap();
    ASSERT_EQ(dalOpen(dal_test::CountingNotify, kCtrl), DAL_OK);
    card_->SetRegistration(1, 1);
  }
  void TearDown() override {
    dalClose();
    TakeQueued();
  }

  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
};

}  // namespace reader_test
