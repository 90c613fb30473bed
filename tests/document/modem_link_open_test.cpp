// Finding the card among the present modems, opening the DAL on the configured control
// interface (or its legacy name), starting the dial-up layer, and the card-absent probe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dal/dal.h"
#include "document/modem_link.h"
#include "platform/setupapi/device_store.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"

using namespace linktest;

namespace {

class ModemLinkOpen : public LinkBench {};

// Device order first, then section order; absent devices and entry 0 never match.
TEST_F(ModemLinkOpen, FindModemTakesTheFirstDeviceThenTheFirstSection) {
  struct Case {
    const char* what;
    std::vector<devtest::DeviceRegistration> devices;
    std::string section;
    std::string friendly;
  } cases[] = {
      {"two matching devices: the first enumerated wins, whatever its section",
       {Modem("PCMCIA\\ACME-GPRS\\0", "Acme GPRS Modem"), Modem("USB\\RV40\\0", "RV40 GPRS Card")},
       "GPRS",
       "Acme GPRS Modem"},
      {"one device matching two sections: the first in file order",
       {Modem("USB\\RV40\\0", "RV40 GPRS Card")},
       "RV40 GPRS Card",
       "RV40 GPRS Card"},
      {"a matching device that is not present is passed over",
       {Modem("PCMCIA\\ACME-GPRS\\0", "Acme GPRS Modem", false), Modem("USB\\ZED\\0", "Zed Modem"),
        Modem("USB\\ZEE\\1", "Zee GPRS")},
       "GPRS",
       "Zee GPRS"},
      {"a name matching only the Default section", {Modem("PCMCIA\\DEF\\0", "Default Modem")}, "", ""},
      {"no modem at all", {}, "", ""},
  };
  for (const Case& c : cases) {
    regtest::TempRegistryHome store;  // a fresh device store for each case
    Register(c.devices);
    // True for the first case alone, whose result rests on the PCMCIA device being listed before
    // the USB one: Acme wins with GPRS, entry 2, although the second device matches entry 1.
    if (c.devices.size() == 2 && c.devices[1].present) {
      auto listed = platform::devstore::ListDevices("Modem", true);
      ASSERT_EQ(listed.front().friendlyName, c.devices[0].friendlyName) << "the store enumerates in id order";
    }
    CModemConfig config;
    ASSERT_EQ(config.SectionList, (std::vector<std::string>{"Default", "RV40 GPRS Card", "GPRS"}));
    // Filled in beforehand because findModem must empty it when nothing matches, as the last two
    // cases expect.
    std::string friendly = "stale";
    EXPECT_EQ(findModem(config.SectionList, &friendly), c.section) << c.what;
    EXPECT_EQ(friendly, c.friendly) << c.what;
  }
}

TEST_F(ModemLinkOpen, NoSupportedModemOpensNothing) {
  // This name matches only entry 0, so the search finds nothing and Open gives up before the
  // interface, the dial-up layer or the title is touched.
  Register({Modem("PCMCIA\\DEF\\0", "Default Modem")});
  sim::ScopedCard card;
  Start();
  EXPECT_FALSE(link_->Open());
  EXPECT_FALSE(link_->IsOpened());
  EXPECT_FALSE(card->IsOpen("qorww_CTRL0"));
  EXPECT_TRUE(dun_.inits.empty()) << "the dial-up layer is not started";
  EXPECT_EQ(doc_->appName, "<unset>");
  EXPECT_EQ(doc_->config.CurrentSection, doc_->config.SectionList[0]) << "no model section was loaded";
  EXPECT_FALSE(link_->Probe());
}

TEST_F(ModemLinkOpen, MissingInterfaceIsOpenedOnItsLegacyName) {
  // The device map has qorww_CTRL0 but no qorww_CTRL9, so only the legacy name can lead to the
  // card. The RV40 section names no interface, which leaves the pair from Default in use.
  Ini("[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL9\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
      "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=RV40 Adapter\r\n");
  sim::ScopedCard card;
  sim::CardDevices devices(*card);
  ASSERT_EQ(devices.Result(), platform::ERROR_SUCCESS);
  Start();
  ASSERT_TRUE(link_->Open());
  EXPECT_TRUE(card->IsOpen("qorww_CTRL0"));
  EXPECT_EQ(doc_->config.CurrentSection, "RV40 GPRS Card");
  EXPECT_EQ(doc_->config.MatchedFriendlyName, sim::kFriendlyName);
  EXPECT_EQ(doc_->appName, "Kallivo RV40");
  ASSERT_EQ(dun_.inits.size(), 1u);
  EXPECT_EQ(dun_.inits[0].modem, sim::kFriendlyName);
  EXPECT_EQ(dun_.inits[0].nic, "RV40 Adapter");
  EXPECT_TRUE(dun_.inits[0].callback);
  EXPECT_TRUE(link_->IsDunInitialised());
}

// A second open replaces the DAL instead of failing on the one already open; a failed
// dial-up start leaves the layer off, and the link's end stops only what was started.
TEST_F(ModemLinkOpen, ReopenReplacesTheDalAndTheLinkStopsWhatItStarted) {
  sim::ScopedCard card;
  sim::CardDevices devices(*card);
  Start();
  ASSERT_TRUE(link_->Open());
  // A non-zero start result counts as a failure of the dial-up layer alone: Open still succeeds
  // and the DAL takes commands.
  dun_.initResult = 2;
  ASSERT_TRUE(link_->Open()) << "the open DAL is closed and opened again";
  EXPECT_TRUE(card->IsOpen("qorww_CTRL0"));
  EXPECT_EQ(dun_.inits.size(), 2u);
  EXPECT_FALSE(link_->IsDunInitialised());
  DalCmdRecord nop{};
  nop.cmdId = DAL_CMD_NOP;
  EXPECT_EQ(dalSendCmd(&nop), DAL_OK);

  // Destroyed here rather than by the fixture so that the effects can be checked: no shutdown, as
  // the last start failed, one list freed all the same, and the DAL closed.
  link_.reset();
  EXPECT_EQ(dun_.shutdowns, 0);
  EXPECT_EQ(dun_.listFrees, 1);
  EXPECT_EQ(dalSendCmd(&nop), DAL_ERR_NOT_OPEN);
}

TEST_F(ModemLinkOpen, ProbeFindsThePluggedCardWithoutOpeningTheDal) {
  sim::ScopedCard card;
  sim::CardDevices devices(*card);
  Start();
  EXPECT_TRUE(link_->Probe());
  EXPECT_FALSE(card->IsOpen("qorww_CTRL0")) << "the interface was closed again";
  DalCmdRecord nop{};
  nop.cmdId = DAL_CMD_NOP;
  EXPECT_EQ(dalSendCmd(&nop), DAL_ERR_NOT_OPEN);
  // Each probe looks afresh, so the earlier success does not outlast the pulled card, nor the
  // failure its return.
  card->Pull();
  EXPECT_FALSE(link_->Probe());
  card->Plug();
  EXPECT_TRUE(link_->Probe());
}

}  // namespace
