// The SIM toolkit engine on the simulated card through the real DAL: the document's link,
// whose dispatch a test runs on its own thread as the modem link's does (the toolkit hook
// first, then the data manager's response hook), and the document's parts with the real
// engine and that link.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "dal/dal.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_parts.h"
#include "document/stk_engine.h"
#include "tests/document/dal_card_link.h"
#include "tests/document/fake_gui_doc_parts.h"

namespace stktest {

using doctest::DalCardLink;
using doctest::FakeGuiDocMaker;

inline constexpr const char* kCtrl = "qorww_CTRL0";

inline bool IsToolkitEvent(const DalRspEvtRecord* r) {
  return r->kind == DAL_KIND_EVENT && r->id >= DAL_EVT_STK_DISP_TEXT && r->id <= DAL_EVT_STK_MENU_RESET;
}

// The document's link over the real DAL on the simulated card; the test's thread takes the
// records and dispatches them as the modem link does (toolkit hook, then response hook).
class StkCardLink final : public CGuiDocLink {
 public:
  int OpenCard() { return dal_.Open(kCtrl); }
  int SendCommand(int32_t cmdId, const void* params, uint32_t size) override {
    return dal_.SendCommand(cmdId, params, size);
  }
  void SetResponseHook(ResponseHook hook) override { dal_.SetResponseHook(hook); }
  void SetStkHook(ResponseHook hook) override { stkHook_ = hook; }
  void PumpEvents() override {}
  void ReportConnectionStatus(int) override {}
  int RequestSimInfo() override { return 1; }

  void Dispatch(DalRspEvtRecord* r) {
    if (IsToolkitEvent(r) && stkHook_ && stkHook_(r)) {
      ++toolkitEvents;
      return;
    }
    dal_.Dispatch(r);
  }
  // Dispatches records until `done` holds and nothing is in flight (bounded real time).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (done() && !CDalDataMgr::IsBusy()) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      if (DalRspEvtRecord* r = dal_.Next(static_cast<int>(std::min<long long>(left, 50)))) Dispatch(r);
    }
  }
  int toolkitEvents = 0;  // events the toolkit hook consumed

 private:
  DalCardLink dal_{nullptr};
  ResponseHook stkHook_ = nullptr;
};

// The recording parts, with the card link and the real engine.
class StkMaker final : public CGuiDocMaker {
 public:
  std::unique_ptr<CGuiDocLink> MakeModemLink(CGuiDoc&) override {
    auto p = std::make_unique<StkCardLink>();
    openResult = p->OpenCard();
    link = p.get();
    return p;
  }
  std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc& doc) override { return parts.MakeWireless(doc); }
  CGuiDocStk& SimToolkit() override { return StkEngineAttachment(); }
  std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) override { return parts.MakeSimInbox(doc); }
  std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int kind) override {
    return parts.MakeMailboxFile(path, kind);
  }
  std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc& doc) override { return parts.MakeSimPhoneBook(doc); }
  std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) override {
    return parts.MakePhoneBookFile(path);
  }

  FakeGuiDocMaker parts;
  StkCardLink* link = nullptr;
  int openResult = -1;
};

}  // namespace stktest
