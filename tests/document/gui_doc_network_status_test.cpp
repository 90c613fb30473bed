// The document's network status: what the status answers give (signal bars, coverage,
// registration), what each answer logs and hands on (event log, network info, operator
// cache, radio state), the periodic refresh with its repairs, and the status line and tray
// icon. Over the recording parts and UI port, the data manager answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_core_internal.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/network_status_peer.h"
#include "tests/document/status_doc_bench.h"
#include "tests/document/status_fixture.h"
#include "tests/platform/temp_folder.h"

using namespace doctest;

namespace {

using Peer = NetworkStatusTestPeer;

// Each test has a document whose status requests are answered by hand: UpdateStatusFromCard asks,
// and pump_->Run delivers the given record or failure. Until then the request is outstanding and a
// further one is not sent. The link's commands, the logs and the posted messages pile up, so the
// helpers either count totals or remember how far they have read.
class NetworkStatus : public StatusDocBench {
 protected:
  void SetUp() override {
    StatusDocBench::SetUp();
    // A fatal failure in the base's SetUp returns only from that function, so it has to be asked
    // for before a document is made on top of it.
    if (HasFatalFailure()) return;
    Make();
  }
  void Make() {
    MakeDocument();
    // With the connection state unknown, a refresh would also ask the link for it and add lines to
    // the log that most tests do not expect.
    Peer::SetConnectionState(*doc_, 0);
  }
  // One status refresh answered with `b` (or failing with `failure`).
  void Refresh(const StatusBuilder& b, std::optional<int32_t> failure = std::nullopt) {
    doc_->UpdateStatusFromCard();
    pump_->Run(b.Record(), failure);
  }
  // Counts over the link's whole list, not since the last call, so tests compare running totals.
  size_t CountSent(int32_t cmd) const {
    return static_cast<size_t>(std::count(maker_.link->sent.begin(), maker_.link->sent.end(), cmd));
  }
  // The document events posted since the last call.
  std::vector<uint32_t> PostedEvents() {
    const std::vector<platform::Message> posted = ui_.Posted();
    std::vector<uint32_t> out;
    for (size_t i = postedSeen_; i < posted.size(); ++i)
      if (posted[i].message == WM_GUIDOC_EVENT) out.push_back(static_cast<uint32_t>(posted[i].wParam));
    // Moves past all the messages, not just the document's events, because the index is into the
    // full list.
    postedSeen_ = posted.size();
    return out;
  }
  bool Logged(const std::string& line) const {
    return std::find(maker_.log.begin(), maker_.log.end(), line) != maker_.log.end();
  }

  size_t postedSeen_ = 0;
};

TEST_F(NetworkStatus, SignalBarsFollowTheRssiBands) {
  EXPECT_EQ(doc_->GetSignalBars(), 0) << "no status data yet";
  // The pairs sit on both edges of each band: 0 to 3 gives no bar, 4 to 9 one, 10 to 14 two, 15 to
  // 18 three, 19 to 23 four and 24 to 31 five. Values above 31 or below 0 give none, among them
  // 99, the usual code for a level that is not known.
  const std::pair<int, int> cases[] = {{0, 0},  {3, 0},  {4, 1},  {9, 1},  {10, 2},  {14, 2},  {15, 3}, {18, 3},
                                       {19, 4}, {23, 4}, {24, 5}, {31, 5}, {32, 0}, {99, 0}, {-1, 0}};
  for (const auto& [rssi, bars] : cases) {
    Refresh(StatusBuilder().Rssi(rssi));
    EXPECT_EQ(doc_->GetSignalBars(), bars) << "RSSI " << rssi;
  }
}

TEST_F(NetworkStatus, CoverageAndRegistrationFromTheStatusData) {
  // Before the first answer the readers give fixed values: coverage 6, and 4 for both
  // registrations.
  EXPECT_EQ(doc_->GetCoverageState(), 6);
  EXPECT_EQ(doc_->GetGsmRegStatus(), 4);
  EXPECT_EQ(doc_->GetGprsRegStatus(), 4);
  EXPECT_EQ(doc_->GetCardConnectState(), 0);
  EXPECT_EQ(doc_->GetCoverageRegStatus(), 0);

  struct Case {
    int32_t gsm, gprs;
    int coverage;
    int32_t regStatus;
    bool gsmRegistered;
  };
  // GPRS is looked at first: registered at home (1) or roaming (5), it gives coverage 0 and its
  // own status, even with GSM at 0. Otherwise GSM decides: 5 with GPRS 2 gives coverage 1 and
  // status 5. With neither registered the status is 0, and GSM 2 gives coverage 3, GSM 3 gives 5,
  // and 0 or 4 give 2.
  const Case cases[] = {
      {1, 1, 0, 1, true}, {5, 5, 0, 5, true},  {1, 0, 1, 1, true},  {5, 2, 1, 5, true},  {2, 0, 3, 0, false},
      {3, 0, 5, 0, false}, {0, 0, 2, 0, false}, {4, 4, 2, 0, false}, {0, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    Refresh(StatusBuilder().Gsm(c.gsm).Gprs(c.gprs).CardState(2));
    EXPECT_EQ(doc_->GetCoverageState(), c.coverage) << c.gsm << "/" << c.gprs;
    EXPECT_EQ(doc_->GetCoverageRegStatus(), c.regStatus) << c.gsm << "/" << c.gprs;
    EXPECT_EQ(doc_->IsGsmRegistered(), c.gsmRegistered) << c.gsm;
    EXPECT_EQ(doc_->IsGprsRegistered(), c.gprs == 1 || c.gprs == 5) << c.gprs;
    EXPECT_EQ(doc_->GetCardConnectState(), 2);
  }

  // Forced coverage reads as GPRS whatever the card says, with no registration to show.
  options_.GprsForceCoverage = 1;
  // Without the option, 0 and 0 would give coverage 2, as in the table.
  Refresh(StatusBuilder().Gsm(0).Gprs(0));
  EXPECT_EQ(doc_->GetCoverageState(), 0);
  EXPECT_EQ(doc_->GetCoverageRegStatus(), 0);
}

TEST_F(NetworkStatus, EachAnswerLogsWhatChanged) {
  pump_->mccMnc = "";  // no key for the operator cache
  // The copy of the last answer starts out different from any real one, so the first answer logs
  // all four rows. The same answer again logs nothing.
  Refresh(StatusBuilder());
  EXPECT_EQ(PostedEvents(), std::vector<uint32_t>{GUIDOC_EV_OP_STATE_CHANGED}) << "the radio came on";
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Radio State       : 1",
                            "GSM Registration  : Home Network",
                            "GPRS Registration : Home Network",
                            "Network Operator  : SimNet",
                        }));
  Refresh(StatusBuilder());
  EXPECT_TRUE(LogLines().empty()) << "nothing changed";

  // Out-of-range statuses read as roaming; the operator row names the new network.
  Refresh(StatusBuilder().Gsm(7).Gprs(2).Operator("Other Net"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "GSM Registration  : Roaming",
                            "GPRS Registration : Searching",
                            "Network Operator  : Other Net",
                        }));
  EXPECT_EQ(doc_->GetOperatorName(), "Other Net");
  EXPECT_EQ(doc_->NetworkInfo().OperatorName(), "Other Net");
  EXPECT_TRUE(PostedEvents().empty()) << "the radio stayed on";
}

TEST_F(NetworkStatus, FailedStatusGetTakesTheZeroedAnswer) {
  Refresh(StatusBuilder());
  LogLines();
  PostedEvents();
  ui_.calls.clear();

  Refresh(StatusBuilder(), kDalStatusFailed);
  EXPECT_FALSE(CDalDataMgr::IsBusy()) << "the sink ended the list";
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Radio State       : 0",
                            "GSM Registration  : No Service",
                            "GPRS Registration : No Service",
                            "Network Operator  : ",
                        }));
  EXPECT_EQ(doc_->GetSignalBars(), 0);
  // The logged rows come from zeroes, but coverage is 6 and not the 2 that a valid answer with
  // both registrations at 0 gives: after the failure there is no valid status data to read.
  EXPECT_EQ(doc_->GetCoverageState(), 6);
  EXPECT_FALSE(doc_->IsGprsRegistered());
  EXPECT_EQ(doc_->GetRadioState(), 0);
  EXPECT_EQ(PostedEvents(), std::vector<uint32_t>{GUIDOC_EV_OP_STATE_CHANGED});
  EXPECT_TRUE(ui_.Called("UpdateTrayTip 0 0 6 0 0 ")) << "the display follows";
}

TEST_F(NetworkStatus, UnregisteredSimEndsTheAnswer) {
  // Unlike the general failure above, 250 posts its own event and stops there: nothing is logged
  // and no zeroed answer replaces the last copy.
  Refresh(StatusBuilder(), 250);
  EXPECT_EQ(PostedEvents(), std::vector<uint32_t>{GUIDOC_EV_SIM_UNREGISTERED});
  EXPECT_TRUE(LogLines().empty());
  EXPECT_FALSE(doc_->IsGprsRegistered());
  // The answer was not taken: the last copy still differs from everything.
  const uint8_t* last = doc_->LastStatus().Data();
  EXPECT_TRUE(std::all_of(last, last + doc_->LastStatus().Size(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(doc_->GetRadioState(), kRadioOff);
}

TEST_F(NetworkStatus, OperatorTextIsReadWithinItsField) {
  pump_->mccMnc = "";
  // The name fills its field to the last byte, with no end mark. The card state's four bytes are
  // all 'A' (0x41), so a read that ran on into them would leave a letter other than N in the name.
  Refresh(StatusBuilder().OperatorFilling('N').CardState(0x41414141));
  const std::string name = doc_->GetOperatorName();
  EXPECT_FALSE(name.empty());
  EXPECT_LT(name.size(), sizeof(DalOperatorPart::name));
  EXPECT_EQ(name.find_first_not_of('N'), std::string::npos);

  // A SIM alpha text in UCS-2 is decoded before it is shown and logged.
  LogLines();
  // After the leading 80, which marks UCS-2, come four hex digits for each character: 0053 is S,
  // 0069 is i and 006D is m.
  Refresh(StatusBuilder().Operator("8000530069006D"));
  EXPECT_EQ(doc_->GetOperatorName(), "Sim");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Network Operator  : Sim"});
}

TEST_F(NetworkStatus, OperatorCacheKeepsTheNameOfThisAnswer) {
  doc_->SetImsi("262011234567890");
  Refresh(StatusBuilder());
  EXPECT_EQ(doc_->OperatorNameCache().Lookup(), "SimNet");
  // A later answer replaces the cached name, so the lookup gives the newest one.
  Refresh(StatusBuilder().Operator("SimNet 2"));
  EXPECT_EQ(doc_->OperatorNameCache().Lookup(), "SimNet 2");
}

TEST_F(NetworkStatus, RefreshRunsOnlyWhenReadyAndNeverTwice) {
  Peer::SetState(*doc_, GUIDOC_GETSIMREADY);
  doc_->UpdateStatusFromCard();
  EXPECT_TRUE(maker_.link->sent.empty());

  Peer::SetState(*doc_, GUIDOC_READY);
  doc_->UpdateStatusFromCard();
  doc_->UpdateStatusFromCard();  // the first request is still outstanding
  pump_->Run(StatusBuilder().Record());
  EXPECT_EQ(CountSent(DAL_CMD_GET_STATUS_MACRO), 1u);
}

TEST_F(NetworkStatus, RefreshRetriesTheDialUpLayerAndAsksForAnUnknownConnection) {
  maker_.link->dunInitialised = false;
  maker_.link->recentConnectionName = "Internet";
  Peer::SetConnectionState(*doc_, kConnectionStateUnknown);
  doc_->UpdateStatusFromCard();
  EXPECT_TRUE(Logged("link.InitDun"));
  EXPECT_TRUE(Logged("link.PostConnectionState"));
  EXPECT_EQ(doc_->GetConnectionName(), "Internet");

  maker_.log.clear();
  // The first request has to be answered before the next refresh. While it is outstanding the
  // second call would do nothing, and the two checks for missing lines would pass without testing
  // anything.
  pump_->Run(StatusBuilder().Record());
  Peer::SetConnectionState(*doc_, 0);
  doc_->UpdateStatusFromCard();
  EXPECT_FALSE(Logged("link.InitDun"));
  EXPECT_FALSE(Logged("link.PostConnectionState"));
}

TEST_F(NetworkStatus, RefreshRepairsTheRegistrationReports) {
  // The modes wanted are 2 for GSM and 1 for GPRS, so 0 and 2 are both wrong. The repair comes one
  // refresh later, because the request goes out before its own answer is known. The second answer
  // carries the right modes, so the third refresh sends nothing and the totals stay at 1.
  Refresh(StatusBuilder().Modes(0, 2));
  EXPECT_EQ(CountSent(DAL_CMD_SET_GSM_REG_NOTIFY), 0u) << "nothing is known before the first answer";
  EXPECT_EQ(CountSent(DAL_CMD_SET_GPRS_REG_NOTIFY), 0u);
  Refresh(StatusBuilder());  // sees the modes of the first answer
  EXPECT_EQ(CountSent(DAL_CMD_SET_GSM_REG_NOTIFY), 1u);
  EXPECT_EQ(CountSent(DAL_CMD_SET_GPRS_REG_NOTIFY), 1u);
  Refresh(StatusBuilder());  // the modes wanted
  EXPECT_EQ(CountSent(DAL_CMD_SET_GSM_REG_NOTIFY), 1u);
  EXPECT_EQ(CountSent(DAL_CMD_SET_GPRS_REG_NOTIFY), 1u);
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_GSM_REG_NOTIFY).setParams, 0), 2);
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_GPRS_REG_NOTIFY).setParams, 0), 1);

  // An explicit set sends the command itself, without waiting for a refresh to find a difference.
  doc_->SetGprsRegNotify(2);
  pump_->Run(StatusBuilder().Record());
  EXPECT_EQ(CountSent(DAL_CMD_SET_GPRS_REG_NOTIFY), 2u);
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_GPRS_REG_NOTIFY).setParams, 0), 2);
}

TEST_F(NetworkStatus, CardStaysDetachedWhileNoConnectionIsWanted) {
  for (const bool attachOnConnect : {false, true}) {
    config_.AttachGprsOnConnect = attachOnConnect;
    Make();
    Refresh(StatusBuilder());
    // The first refresh had no status yet. This one knows that the card has GPRS coverage, and
    // detaches it only if the configuration attaches on connect.
    doc_->UpdateStatusFromCard();
    EXPECT_EQ(Logged("link.SetGprsAttach 0"), attachOnConnect);

    // Not while a connection is wanted, nor without GPRS coverage.
    pump_->Run(StatusBuilder().Gprs(0).Record());
    maker_.log.clear();
    doc_->UpdateStatusFromCard();
    // Brings the GPRS coverage back, so that in the next refresh the wanted connection is the only
    // reason left not to detach.
    pump_->Run(StatusBuilder().Record());
    EXPECT_FALSE(Logged("link.SetGprsAttach 0"));
    Peer::SetIntent(*doc_, 1);
    doc_->UpdateStatusFromCard();
    EXPECT_FALSE(Logged("link.SetGprsAttach 0"));
  }
}

TEST_F(NetworkStatus, StatusTextsUseCodePage437UntilTheCharacterSetIsConfirmed) {
  doc_->UpdateStatusFromCard();
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_STATUS_CHARSET).setParams, 0), kCharsetPccp437);
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_NET_CHARSET_1).setParams, 0), kCharsetPccp437);
  pump_->Run(StatusBuilder().Record());

  doc_->QueueSetCharacterSet();
  pump_->Run(StatusBuilder().Record());
  // Queueing the command is not enough: the character set counts as confirmed once the card has
  // answered, and the next refresh then asks for UCS-2.
  ASSERT_TRUE(doc_->IsCharacterSetConfirmed());
  doc_->UpdateStatusFromCard();
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_STATUS_CHARSET).setParams, 0), kCharsetUcs2);
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_NET_CHARSET_1).setParams, 0), kCharsetUcs2);
}

TEST_F(NetworkStatus, RadioSwitchAsksForTheStatusAgain) {
  Refresh(StatusBuilder());
  PostedEvents();
  const size_t asked = CountSent(DAL_CMD_GET_STATUS_MACRO);
  ui_.calls.clear();
  doc_->SetRadio(false);
  EXPECT_TRUE(Logged("link.SetOpState 4"));
  EXPECT_EQ(doc_->GetRadioState(), kRadioOff);
  EXPECT_FALSE(doc_->Item(GUIDOC_ITEM_STATUS).IsValid());
  EXPECT_TRUE(ui_.Called("UpdateTrayTip 0 0 6 0 0 ")) << "no status data until the new answer";
  // The switch has already set the radio state to off, so an answer with 4 is no change and posts
  // no event. The count below shows that the switch asked for this status by itself.
  pump_->Run(StatusBuilder().Cfun(4).Rssi(99).Gsm(0).Gprs(0).Record());
  EXPECT_EQ(CountSent(DAL_CMD_GET_STATUS_MACRO), asked + 1);
  EXPECT_TRUE(PostedEvents().empty()) << "the card agrees with the switch";
}

TEST_F(NetworkStatus, TrayAndViewsFollowTheStatus) {
  maker_.link->recentConnectionName = "Registry Name";
  Peer::SetRecentName(*doc_, "Document Name");
  ui_.hasStatusView = true;
  Refresh(StatusBuilder().Rssi(31).Gsm(5).Gprs(5));
  EXPECT_TRUE(ui_.Called("StatusView.RefreshAll"));
  // The figures are the radio, the signal bars (RSSI 31 gives 5), the coverage, the registration
  // (5, roaming) and the connection state. While that state is 0 the name is the document's recent
  // one, and once connected it is the link's.
  EXPECT_EQ(ui_.calls.back(), "UpdateTrayTip 1 5 0 5 0 Document Name");
  EXPECT_EQ(maker_.log.back(), "wireless.UpdateTrayIcon");

  ui_.calls.clear();
  ui_.statusViewActive = true;
  Peer::SetConnectionState(*doc_, 1);
  doc_->OnConnectionChanged();
  EXPECT_EQ(ui_.calls, (std::vector<std::string>{"StatusView.UpdateCardStatus",
                                                  "UpdateTrayTip 1 5 0 5 1 Registry Name"}));
  EXPECT_EQ(ui_.Posted().back().message, WM_UPDATE_ALL_VIEWS);

  ui_.calls.clear();
  Peer::SetState(*doc_, GUIDOC_SHUTDOWN_DISCONNECT);
  doc_->OnConnectionChanged();
  EXPECT_TRUE(ui_.calls.empty()) << "only in READY";
}

TEST_F(NetworkStatus, StatusMessages) {
  // The status line takes the text up to the first line break, while the last message keeps all of
  // it.
  doc_->SetStatusMessage("First line\nsecond line", false);
  EXPECT_EQ(doc_->GetStatusText(), "First line");
  EXPECT_EQ(doc_->GetLastMessage(), "First line\nsecond line");

  doc_->SetStatusMessage("", false);
  EXPECT_EQ(doc_->GetStatusText(), "");
  EXPECT_EQ(doc_->GetLastMessage(), "First line\nsecond line") << "an empty text keeps the last message";

  // With true the text also goes to a message box, here with the warning icon (48), and the status
  // line stays empty.
  doc_->SetStatusFromResource(32939, true);
  EXPECT_EQ(doc_->GetStatusText(), "");
  EXPECT_EQ(doc_->GetLastMessage(), "Last attempt to enter PIN before requiring PUK.");
  EXPECT_EQ(ui_.calls.back(), "MessageBoxText Last attempt to enter PIN before requiring PUK. |  | 48");

  doc_->SetStatusFromList(32883, 1, false);
  EXPECT_EQ(doc_->GetStatusText(), "Connected to ");
  // An index outside the list, 13 or -1, gives an empty text and not a neighbouring entry.
  doc_->SetStatusFromList(32883, 13, false);
  EXPECT_EQ(doc_->GetStatusText(), "") << "past the list's end";
  doc_->SetStatusFromList(32883, -1, false);
  EXPECT_EQ(doc_->GetStatusText(), "");
}

TEST_F(NetworkStatus, ConnectionListsAndProviderName) {
  maker_.link->gprsNames = {"Internet", "WAP"};
  maker_.link->csdNames = {"Dial-in"};
  // The old entry shows that the list is replaced and not added to. The second call below does the
  // same with the GPRS names.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(doc_->GetGprsConnectionNames(&names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Internet", "WAP"}));
  EXPECT_EQ(doc_->GetCsdConnectionNames(&names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"Dial-in"});
  EXPECT_EQ(doc_->InstallDefaultConnections(), 0);
  EXPECT_TRUE(Logged("link.InstallDefaultConnections"));

  doc_->SetProviderName("My Provider");
  EXPECT_EQ(doc_->GetProviderName(), "My Provider");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Provider Name     : My Provider"});
}

}  // namespace
