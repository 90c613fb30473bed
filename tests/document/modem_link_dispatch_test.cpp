// The dispatch of DAL records: the hooks' order and ownership, the document calls of the
// response and event tables, card texts bounded by their fields, and every record freed
// exactly once (counted with the DAL's live blocks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc_states.h"
#include "document/modem_link.h"
#include "tests/document/fake_link.h"
#include "tests/document/modem_link_fixture.h"

using namespace linktest;

namespace {

DalRspEvtRecord* Rsp(int32_t id, std::initializer_list<int32_t> words = {}) {
  return doctest::FakeLink::Record(DAL_KIND_RESPONSE, id, words);
}
DalRspEvtRecord* Evt(int32_t id, std::initializer_list<int32_t> words = {}) {
  return doctest::FakeLink::Record(DAL_KIND_EVENT, id, words);
}

// What the hooks saw, and whether they claim (and then free) what they see.
struct Hooks {
  static Hooks& Get() {
    static Hooks h;
    return h;
  }
  std::vector<int32_t> stkSeen, responseSeen;
  bool stkClaims = false, responseClaims = false;
  static bool Stk(DalRspEvtRecord* r) {
    Get().stkSeen.push_back(r->id);
    if (!Get().stkClaims) return false;
    dalFreeRspEvt(r);
    return true;
  }
  // Stands for the data manager's hook: it sees the record first, then the manager decides.
  static bool Response(DalRspEvtRecord* r) {
    Get().responseSeen.push_back(r->id);
    if (Get().responseClaims) {
      dalFreeRspEvt(r);
      return true;
    }
    return CDalDataMgr::OnDalMessage(r);
  }
};

class ModemLinkDispatch : public LinkBench {
 protected:
  void SetUp() override {
    Start();
    Hooks::Get() = Hooks();
    baseline_ = dalLiveBlocks();
  }
  void TearDown() override { EXPECT_EQ(dalLiveBlocks(), baseline_) << "every record freed exactly once"; }
  void Dispatch(DalRspEvtRecord* r) { link_->dalEventCallback(r); }
  int baseline_ = 0;
};

TEST_F(ModemLinkDispatch, ToolkitEventsMeetTheToolkitHookThenTheResponseHook) {
  CDalDataMgr::Init(link_.get());
  link_->SetStkHook(&Hooks::Stk);
  link_->SetResponseHook(&Hooks::Response);

  // Declined by the toolkit hook: the data manager's hook sees it, leaves it, and with no
  // row of its own it is freed.
  Dispatch(Evt(DAL_EVT_STK_SETUP_MENU));
  EXPECT_EQ(Hooks::Get().stkSeen, std::vector<int32_t>{DAL_EVT_STK_SETUP_MENU});
  EXPECT_EQ(Hooks::Get().responseSeen, std::vector<int32_t>{DAL_EVT_STK_SETUP_MENU});
  EXPECT_TRUE(doc_->events.empty());

  // The toolkit range is 18 to 29; the toolkit hook does not see the events around it, nor
  // a response with a toolkit number.
  Dispatch(Evt(DAL_EVT_VOICE_MAIL_INDICATION, {0, 1}));
  Dispatch(Evt(DAL_EVT_FIRMWARE_PROGRESS, {10, 20}));
  Dispatch(Rsp(DAL_EVT_STK_DISP_TEXT));
  EXPECT_EQ(Hooks::Get().stkSeen.size(), 1u);

  // Claimed by the toolkit hook: it owns the record, nothing else sees it.
  Hooks::Get().stkClaims = true;
  Dispatch(Evt(DAL_EVT_STK_DISP_TEXT));
  Dispatch(Evt(DAL_EVT_STK_MENU_RESET));
  EXPECT_EQ(Hooks::Get().stkSeen.size(), 3u);
  EXPECT_EQ(Hooks::Get().responseSeen.size(), 4u);

  // Claimed by the response hook: the document hears nothing.
  Hooks::Get().responseClaims = true;
  Dispatch(Rsp(DAL_RSP_OP_STATE, {1}));
  EXPECT_EQ(doc_->radioState, -1);
  EXPECT_EQ(doc_->events, std::vector<int32_t>{GUIDOC_EV_FW_DOWNLOAD_UPDATE});
  CDalDataMgr::EmptyCommandQueues();
}

TEST_F(ModemLinkDispatch, WithoutADocumentRecordsAreOnlyFreed) {
  link_->SetResponseHook(&Hooks::Response);
  link_->SetDocument(nullptr);
  Dispatch(Rsp(DAL_RSP_OP_STATE, {1}));
  Dispatch(Evt(DAL_EVT_CARD_EJECT));
  Dispatch(Evt(DAL_EVT_STK_SETUP_MENU));
  EXPECT_TRUE(Hooks::Get().responseSeen.empty());
  EXPECT_TRUE(doc_->events.empty());
  EXPECT_EQ(doc_->radioState, -1);
  link_->SetDocument(doc_.get());
}

TEST_F(ModemLinkDispatch, ResponsesAndEventsReachTheDocument) {
  using V = std::vector<int32_t>;
  struct Case {
    DalRspEvtRecord* record;
    V events;
  } cases[] = {
      {Rsp(DAL_RSP_OP_STATE, {4}), {GUIDOC_EV_OP_STATE}},
      {Rsp(DAL_RSP_PHBK_MEM_SELECT, {1, 12, 250}), {GUIDOC_EV_SIM_READY}},
      {Rsp(DAL_RSP_SEND_SMS_MSG, {7}), {}},
      {Rsp(DAL_RSP_VOICE_MAIL_STATUS, {0, 1}), {}},
      {Rsp(DAL_RSP_GPRS_CONNECT, {0}), {}},
      {Rsp(DAL_RSP_GPRS_CONNECT, {1}), {}},
      {Rsp(DAL_RSP_OPEN_PASSTHROUGH, {1, 2}), {GUIDOC_EV_OPEN_PASSTHROUGH_OK}},
      {Rsp(DAL_RSP_OPEN_PASSTHROUGH, {0, 1}), {GUIDOC_EV_OPEN_PASSTHROUGH_FAILED}},
      {Rsp(DAL_RSP_CLOSE_PASSTHROUGH, {1}), {GUIDOC_EV_CLOSE_PASSTHROUGH_OK}},
      {Rsp(DAL_RSP_CLOSE_PASSTHROUGH, {0}), {GUIDOC_EV_CLOSE_PASSTHROUGH_FAILED}},
      {Rsp(DAL_RSP_FIRMWARE_DOWNLOAD, {1}), {GUIDOC_EV_FW_DOWNLOAD_COMPLETE}},
      {Rsp(DAL_RSP_FIRMWARE_DOWNLOAD, {0}), {GUIDOC_EV_FW_DOWNLOAD_FAILED}},
      {Rsp(DAL_RSP_SIGNAL_STRENGTH, {20, 0}), {}},  // no row: freed only
      {Evt(DAL_EVT_GPRS_REG_STATUS, {5}), {}},
      {Evt(DAL_EVT_SMS_MSG_RCV, {1, 9}), {}},
      {Evt(DAL_EVT_SMS_STATUS_REPORT, {3}), {}},
      {Evt(DAL_EVT_CARD_RESET_INITIATED), {GUIDOC_EV_CARD_RESET_DONE}},
      {Evt(DAL_EVT_VOICE_MAIL_INDICATION, {0, 0}), {}},
      {Evt(DAL_EVT_FIRMWARE_PROGRESS, {300, 900}), {GUIDOC_EV_FW_DOWNLOAD_UPDATE}},
      {Evt(DAL_EVT_CARD_EJECT), {GUIDOC_EV_CARD_EJECTED}},
      {Evt(DAL_EVT_GSM_REG_STATUS, {1}), {}},  // no row
  };
  for (Case& c : cases) {
    const int32_t id = c.record->id, kind = c.record->kind;
    doc_->events.clear();
    Dispatch(c.record);
    EXPECT_EQ(doc_->events, c.events) << (kind ? "event " : "response ") << id;
  }
  EXPECT_EQ(doc_->radioState, 4);
  EXPECT_EQ(doc_->phonebook, (V{12, 250}));
  EXPECT_EQ(doc_->sent, (std::vector<V>{{1, -1, 0}}));
  EXPECT_EQ(doc_->connectionStatus, V{11}) << "only a refused GPRS connect reports modem busy";
  EXPECT_EQ(doc_->flashVerdict, 2);
  EXPECT_EQ(doc_->gprsRegistrations, V{5});
  EXPECT_EQ(doc_->smsIndications, V{9});
  EXPECT_EQ(doc_->statusReports, V{3});
  EXPECT_EQ(doc_->voiceMail, 0) << "the indication event came after the status answer";
  EXPECT_EQ(doc_->progress, (V{300, 900}));
}

TEST_F(ModemLinkDispatch, CardTextsAreBoundedByTheirFields) {
  // Texts that fill their whole field, with no terminator, and more bytes behind.
  auto Filled = [](int32_t id, char c) {
    DalRspEvtRecord* r = Rsp(id);
    auto* p = DalPayload<DalTextPayload>(r);
    std::memset(p->text, c, sizeof p->text);
    std::memset(r->payload + sizeof p->text, 'Z', 64);
    return r;
  };
  const size_t room = sizeof(DalTextPayload::text);
  Dispatch(Filled(DAL_RSP_DEV_SER_NUM, 'S'));
  Dispatch(Filled(DAL_RSP_DEV_SW_REV, 'R'));
  Dispatch(Filled(DAL_RSP_DEV_MODEL_ID, 'M'));
  Dispatch(Filled(DAL_RSP_SIM_ISMI, 'I'));
  Dispatch(Filled(DAL_RSP_SIM_ICCID, 'C'));
  EXPECT_EQ(doc_->serial, std::string(room, 'S'));
  EXPECT_EQ(doc_->revision, std::string(room, 'R'));
  EXPECT_EQ(doc_->model, std::string(room, 'M'));
  EXPECT_EQ(doc_->imsi, std::string(room, 'I'));
  EXPECT_EQ(doc_->iccid, std::string(room, 'C'));
  EXPECT_EQ(doc_->simInfoState, 4);
  EXPECT_EQ(doc_->events, std::vector<int32_t>{GUIDOC_EV_GET_FW_VERSION_OK});

  // The provider name: a SIM alpha text decoded, and a plain one taken as it is, cut within
  // its field when it has no terminator; the word after the field is the present flag.
  struct Spn {
    std::string name;  // empty: the field filled to the brim
    int32_t display;
    std::string want;
  } spns[] = {
      {"8000480069", 1, "Hi"},
      {"SimNet", 0, "SimNet"},
      {"", 1, std::string(sizeof(DalSpnPayload::name) - 1, 'P')},
  };
  for (const Spn& s : spns) {
    DalRspEvtRecord* r = Rsp(DAL_RSP_SIM_SRV_PRV_NAME);
    auto* p = DalPayload<DalSpnPayload>(r);
    if (s.name.empty()) std::memset(p->name, 'P', sizeof p->name);
    else std::strcpy(p->name, s.name.c_str());
    p->displayCondition = s.display;
    doc_->providerNamePresent = !s.display;
    Dispatch(r);
    EXPECT_EQ(doc_->providerName, s.want);
    EXPECT_EQ(doc_->providerNamePresent, s.display != 0);
  }

  // The operator answer nobody claimed: copied whole into the network info item, which
  // becomes valid without asking for the numeric code.
  DalRspEvtRecord* op = Rsp(DAL_RSP_CUR_REG_NET_OP, {0, 0});
  std::strcpy(DalPayload<DalOperatorPart>(op)->name, "Netz");
  Dispatch(op);
  EXPECT_EQ(doc_->networkInfo.OperatorText(), "Netz");
  EXPECT_EQ(doc_->networkInfo.getState, DALDATA_VALID);
  EXPECT_EQ(doc_->networkInfo.OperatorName(), "") << "no update was run";

  // Messages and broadcast pages reach the document with terminated texts.
  DalRspEvtRecord* sms = Evt(DAL_EVT_SMS_MSG);
  std::memset(DalPayload<DalSmsRecord>(sms)->text, 'T', sizeof(DalSmsRecord::text));
  Dispatch(sms);
  ASSERT_EQ(doc_->class0Texts.size(), 1u);
  EXPECT_EQ(doc_->class0Texts[0], std::string(sizeof(DalSmsRecord::text) - 1, 'T'));

  DalRspEvtRecord* cb = Evt(DAL_EVT_BCAST_MSG);
  auto* page = DalPayload<DalCellBroadcastPage>(cb);
  *page = DalCellBroadcastPage{3, 0, 0x123, 1, 0, 50, 2, 4, 88, 0, {}};
  std::strcpy(page->text, "Weather");
  Dispatch(cb);
  ASSERT_EQ(doc_->broadcasts.size(), 1u);
  EXPECT_EQ(doc_->broadcasts[0], (std::vector<int32_t>{3, 0x123, 1, 50, 2, 4, 88}));
  EXPECT_EQ(doc_->broadcastTexts[0], "Weather");
}

}  // namespace
