// The country list of remote access: walked whole from id 1, rows that run out, and a
// failing remote access.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "dun/country_list.h"
#include "dun/dun_result.h"
#include "platform/ras/ras_test.h"

namespace {

TEST(CountryList, WalksTheWholeListFromTheFirstCountry) {
  DunCountryRow rows[256];
  int count = 256;
  ASSERT_EQ(DunGetCountryList(rows, &count), DUN_OK);
  ASSERT_GT(count, 50);
  EXPECT_EQ(rows[0].countryId, 1u);
  EXPECT_EQ(rows[0].countryCode, 1u);
  std::set<uint32_t> ids;
  bool germany = false;
  for (int i = 0; i < count; ++i) {
    // insert() reports false for an id already in the set, so a walk that returns the same country
    // twice fails here.
    EXPECT_TRUE(ids.insert(rows[i].countryId).second) << rows[i].countryId;
    EXPECT_GT(std::strlen(rows[i].name), 0u);
    germany |= rows[i].countryId == 49 && rows[i].countryCode == 49 && std::strcmp(rows[i].name, "Germany") == 0;
  }
  EXPECT_TRUE(germany);
  // Canada shares the code of the United States under an id of its own.
  EXPECT_EQ(rows[1].countryCode, 1u);
  EXPECT_NE(rows[1].countryId, 1u);
}

TEST(CountryList, FullRowsAndFailures) {
  DunCountryRow rows[3];
  int count = 3;
  // The rows run out before the countries do. That is reported as a full list, yet count still
  // tells how many rows were filled; a capacity of 0 gets the same answer.
  EXPECT_EQ(DunGetCountryList(rows, &count), DUN_ERR_LIST_FULL);
  EXPECT_EQ(count, 3);
  count = 0;
  EXPECT_EQ(DunGetCountryList(rows, &count), DUN_ERR_LIST_FULL);
  EXPECT_EQ(count, 0);

  // With remote access failing, count must drop from 3 to 0 so that a caller does not read stale
  // rows. The error is cleared at the end to keep it out of later tests.
  platform::rastest::SetCountryInfoError(platform::ERROR_CANNOT_LOAD_PHONEBOOK);
  count = 3;
  EXPECT_EQ(DunGetCountryList(rows, &count), DUN_ERR_FAILED);
  EXPECT_EQ(count, 0);
  platform::rastest::SetCountryInfoError(0);
}

TEST(CountryList, RemoteAccessAnswersTheSizeItNeeds) {
  using namespace platform;
  // The buffer holds the structure with the country name behind it, and is aligned because it is
  // accessed as a RasCtryInfo.
  alignas(RasCtryInfo) char buffer[64];
  auto* info = reinterpret_cast<RasCtryInfo*>(buffer);
  *info = RasCtryInfo{};
  info->countryId = 44;
  DWORD size = sizeof(RasCtryInfo);
  // The first call offers room for the structure alone and gets the needed size back: 14 letters
  // and a terminator, 15 bytes more. The second call passes that size on and succeeds.
  ASSERT_EQ(RasGetCountryInfoA(info, &size), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(RasCtryInfo) + std::strlen("United Kingdom") + 1);
  ASSERT_EQ(RasGetCountryInfoA(info, &size), RAS_SUCCESS);
  EXPECT_STREQ(buffer + info->countryNameOffset, "United Kingdom");
  EXPECT_EQ(info->countryCode, 44u);
  info->countryId = 9999;
  EXPECT_EQ(RasGetCountryInfoA(info, &size), RAS_ERROR_INVALID_PARAMETER);
  // The id is valid again, so the refusal can come only from the wrong structure size.
  info->size = 3;
  info->countryId = 44;
  EXPECT_EQ(RasGetCountryInfoA(info, &size), ERROR_INVALID_SIZE);
}

}  // namespace
