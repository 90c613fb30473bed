// The link interface served over the real DAL on the simulated card, for the tests of the
// items that the data manager keeps: commands go out through dalSendCmd, and the test's
// thread (standing in for the GUI thread) takes the records and dispatches them as the
// modem link does: the response hook first; an operator answer that the hook leaves is
// copied whole into the network info item and marks it valid; any other record left is
// freed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/dal_link.h"
#include "document/network_info.h"
#include "tests/dal/e2e_client.h"

namespace doctest {

class DalCardLink final : public CDalLink {
 public:
  explicit DalCardLink(CDalData* networkInfo) : networkInfo_(networkInfo) {}
  ~DalCardLink() override { dalClose(); }

  int Open(const char* device = "qorww_CTRL0") { return dalOpen(e2e::Notify, device); }

  int SendCommand(int32_t cmdId, const void* params, uint32_t size) override {
    DalCmdRecord rec{};
    rec.classWord = 0;
    rec.cmdId = cmdId;
    if (params && size) std::memcpy(rec.args, params, std::min<size_t>(size, sizeof rec.args));
    ++sends_;
    return dalSendCmd(&rec);
  }
  void SetResponseHook(ResponseHook hook) override { hook_ = hook; }

  // The next record off the DAL's queue, not yet dispatched (bounded real-time wait); null
  // when none came.
  DalRspEvtRecord* Next(int timeoutMs = 10000) {
    e2e::Counters& c = e2e::Count();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      uint64_t posted = c.posted.load();
      if (DalRspEvtRecord* r = dalGetRspEvt()) return r;
      if (std::chrono::steady_clock::now() >= end) return nullptr;
      std::unique_lock<std::mutex> g(c.m);
      c.cv.wait_for(g, std::chrono::milliseconds(20), [&] { return c.posted.load() != posted; });
    }
  }
  void Dispatch(DalRspEvtRecord* r) {
    if (hook_ && hook_(r)) return;
    if (r->kind == DAL_KIND_RESPONSE && r->id == DAL_RSP_CUR_REG_NET_OP && networkInfo_) {
      std::memcpy(networkInfo_->response.Data(), r->payload,
                  std::min<size_t>(networkInfo_->response.Size(), sizeof(DalOperatorPart)));
      networkInfo_->getState = DALDATA_VALID;
    }
    unclaimed_.push_back(r->id);
    dalFreeRspEvt(r);
  }
  // Dispatches records until the data manager has nothing in flight (or the wait ends).
  bool PumpUntilIdle(int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (CDalDataMgr::IsBusy()) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      if (DalRspEvtRecord* r = Next(left)) Dispatch(r);
    }
    return true;
  }

  int Sends() const { return sends_; }
  const std::vector<int32_t>& Unclaimed() const { return unclaimed_; }

 private:
  CDalData* networkInfo_;
  ResponseHook hook_ = nullptr;
  int sends_ = 0;
  std::vector<int32_t> unclaimed_;
};

}  // namespace doctest
