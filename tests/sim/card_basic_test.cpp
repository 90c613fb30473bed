/*
 * Sends one bare AT through an opened device and checks both directions.
 */
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::Ask;
using simtest::CardTest;

TEST_F(CardTest, AnswersAtWithOkThroughTheDeviceMap) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  EXPECT_EQ(Ask(*dev, "AT"), "\r\nOK\r\n");
  // The log keeps the raw bytes, line end included.
  EXPECT_EQ(card_->Received("qorww_CTRL0"), "AT\r\n");
}

}  // namespace
