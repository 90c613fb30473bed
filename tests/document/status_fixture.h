// Status answers for the document's network-status tests: a builder of the status data
// record (a registered card on "SimNet" by default), and a pump that answers, through the
// data manager's hook, every command the recording link was given: sets complete, the
// status get answers with the record (or fails as told), the operator and registration
// queries of the network info answer with the network's numeric code and location area.
// And a reader of the event log's new lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_ids.h"
#include "common/event_log.h"
#include "dal/dal_payloads.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_link.h"

namespace doctest {

class StatusBuilder {
 public:
  StatusBuilder() {
    Cfun(1).Rssi(20).Gsm(1).Gprs(1).Lac("1A2B").Operator("SimNet");
    r_.gsmReg.n = 2;
    r_.gprsReg.n = 1;
  }
  StatusBuilder& Cfun(int32_t v) { return r_.functionality = v, *this; }
  StatusBuilder& Rssi(int32_t v) { return r_.quality = v, *this; }
  StatusBuilder& Gsm(int32_t status) { return r_.gsmReg.status = status, *this; }
  StatusBuilder& Gprs(int32_t status) { return r_.gprsReg.status = status, *this; }
  StatusBuilder& Modes(int32_t gsm, int32_t gprs) {
    r_.gsmReg.n = gsm;
    r_.gprsReg.n = gprs;
    return *this;
  }
  StatusBuilder& Lac(const std::string& lac) { return Put(r_.gsmReg.lac, sizeof r_.gsmReg.lac, lac), *this; }
  StatusBuilder& Operator(const std::string& name) { return Put(r_.op.name, sizeof r_.op.name, name), *this; }
  // The whole operator field filled with `c`, no terminator in it.
  StatusBuilder& OperatorFilling(char c) { return std::memset(r_.op.name, c, sizeof r_.op.name), *this; }
  StatusBuilder& CardState(int32_t v) { return r_.cardStatus = v, *this; }
  const DalStatusMacroRecord& Record() const { return r_; }

 private:
  static void Put(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
  }
  DalStatusMacroRecord r_{};
};

// Answers the recording link's commands in the order they were sent, until nothing more
// goes out. `statusFailure` (a CME code, or kDalStatusFailed for a time-out) makes the
// status get fail instead.
class StatusPump {
 public:
  explicit StatusPump(FakeGuiDocMaker& maker) : maker_(maker) {}

  std::string mccMnc = "26201";
  std::string lac = "1A2B";

  void Run(const DalStatusMacroRecord& status, std::optional<int32_t> statusFailure = std::nullopt) {
    FakeDocLink& link = *maker_.link;
    for (int guard = 0; done_ < link.sent.size() && guard < 100; ++guard) {
      const int32_t cmd = link.sent[done_++];
      if (cmd == DAL_CMD_GET_STATUS_MACRO) {
        if (!statusFailure) {
          Data(DAL_RSP_STATUS_MACRO, &status, sizeof status);
          Final(DAL_RSP_CMD_COMPLETE, cmd);
        } else if (*statusFailure == kDalStatusFailed) {
          Final(DAL_RSP_CMD_TIMEOUT, cmd);
        } else {
          Final(DAL_RSP_CME_ERROR, cmd, *statusFailure);
        }
      } else if (cmd == DAL_CMD_GET_CUR_REG_NET_OP) {
        DalOperatorPart op{};
        op.format = 2;
        std::strncpy(op.name, mccMnc.c_str(), sizeof op.name - 1);
        Data(DAL_RSP_CUR_REG_NET_OP, &op, sizeof op);
        Final(DAL_RSP_CMD_COMPLETE, cmd);
      } else if (cmd == DAL_CMD_GET_GSM_REG_STATUS) {
        DalRegPart reg{};
        reg.n = 2;
        reg.status = status.gsmReg.status;
        std::strncpy(reg.lac, lac.c_str(), sizeof reg.lac - 1);
        Data(DAL_RSP_GSM_REG_STATUS, &reg, sizeof reg);
        Final(DAL_RSP_CMD_COMPLETE, cmd);
      } else {
        Final(DAL_RSP_CMD_COMPLETE, cmd);
      }
    }
  }
  // Commands answered so far are not answered again; those sent later are.
  void Skip() { done_ = maker_.link->sent.size(); }

 private:
  void Deliver(DalRspEvtRecord* r) {
    if (!maker_.link->hook || !maker_.link->hook(r)) dalFreeRspEvt(r);
  }
  void Data(int32_t rsp, const void* payload, size_t size) {
    DalRspEvtRecord* r = dalAllocRspEvt(DAL_KIND_RESPONSE, rsp);
    std::memcpy(r->payload, payload, size);
    Deliver(r);
  }
  void Final(int32_t id, int32_t cmd, int32_t code = 0) { Deliver(FakeLink::Record(DAL_KIND_RESPONSE, id, {cmd, code})); }

  FakeGuiDocMaker& maker_;
  size_t done_ = 0;
};

// The event log's lines past the first *seen (without their time stamps); *seen moves on.
inline std::vector<std::string> EventLogLinesSince(const CEventLog& log, size_t* seen) {
  std::ifstream in(log.Path(), std::ios::binary);
  std::vector<std::string> fresh;
  size_t n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (n < *seen) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t at = line.find(" - ");
    fresh.push_back(at == std::string::npos ? line : line.substr(at + 3));
  }
  *seen = n;
  return fresh;
}

}  // namespace doctest
