// The GPRS road against the simulated card: the set-up lines the card receives and the
// driver's connect block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dal/dal_gprs_request.h"
#include "dun/registry_store.h"
#include "dun/store_values.h"
#include "platform/trace.h"
#include "tests/dun/layer_fixture.h"

namespace {

using duntest::kCtrl;
using duntest::LayerTest;

void SetIp(uint8_t field[4], uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  field[0] = a;
  field[1] = b;
  field[2] = c;
  field[3] = d;
}

// The 228 bytes the driver expects, laid out by hand.
std::string ExpectedBlock(const char* dial, const char* user, const char* password, uint32_t options, uint32_t ip,
                          uint32_t dns, uint32_t altDns) {
  // The zero fill supplies the terminators and the gaps, because the copies below take only the
  // characters. The dial string starts at 0, the user name at 129 and the password at 169; the
  // four 32-bit values fill the last 16 bytes from 212.
  std::string b(228, '\0');
  std::memcpy(&b[0], dial, std::strlen(dial));
  std::memcpy(&b[129], user, std::strlen(user));
  std::memcpy(&b[169], password, std::strlen(password));
  std::memcpy(&b[212], &options, 4);
  std::memcpy(&b[216], &ip, 4);
  std::memcpy(&b[220], &dns, 4);
  std::memcpy(&b[224], &altDns, 4);
  return b;
}

TEST_F(LayerTest, SetupSendsContextThenRequestedThenMinimumQos) {
  ASSERT_EQ(Init(), DUN_OK);
  StoreGprs("Web", [](DunConnectionProfile& p) {
    DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "internet.example-1");
    p.options = DUN_OPT_STATIC_IP;
    SetIp(p.staticIp, 10, 1, 2, 3);
    p.dataCompression = 1;
    p.headerCompression = 7;  // a flag: any non-zero value is on
    const uint32_t req[] = {1, 2, 3, 4, 5};
    const uint32_t min[] = {0, 1, 2, 3, 9};
    std::memcpy(p.gprs.requestedQos, req, sizeof req);
    std::memcpy(p.gprs.minimumQos, min, sizeof min);
  });

  int32_t cmd = 0;
  // The set-up returns before the card has answered. The command it hands back is the last of the
  // three, so waiting for that one means the earlier lines have gone out too.
  ASSERT_EQ(DunSetup("Web", &cmd), DUN_OK);
  EXPECT_EQ(cmd, DAL_CMD_SET_QOS_MIN_PROFILE);
  std::vector<dal_test::Rec> got = UntilDone(DAL_CMD_SET_QOS_MIN_PROFILE);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), dal_test::Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_SET_QOS_MIN_PROFILE));
  // The lines use context 2. The header compression of 7 goes out as 1, and the QoS values follow
  // the context id in array order without a change.
  EXPECT_EQ(card_->Received(kCtrl),
            "AT+CGDCONT=2,\"IP\",\"internet.example-1\",\"10.1.2.3\",1,1\r\n"
            "AT+CGQREQ=2,1,2,3,4,5\r\n"
            "AT+CGQMIN=2,0,1,2,3,9\r\n");
}

// The index selects the secondary APN and the flag permits it, so three of the four combinations
// must still send the first APN.
TEST_F(LayerTest, SetupDialsTheSecondaryApnOnlyWhenIndexAndFlagAreSet) {
  ASSERT_EQ(Init(), DUN_OK);
  struct Case {
    uint32_t index, useSecondary;
    const char* line;
  } cases[] = {
      {0, 0, "AT+CGDCONT=2,\"IP\",\"first\",\"\",0,0\r\n"},
      {1, 0, "AT+CGDCONT=2,\"IP\",\"first\",\"\",0,0\r\n"},
      {0, 1, "AT+CGDCONT=2,\"IP\",\"first\",\"\",0,0\r\n"},
      {1, 1, "AT+CGDCONT=2,\"IP\",\"second\",\"\",0,0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << "," << c.useSecondary);
    StoreGprs("Apn", [&](DunConnectionProfile& p) {
      DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "first");
      DunSetProfileText(p.gprs.secondaryApn, sizeof p.gprs.secondaryApn, "second");
      p.gprs.apnIndex = c.index;
      p.gprs.useSecondaryApn = c.useSecondary;
    });
    // Without this, the second pass would still find the first pass's lines at the front of the
    // received text.
    card_->ClearReceived();
    int32_t cmd = 0;
    ASSERT_EQ(DunSetup("Apn", &cmd), DUN_OK);
    UntilDone(DAL_CMD_SET_QOS_MIN_PROFILE);
    const std::string received = card_->Received(kCtrl);
    // Cuts the text before the QoS request, which leaves just the context line to compare.
    EXPECT_EQ(received.substr(0, received.find("AT+CGQREQ")), c.line);
  }
}

TEST_F(LayerTest, SetupRefusesAnApnThatIsNotPlainTextBeforeAnyLine) {
  ASSERT_EQ(Init(), DUN_OK);
  // The APN goes between quotes in an AT line. A quote or comma would upset its parameters, and a
  // line end would start a second command on the card. Non-ASCII bytes and blanks are refused as
  // well.
  for (const char* apn : {"in\"ter", "a,b", "web\r\nAT+CFUN=0", "caf\xc3\xa9", "two words"}) {
    SCOPED_TRACE(platform::TraceEscape(apn));
    StoreGprs("Bad", [&](DunConnectionProfile& p) { DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, apn); });
    int32_t cmd = 0;
    EXPECT_EQ(DunSetup("Bad", &cmd), DUN_ERR_DAL);
    // DAL_CMD_COUNT is one past the real commands and says that the set-up failed before any
    // command was tried.
    EXPECT_EQ(cmd, DAL_CMD_COUNT);
  }
  // An empty APN (the network's default) is plain.
  StoreGprs("Empty", [](DunConnectionProfile&) {});
  int32_t cmd = 0;
  ASSERT_EQ(DunSetup("Empty", &cmd), DUN_OK);
  UntilDone(DAL_CMD_SET_QOS_MIN_PROFILE);
  // A search from position 0 backwards is a test for a prefix. The received text is not cleared in
  // this test, so finding this line first also shows that none of the refused APNs sent anything.
  EXPECT_EQ(card_->Received(kCtrl).rfind("AT+CGDCONT=2,\"IP\",\"\",\"\",0,0\r\n", 0), 0u);
}

TEST_F(LayerTest, SetupFailuresNameTheRefusedCommandOrNone) {
  int32_t cmd = 0;
  EXPECT_EQ(DunSetup("Web", &cmd), DUN_ERR_NO_MODEM);
  EXPECT_EQ(cmd, DAL_CMD_COUNT);

  ASSERT_EQ(Init(), DUN_OK);
  // Set back to 0 so that the value checked next must come from this call and not from the one
  // before.
  cmd = 0;
  EXPECT_EQ(DunSetup("Missing", &cmd), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(cmd, DAL_CMD_COUNT);

  StoreGprs("Web", [](DunConnectionProfile&) {});
  dalClose();  // every command is refused now
  EXPECT_EQ(DunSetup("Web", &cmd), DUN_ERR_DAL);
  // The context command is the first of the sequence, so it is the one named when the DAL refuses
  // everything.
  EXPECT_EQ(cmd, DAL_CMD_SET_GPRS_CONTEXT);
  EXPECT_EQ(card_->Received(kCtrl), "");
}

TEST_F(LayerTest, ConnectHandsTheDriverItsBlockWithTheOptionBits) {
  ASSERT_EQ(Init(), DUN_OK);
  StoreGprs("All", [](DunConnectionProfile& p) {
    DunSetProfileText(p.userName, sizeof p.userName, "user");
    DunSetProfileText(p.password, sizeof p.password, "stored-pw");
    p.options = DUN_OPT_STATIC_IP | DUN_OPT_STATIC_DNS;
    SetIp(p.staticIp, 10, 0, 0, 1);
    SetIp(p.dns, 192, 0, 2, 53);
    SetIp(p.altDns, 198, 51, 100, 7);
    p.dataCompression = 1;
    p.headerCompression = 1;
  });
  StoreGprs("None", [](DunConnectionProfile& p) {
    SetIp(p.staticIp, 10, 0, 0, 1);  // not used: option bit 0 is clear
    DunSetProfileText(p.userName, sizeof p.userName, "u");
  });

  ASSERT_EQ(DunConnect("All", nullptr), DUN_OK);
  ASSERT_EQ(DunConnect("None", nullptr), DUN_OK);
  // Both connects are collected in one go, and the blocks come in the order of the calls.
  std::vector<std::string> blocks = ConnectRequests(2);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], ExpectedBlock("*99***2#", "user", "stored-pw", 0x20E, 0x0100000A, 0x350200C0, 0x076433C6));
  EXPECT_EQ(blocks[1], ExpectedBlock("*99***2#", "u", "", 0, 0, 0, 0));

  char recent[kDunNameSize];
  EXPECT_EQ(DunRegGetRecentConnection(recent), DUN_OK);
  // Each connect replaces the recent name, so the later of the two is left.
  EXPECT_STREQ(recent, "None");
}

TEST_F(LayerTest, ConnectDialsTheStoresContextId) {
  platform::HKEY store = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(program_, dunreg::kDialupNetworking, platform::KEY_ALL_ACCESS, &store, nullptr),
            platform::ERROR_SUCCESS);
  // Written before Init, so that the layer starts with context 3 in place of the 2 seen in the
  // other tests. Set-up and dial string must agree on it, or the call would dial a context that
  // was not defined.
  ASSERT_EQ(DunWriteStoreDword(store, dunreg::kPdpContextId, 3), platform::ERROR_SUCCESS);
  platform::RegCloseKey(store);
  ASSERT_EQ(Init(), DUN_OK);
  StoreGprs("Web", [](DunConnectionProfile&) {});

  int32_t cmd = 0;
  ASSERT_EQ(DunSetup("Web", &cmd), DUN_OK);
  UntilDone(DAL_CMD_SET_QOS_MIN_PROFILE);
  EXPECT_EQ(card_->Received(kCtrl).rfind("AT+CGDCONT=3,", 0), 0u);
  ASSERT_EQ(DunConnect("Web", nullptr), DUN_OK);
  std::vector<std::string> blocks = ConnectRequests(1);
  ASSERT_EQ(blocks.size(), 1u);
  // The length of 9 takes in the zero after the eight characters, which shows that the dial string
  // ends there.
  EXPECT_EQ(blocks[0].substr(0, 9), std::string("*99***3#\0", 9));
}

TEST_F(LayerTest, TypedCredentialsGoIntoTheBlockOnlyAndAreNeverTraced) {
  ASSERT_EQ(Init(), DUN_OK);
  StoreGprs("Typed", [](DunConnectionProfile& p) {
    DunSetProfileText(p.userName, sizeof p.userName, "stored-user");
    p.savePassword = 0;
  });
  DunCredentials typed{};
  std::strcpy(typed.userName, "typed-user");
  std::strcpy(typed.password, "Typed-Secret-9");

  // Started before the connect, so that anything traced on the way to the driver is captured.
  platform::TraceCapture trace;
  ASSERT_EQ(DunConnect("Typed", &typed), DUN_OK);
  std::vector<std::string> blocks = ConnectRequests(1);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], ExpectedBlock("*99***2#", "typed-user", "Typed-Secret-9", 0, 0, 0, 0));
  EXPECT_FALSE(trace.Contains("Typed-Secret-9"));

  // Reads the store again after the connect: the typed name must not replace the stored one, and
  // the typed password must not be saved.
  DunConnectionProfile stored;
  ASSERT_EQ(DunGetConnection("Typed", &stored), DUN_OK);
  EXPECT_STREQ(stored.userName, "stored-user");
  EXPECT_STREQ(stored.password, "");
}

TEST_F(LayerTest, ConnectRefusedByTheDal) {
  ASSERT_EQ(Init(), DUN_OK);
  StoreGprs("Web", [](DunConnectionProfile&) {});
  EXPECT_EQ(DunConnect("Missing", nullptr), DUN_ERR_NOT_FOUND);
  dalClose();
  EXPECT_EQ(DunConnect("Web", nullptr), DUN_ERR_DAL);
  // The driver state belongs to the simulated card and is read under its lock. Both connects above
  // failed, so neither may have left a request.
  auto lock = card_->Lock();
  EXPECT_TRUE(card_->State().driver.connectRequests.empty());
}

// A CSD connection's set-up is the card's bearer and channel commands.
TEST_F(LayerTest, CsdSetupSendsTheBearerAndChannelCommands) {
  ASSERT_EQ(Init(), DUN_OK);
  DunConnectionProfile p;
  DunInitCsdProfile(&p);
  p.csd.lineType = 2;  // V.120
  // 64 is the bit of 57600, the same coding as in the default lists.
  p.csd.bitRate = 64;
  DunSetProfileText(p.csd.phoneNumber, sizeof p.csd.phoneNumber, "+4930123");
  ASSERT_EQ(DunSetConnection("Dial", &p), DUN_OK);
  card_->ClearReceived();
  int32_t cmd = 0;
  ASSERT_EQ(DunSetup("Dial", &cmd), DUN_OK);
  // Waits for whichever command the set-up names as its last, since a CSD set-up ends with a
  // different command than a GPRS one.
  UntilDone(cmd);
  EXPECT_EQ(card_->Received(kCtrl), "AT+CBST=51,0,1\r\nAT+CHSN=7,0,0,12\r\n");
}


}  // namespace
