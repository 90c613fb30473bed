// A GPRS connection the program made, lost on the simulated card's driver and dialled
// again by the reconnect tick: the document over the real DAL and dial-up layer, the card
// started to READY, the user's connect, the driver's state dropped, then the one-second
// tick (the frame's) on the manual clock until the connection is up again.
#include <chrono>
#include <cstring>
#include <string>

#include "dal/dal.h"
#include "document/modem_link_dun.h"
#include "dun/connections.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "tests/document/card_doc_fixture.h"
#include "tests/dun/store_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kStateConnected = 1;

class GuiDocReconnectCard : public doctest::CardDocBench {
 protected:
  void SetUp() override {
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    SetDunCalls(nullptr);  // the dial-up layer itself
    ASSERT_EQ(DunProvisionScrambleKey(DunInstallationKey(config_).c_str(), duntest::kTestScrambleKey), 0);
    card_->SetRegistration(1, 1);
  }
  // A GPRS profile in the store (the dial-up layer is up once the card is open).
  void StoreProfile(const char* name) {
    DunConnectionProfile p;
    DunInitGprsProfile(&p);
    std::strcpy(p.gprs.apn, "internet.example");
    ASSERT_EQ(DunSetConnection(name, &p), 0);
  }
  void TearDown() override { platform::SetProfileRegistryKey("", ""); }

  int Connects() {
    return CardState([](const sim::CardState& s) { return s.driver.connects; });
  }
  // The frame's timers: the reconnect tick once a virtual second and the status refresh
  // every five, until `done` holds.
  bool TickUntil(const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      if (done()) return true;
      clock_.get().Advance(1s);
      if (i % 5 == 0) gdoc_->UpdateStatusFromCard();
      gdoc_->OnReconnectTimer();
      RunUntil([] { return false; }, 20);  // the card answers what the tick asked
    }
    return done();
  }
};

TEST_F(GuiDocReconnectCard, CarrierLostOnTheDriverIsDialledAgain) {
  MakeDocument();
  ASSERT_TRUE(gdoc_->BeginInitialize(false));
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated() || gdoc_->GetState() == GUIDOC_READY; }))
      << trace_.Text();
  ASSERT_EQ(gdoc_->GetState(), GUIDOC_READY) << trace_.Text();

  StoreProfile("Net");
  ASSERT_EQ(gdoc_->Connect("Net"), 0) << trace_.Text();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->GetConnectionState() == kStateConnected; }, 60000, 1000))
      << "state " << gdoc_->GetConnectionState() << "\n" << trace_.Text();
  EXPECT_EQ(Connects(), 1);
  EXPECT_EQ(gdoc_->GetConnectionType(), static_cast<int32_t>(DUN_PROFILE_GPRS));

  // The carrier is lost: the driver reports the connection ended by the network.
  CardState([](sim::CardState& s) {
    s.driver.gprsState = 0;
    s.driver.gprsError = 1;
    return 0;
  });
  ASSERT_TRUE(RunUntil([&] { return gdoc_->GetConnectionState() != kStateConnected; }, 60000, 1000))
      << trace_.Text();
  EXPECT_NE(gdoc_->GetReconnectIntent(), 0) << "no reconnect wanted\n" << trace_.Text();

  // The status refresh finds GPRS coverage; the tick counts down, dials, and the driver's second connect brings it up again.
  ASSERT_TRUE(TickUntil([&] { return Connects() == 2; }, 120)) << trace_.Text();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->GetConnectionState() == kStateConnected; }, 60000, 1000))
      << "state " << gdoc_->GetConnectionState() << "\n" << trace_.Text();
  EXPECT_EQ(gdoc_->GetConnectionType(), static_cast<int32_t>(DUN_PROFILE_GPRS));
  EXPECT_EQ(gdoc_->GetRecentConnectionName(), "Net");

  gdoc_->BeginShutdown();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated(); }, 60000, 1000)) << trace_.Text();
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL) << trace_.Text();
}

}  // namespace
