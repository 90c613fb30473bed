// The modem link's connect on the simulated card through the real DAL and dial-up layer:
// the Connect prompt with the typed password kept out of the store, the dial held back for
// the set-up command's completion and for the GPRS attach, and a GPRS connect followed to
// the connected state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dal/dal_ids.h"
#include "dun/dun_status.h"
#include "dun/registry_store.h"
#include "platform/trace.h"
#include "sim/net_adapter.h"
#include "tests/document/connect_bench.h"
#include "tests/document/fake_link.h"

using namespace linktest;

namespace {

DalRspEvtRecord* Rsp(int32_t id, std::initializer_list<int32_t> words) {
  return doctest::FakeLink::Record(DAL_KIND_RESPONSE, id, words);
}
DalRspEvtRecord* Evt(int32_t id, std::initializer_list<int32_t> words) {
  return doctest::FakeLink::Record(DAL_KIND_EVENT, id, words);
}

class ModemLinkConnect : public ConnectBench {
 protected:
  void StoreWeb(uint32_t savePassword, const char* user = "old") {
    StoreGprs("Web", [&](DunConnectionProfile& p) {
      DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "internet");
      DunSetProfileText(p.userName, sizeof p.userName, user);
      p.savePassword = savePassword;
    });
  }
  void Answer(const char* user, const char* password) {
    doc_->connectAnswer.ok = true;
    doc_->connectAnswer.userName = user;
    doc_->connectAnswer.password = CSecretText(password);
  }
  // Whether the connection's key in the user hive holds a `Password` value.
  static bool HivePasswordStored(const std::string& name) {
    platform::HKEY key = nullptr;
    const std::string path = std::string(duntest::kProgramKey) + "\\" + dunreg::kNetworking + "\\" +
                             dunreg::kGprsConnections + "\\" + name;
    EXPECT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), platform::KEY_READ, &key),
              platform::ERROR_SUCCESS);
    if (!key) return false;
    uint8_t data[64];
    platform::DWORD size = sizeof data;
    const platform::LONG rc = platform::RegQueryValueEx(key, "Password", nullptr, data, &size);
    platform::RegCloseKey(key);
    return rc != platform::ERROR_FILE_NOT_FOUND;
  }
  std::vector<int32_t> Statuses() const { return doc_->connectionStatus; }
};

TEST_F(ModemLinkConnect, TypedPasswordIsDialledButNeverStored) {
  StoreWeb(0);
  Answer("bob", "Typed-pw-91");
  platform::TraceCapture trace;

  ASSERT_EQ(link_->Connect("Web", true), 0);
  EXPECT_EQ(doc_->prompts, (std::vector<std::vector<std::string>>{{"Web", "old"}}));
  DunConnectionProfile stored;
  ASSERT_EQ(DunGetConnection("Web", &stored), 0);
  EXPECT_STREQ(stored.userName, "bob");
  EXPECT_STREQ(stored.password, "");
  EXPECT_EQ(stored.savePassword, 0u);
  EXPECT_FALSE(HivePasswordStored("Web"));

  ASSERT_TRUE(PumpUntilDialled(1));
  EXPECT_EQ(BlockUser(ConnectBlocks()[0]), "bob");
  EXPECT_EQ(BlockPassword(ConnectBlocks()[0]), "Typed-pw-91");

  // A reconnect of the same connection asks nothing and dials the typed password again.
  ASSERT_TRUE(HangUp());
  ASSERT_EQ(link_->Connect("Web", false), 0);
  ASSERT_TRUE(PumpUntilDialled(2));
  EXPECT_EQ(doc_->prompts.size(), 1u);
  EXPECT_EQ(BlockPassword(ConnectBlocks()[1]), "Typed-pw-91");

  // A password typed for another connection replaces it: the first one dials its stored
  // (empty) password from then on.
  StoreGprs("Other", [](DunConnectionProfile& p) { p.savePassword = 0; });
  Answer("amy", "Other-pw-2");
  ASSERT_TRUE(HangUp());
  ASSERT_EQ(link_->Connect("Other", true), 0);
  ASSERT_TRUE(PumpUntilDialled(3));
  EXPECT_EQ(BlockUser(ConnectBlocks()[2]), "amy");
  EXPECT_EQ(BlockPassword(ConnectBlocks()[2]), "Other-pw-2");
  ASSERT_TRUE(HangUp());
  ASSERT_EQ(link_->Connect("Web", false), 0);
  ASSERT_TRUE(PumpUntilDialled(4));
  EXPECT_EQ(BlockUser(ConnectBlocks()[3]), "bob");
  EXPECT_EQ(BlockPassword(ConnectBlocks()[3]), "");

  EXPECT_FALSE(HivePasswordStored("Other"));
  EXPECT_FALSE(trace.Contains("Typed-pw-91"));
  EXPECT_FALSE(trace.Contains("Other-pw-2"));
}

// A profile that saves its password was set so after the prompt: its stored password is
// dialled, not the one typed earlier.
TEST_F(ModemLinkConnect, ASavedPasswordWinsOverOneTypedEarlier) {
  StoreWeb(0);
  Answer("bob", "Typed-pw-91");
  ASSERT_EQ(link_->Connect("Web", true), 0);
  ASSERT_TRUE(PumpUntilDialled(1));
  StoreGprs("Web", [](DunConnectionProfile& p) {
    DunSetProfileText(p.userName, sizeof p.userName, "bob");
    DunSetProfileText(p.password, sizeof p.password, "Saved-pw-3");
    p.savePassword = 1;
  });
  ASSERT_TRUE(HangUp());
  ASSERT_EQ(link_->Connect("Web", false), 0);
  ASSERT_TRUE(PumpUntilDialled(2));
  EXPECT_EQ(BlockPassword(ConnectBlocks()[1]), "Saved-pw-3");
}

TEST_F(ModemLinkConnect, CancelledPromptChangesNothing) {
  StoreWeb(0);
  DunConnectionProfile before;
  ASSERT_EQ(DunGetConnection("Web", &before), 0);
  doc_->attachGprsOnConnect = true;
  card_->ClearReceived();

  EXPECT_EQ(link_->Connect("Web", true), 10);
  DunConnectionProfile after;
  ASSERT_EQ(DunGetConnection("Web", &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_FALSE(link_->IsAutoConnectPending());
  EXPECT_TRUE(Statuses().empty());
  EXPECT_EQ(doc_->statisticsResets, 0);
  EXPECT_EQ(card_->Received("qorww_CTRL0"), "") << "no attach, no set-up";

  // A missing connection is the store's answer, before any prompt.
  EXPECT_EQ(link_->Connect("Missing", true), 4);
  EXPECT_EQ(doc_->prompts.size(), 1u);
}

TEST_F(ModemLinkConnect, DialWaitsForTheSetUpCommandsCompletion) {
  StoreWeb(1);
  ASSERT_EQ(link_->Connect("Web", true), 0);
  EXPECT_TRUE(doc_->prompts.empty()) << "the password is saved";
  EXPECT_TRUE(link_->IsAutoConnectPending());
  EXPECT_EQ(link_->ConnectionName(), "Web");
  EXPECT_EQ(doc_->statisticsResets, 1);
  // Another command's completion does not release the dial.
  link_->dalEventCallback(Rsp(DAL_RSP_CMD_COMPLETE, {DAL_CMD_SET_QOS_REQ_PROFILE}));
  EXPECT_EQ(Statuses(), std::vector<int32_t>{DUN_STATUS_PORT_OPENED});
  EXPECT_TRUE(link_->IsAutoConnectPending());

  // The minimum QoS set is the last of the set-up: its completion starts the dial.
  ASSERT_TRUE(PumpUntilDialled(1));
  EXPECT_FALSE(link_->IsAutoConnectPending());
  const std::vector<int32_t> got = Statuses();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[1], DUN_STATUS_PORT_OPENED) << "status 0 again before the dial, then the connection's own";
  const std::string sent = card_->Received("qorww_CTRL0");
  EXPECT_NE(sent.find("AT+CGQMIN="), std::string::npos) << sent;
}

TEST_F(ModemLinkConnect, AttachOnConnectDialsOnlyOnceGprsIsRegistered) {
  StoreWeb(1);
  doc_->attachGprsOnConnect = true;
  struct Case {
    const char* what;
    std::vector<int32_t> registrations;  // at the connect, then as events
    bool dials;
    std::vector<int32_t> statuses;
  } cases[] = {
      {"home after searching", {0, 2, 1}, true, {0, 32, 0}},
      {"roaming", {0, 5}, true, {0, 32, 0}},
      {"denied", {0, 2, 3}, false, {0, 32, 30}},
      {"registered already: dials at the set-up's completion", {1}, true, {0, 0}},
  };
  size_t dials = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_->connectionStatus.clear();
    doc_->gprsRegistrations = {c.registrations[0]};
    card_->ClearReceived();
    ASSERT_EQ(link_->Connect("Web", false), 0);
    ASSERT_TRUE(PumpUntil([&] { return card_->Received("qorww_CTRL0").find("AT+CGQMIN=") != std::string::npos; }));
    EXPECT_EQ(card_->Received("qorww_CTRL0").rfind("AT+CGATT=1\r\n", 0), 0u) << "the attach goes first";
    for (size_t i = 1; i < c.registrations.size(); ++i) {
      ASSERT_TRUE(PumpUntil([&] { return !Statuses().empty() && Statuses().back() == DUN_STATUS_WAITING_FOR_GPRS; }));
      EXPECT_EQ(ConnectBlocks().size(), dials);
      link_->dalEventCallback(Evt(DAL_EVT_GPRS_REG_STATUS, {c.registrations[i]}));
    }
    if (c.dials) {
      ASSERT_TRUE(PumpUntilDialled(++dials));
      EXPECT_FALSE(link_->IsAutoConnectPending());
      ASSERT_TRUE(HangUp());
      // The connection's own statuses follow the dial's.
      std::vector<int32_t> got = Statuses();
      got.resize(std::min(got.size(), c.statuses.size()));
      EXPECT_EQ(got, c.statuses);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !link_->IsAutoConnectPending(); }));
      EXPECT_EQ(Statuses(), c.statuses);
    }
  }
  EXPECT_EQ(ConnectBlocks().size(), dials);
}

TEST_F(ModemLinkConnect, HeldDialGivesUpWhenTheConnectionStateMovesOn) {
  StoreWeb(1);
  // The connection state left Initializing (a hang-up, a failure): no dial.
  ASSERT_EQ(link_->Connect("Web", false), 0);
  doc_->connectionState = 0;
  ASSERT_TRUE(PumpUntil([&] { return !link_->IsAutoConnectPending(); }));
  EXPECT_EQ(Statuses(), std::vector<int32_t>{DUN_STATUS_PORT_OPENED});
  EXPECT_EQ(doc_->connectionStateChanges, 0);

  // A held dial that cannot start runs the document's connection-state handling.
  doc_->connectionState = -1;
  ASSERT_EQ(link_->Connect("Web", false), 0);
  dalClose();  // the DAL refuses the connect now
  link_->dalEventCallback(Rsp(DAL_RSP_CMD_COMPLETE, {DAL_CMD_SET_QOS_MIN_PROFILE}));
  EXPECT_EQ(doc_->connectionStateChanges, 1);
  EXPECT_FALSE(link_->IsAutoConnectPending());
  EXPECT_TRUE(ConnectBlocks().empty());
}

TEST_F(ModemLinkConnect, GprsConnectReachesConnectedWithAnAddress) {
  StoreWeb(1);
  {
    auto lock = card_->Lock();
    card_->State().driver.connectSteps = 2;
    card_->State().driver.statistics = {1234, 5678, 0, 0, 0, 0};
  }
  uint32_t sent = 7, received = 7, duration = 7;
  EXPECT_EQ(link_->GetConnectionStatistics(&sent, &received, &duration), 1) << "no connection yet";
  EXPECT_EQ(sent, 7u);

  ASSERT_EQ(link_->Connect("Web", true), 0);
  auto last = [&](int32_t status) { return !Statuses().empty() && Statuses().back() == status; };
  ASSERT_TRUE(PumpUntil([&] { return last(DUN_STATUS_CONNECTED); }, true)) << testing::PrintToString(Statuses());
  EXPECT_EQ(Statuses().front(), DUN_STATUS_PORT_OPENED);
  {
    auto lock = card_->Lock();
    const sim::NetAdapterState& adapter = sim::NetAdapter(*card_);
    EXPECT_TRUE(adapter.leased);
    EXPECT_EQ(adapter.leaseAddress, (sim::Ipv4Octets{10, 64, 12, 7}));
  }
  EXPECT_EQ(link_->GetRecentConnectionName(), "Web");
  ASSERT_EQ(link_->GetConnectionStatistics(&sent, &received, &duration), 0);
  EXPECT_EQ(sent, 1234u);
  EXPECT_EQ(received, 5678u);

  // The layer is asked again: connected, through the main window.
  doc_->connectionStatus.clear();
  link_->PostConnectionState();
  ASSERT_TRUE(PumpUntil([&] { return last(DUN_STATUS_CONNECTED); }));

  ASSERT_TRUE(HangUp()) << testing::PrintToString(Statuses());
  doc_->connectionStatus.clear();
  link_->PostConnectionState();
  ASSERT_TRUE(PumpUntil([&] { return last(DUN_STATUS_DISCONNECTED); }));
}

}  // namespace
