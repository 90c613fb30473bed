// The connection check writes the recent connection from the hang-up thread while the
// graphical thread works on profiles, and may still be at it when the store closes.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "dun/connections.h"
#include "dun/dun_result.h"
#include "tests/dun/store_fixture.h"

namespace {

using StoreTest = duntest::StoreTest;

TEST_F(StoreTest, RecentConnectionFromAnotherThreadWhileTheStoreWorksAndCloses) {
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  DunSetProfileText(p.password, sizeof p.password, "pw");
  ASSERT_EQ(DunSetConnection("Main", &p), DUN_OK);

  std::atomic<int> written{0};
  std::atomic<int> failed{0};
  std::thread hangup([&] {
    for (int i = 0; i < 300; ++i) {
      (DunRegSetRecentConnection("Main") == DUN_OK ? written : failed)++;
    }
  });
  for (int i = 0; i < 50; ++i) {
    DunConnectionProfile read;
    ASSERT_EQ(DunGetConnection("Main", &read), DUN_OK);
    ASSERT_EQ(DunSetConnection("Main", &read), DUN_OK);
  }
  Close();  // the other thread's writes now fail cleanly
  hangup.join();
  EXPECT_EQ(written + failed, 300);

  ASSERT_EQ(Open(), DUN_OK);
  if (written > 0) {
    char recent[kDunNameSize];
    EXPECT_EQ(DunRegGetRecentConnection(recent), DUN_OK);
    EXPECT_STREQ(recent, "Main");
  }
  EXPECT_EQ(DunRegSetRecentConnection("Main"), DUN_OK);
}

}  // namespace
