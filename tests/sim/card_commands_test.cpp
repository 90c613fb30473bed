// The card's command words run in-process (sim::RunCardCommand), as a program that serves
// the card takes them from its user.
#include <gtest/gtest.h>

#include <string>

#include "sim/card.h"
#include "sim/card_commands.h"

namespace {

// Data on the connection: the driver's byte counters grow by what "traffic" says, each
// time; arguments that do not read are refused with the usage and change nothing.
TEST(CardCommands, TrafficGrowsTheDriversByteCounters) {
  sim::Card card;
  {
    auto lock = card.Lock();
    card.State().driver.statistics = {100, 200, 3, 4, 0, 0};
  }
  std::string reply;
  EXPECT_TRUE(sim::RunCardCommand(card, "traffic 1500 42000", &reply));
  EXPECT_TRUE(sim::RunCardCommand(card, "traffic 1 2", &reply));
  EXPECT_EQ(reply, "");
  for (const char* bad : {"traffic", "traffic 5", "traffic x 1", "traffic -1 2"}) {
    EXPECT_FALSE(sim::RunCardCommand(card, bad, &reply)) << bad;
    EXPECT_EQ(reply, "usage: traffic SENT RECEIVED\n") << bad;
  }
  auto lock = card.Lock();
  const auto& counters = card.State().driver.statistics;
  EXPECT_EQ(counters[0], 1601u);
  EXPECT_EQ(counters[1], 42202u);
  EXPECT_EQ(counters[2], 3u) << "the frame counters stay";
}

// The network ends a GPRS connection: the driver's state reads ended by the network (the
// code the dial-up layer reports as "disconnected from the network"); without a connection
// the word is refused and the state stays.
TEST(CardCommands, DropEndsTheGprsConnectionAsTheNetworkDoes) {
  sim::Card card;
  std::string reply;
  EXPECT_FALSE(sim::RunCardCommand(card, "drop", &reply));
  EXPECT_EQ(reply, "no GPRS connection\n");
  {
    auto lock = card.Lock();
    EXPECT_EQ(card.State().driver.gprsState, 0u);
    card.State().driver.gprsState = 1;
  }
  EXPECT_TRUE(sim::RunCardCommand(card, "drop", &reply));
  EXPECT_EQ(reply, "dropped\n");
  auto lock = card.Lock();
  EXPECT_EQ(card.State().driver.gprsState, 7u);
  EXPECT_EQ(card.State().driver.gprsError, 2u);
}

}  // namespace
