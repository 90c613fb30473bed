// The barring facilities: their items and argument blocks, the +CPWD mapping, the class
// lookups on a lock answer, and the cached status after a set, through the data manager
// and a link that answers as the test says.
#include "document/facility_lock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "tests/document/fake_link.h"

using namespace doctest;

namespace {

class FacilityLockTest : public ::testing::Test {
 protected:
  void SetUp() override { CDalDataMgr::Init(&link_); }
  void TearDown() override { CDalDataMgr::EmptyCommandQueues(); }

  // The lock answer: count, then (status, class) pairs.
  static void SetAnswer(CFacilityLock& lock, std::initializer_list<std::pair<int32_t, int32_t>> entries,
                        int32_t count = -1) {
    auto* p = lock.StatusItem().response.As<DalLockPayload>();
    ASSERT_NE(p, nullptr);
    int i = 0;
    for (auto [status, cls] : entries) p->entry[i++] = {status, cls};
    p->count = count < 0 ? i : count;
  }

  FakeLink link_;
  RecordingSink sink_;
};

TEST_F(FacilityLockTest, ItemsCarryTheFacilityAndThePasswordTableCode) {
  // +CLCK index to +CPWD index: the same facility name.
  const std::pair<int32_t, int32_t> map[] = {{LOCK_FACILITY_AO, 3}, {LOCK_FACILITY_OI, 4}, {LOCK_FACILITY_AI, 5},
                                             {LOCK_FACILITY_IR, 6}, {LOCK_FACILITY_OX, 7}};
  for (auto [lockIndex, pswdIndex] : map) {
    SCOPED_TRACE(lockIndex);
    EXPECT_EQ(CFacilityLock::PasswordFacility(lockIndex), pswdIndex);
    EXPECT_STREQ(kDalPswdFacilities[pswdIndex], kDalLockFacilities[lockIndex]);
  }
  EXPECT_EQ(CFacilityLock::PasswordFacility(-1), -1);
  EXPECT_EQ(CFacilityLock::PasswordFacility(99), -1);

  CFacilityLock lock(LOCK_FACILITY_OX);
  CDalData& status = lock.StatusItem();
  EXPECT_EQ(status.getCmd, DAL_CMD_GET_LOCK_STATUS);
  EXPECT_EQ(status.rspId, DAL_RSP_LOCK_STATUS);
  EXPECT_EQ(status.response.Size(), sizeof(DalLockPayload));
  EXPECT_EQ(status.getParams.As<DalLockQueryArgs>()->facility, LOCK_FACILITY_OX);
  for (int32_t cls : {1, 2, 4}) {
    ASSERT_NE(lock.ItemForClass(cls), nullptr);
    EXPECT_EQ(lock.ItemForClass(cls)->setCmd, DAL_CMD_SET_LOCK_STATUS);
  }
  EXPECT_NE(lock.ItemForClass(1), lock.ItemForClass(2));
  EXPECT_NE(lock.ItemForClass(2), lock.ItemForClass(4));
  EXPECT_EQ(lock.ItemForClass(3), nullptr);
  EXPECT_EQ(lock.ItemForClass(0), nullptr);
  EXPECT_EQ(lock.PasswordItem().setCmd, DAL_CMD_SET_LOCK_PSWD);
}

TEST_F(FacilityLockTest, RequestsAreAddedWithTheirArgumentBlocks) {
  CFacilityLock lock(LOCK_FACILITY_AI);
  CDalRequestList list;
  lock.AddGetStatus(list);
  EXPECT_TRUE(lock.AddSetStatus(list, SERVICE_CLASS_FAX, 1, "1234"));
  EXPECT_TRUE(lock.AddSetPassword(list, "1234", "5678"));
  EXPECT_FALSE(lock.AddSetStatus(list, 8, 1, "1234"));
  // A code that does not fit its field is refused whole.
  EXPECT_FALSE(lock.AddSetStatus(list, SERVICE_CLASS_VOICE, 1, std::string(sizeof(DalLockSetArgs::password), '1')));
  EXPECT_FALSE(lock.AddSetPassword(list, "1", std::string(sizeof(DalLockPasswordArgs::newPassword), '2')));
  ASSERT_EQ(list.requests.size(), 3u);
  EXPECT_EQ(list.requests[0].item, &lock.StatusItem());
  EXPECT_EQ(list.requests[1].item, lock.ItemForClass(SERVICE_CLASS_FAX));
  EXPECT_EQ(list.requests[2].item, &lock.PasswordItem());

  const auto* set = lock.ItemForClass(SERVICE_CLASS_FAX)->setParams.As<DalLockSetArgs>();
  EXPECT_EQ(set->facility, LOCK_FACILITY_AI);
  EXPECT_EQ(set->mode, 1);
  EXPECT_STREQ(set->password, "1234");
  EXPECT_EQ(set->serviceClass, SERVICE_CLASS_FAX);
  const auto* pswd = lock.PasswordItem().setParams.As<DalLockPasswordArgs>();
  EXPECT_EQ(pswd->facility, 5);
  EXPECT_STREQ(pswd->oldPassword, "1234");
  EXPECT_STREQ(pswd->newPassword, "5678");

  // Sent and finished: the codes are wiped, the rest stays for the status afterwards.
  list.SetSink(&sink_, 0);
  CDalDataMgr::Queue(list);
  link_.Data(DAL_RSP_LOCK_STATUS, {1, 0, SERVICE_CLASS_FAX});
  link_.Complete(DAL_CMD_GET_LOCK_STATUS);
  link_.Complete(DAL_CMD_SET_LOCK_STATUS);
  link_.Complete(DAL_CMD_SET_LOCK_PSWD);
  ASSERT_EQ(link_.sent.size(), 3u);
  EXPECT_EQ(sink_.calls.back().status, kDalStatusComplete);
  EXPECT_STREQ(set->password, "");
  EXPECT_EQ(set->mode, 1);
  EXPECT_STREQ(pswd->oldPassword, "");
  EXPECT_STREQ(pswd->newPassword, "");
  EXPECT_TRUE(lock.IsClassKnown(SERVICE_CLASS_FAX));
  EXPECT_FALSE(lock.IsClassLocked(SERVICE_CLASS_FAX));
}

TEST_F(FacilityLockTest, ClassLookupsOnTheAnswer) {
  CFacilityLock lock(LOCK_FACILITY_AO);
  EXPECT_FALSE(lock.FindClassStatus(1));
  SetAnswer(lock, {{1, 1}, {99, 2}, {0, 4}});
  EXPECT_EQ(lock.FindClassStatus(1), 1);
  EXPECT_TRUE(lock.IsClassKnown(1));
  EXPECT_TRUE(lock.IsClassLocked(1));
  EXPECT_FALSE(lock.IsClassKnown(2));  // 99: not known
  EXPECT_FALSE(lock.IsClassLocked(2));
  EXPECT_TRUE(lock.IsClassKnown(4));
  EXPECT_FALSE(lock.IsClassLocked(4));
  EXPECT_FALSE(lock.FindClassStatus(8));
  // Only the entries that the count names are looked at; a broken count stays in the table.
  SetAnswer(lock, {{1, 1}, {1, 2}}, 1);
  EXPECT_FALSE(lock.FindClassStatus(2));
  SetAnswer(lock, {{1, 1}}, 1000);
  EXPECT_EQ(lock.FindClassStatus(1), 1);
  lock.StatusItem().response.As<DalLockPayload>()->count = -5;
  EXPECT_FALSE(lock.FindClassStatus(1));
}

// A set that the card refused as unsupported leaves its class at 99; any other outcome
// caches the flag that was set, added to the answer when the class was missing.
TEST_F(FacilityLockTest, MarkClassUnknownAfterASet) {
  struct Row {
    const char* name;
    int32_t finalRsp;
    int32_t code;
    int32_t enable;
    int32_t expected;
  };
  const Row rows[] = {
      {"done, lock", DAL_RSP_CMD_COMPLETE, 0, 1, 1},
      {"done, unlock", DAL_RSP_CMD_COMPLETE, 0, 0, 0},
      {"ERROR: unsupported", DAL_RSP_AT_PARSER_ERROR, 0, 1, 99},
      {"CME 3: unsupported", DAL_RSP_CME_ERROR, 3, 0, 99},
      {"wrong password", DAL_RSP_CME_ERROR, 16, 1, 1},
      {"odd flag", DAL_RSP_CMD_COMPLETE, 0, 2, 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CDalDataMgr::Init(&link_);
    CFacilityLock lock(LOCK_FACILITY_OI);
    SetAnswer(lock, {{1, SERVICE_CLASS_VOICE}});
    for (int32_t cls : {SERVICE_CLASS_VOICE, SERVICE_CLASS_DATA}) {
      CDalRequestList list;
      ASSERT_TRUE(lock.AddSetStatus(list, cls, row.enable, "0000"));
      list.SetSink(&sink_, 0);
      CDalDataMgr::Queue(list);
      link_.Final(row.finalRsp, DAL_CMD_SET_LOCK_STATUS, row.code);
      lock.MarkClassUnknown(cls);
      EXPECT_EQ(lock.FindClassStatus(cls), row.expected) << cls;
    }
    EXPECT_EQ(lock.StatusItem().response.As<DalLockPayload>()->count, 2);
    lock.MarkClassUnknown(7);  // no such set: nothing changes
    EXPECT_EQ(lock.StatusItem().response.As<DalLockPayload>()->count, 2);
  }
}

TEST_F(FacilityLockTest, MarkClassUnknownOnAFullAnswerChangesNothingElse) {
  CFacilityLock lock(LOCK_FACILITY_IR);
  auto* p = lock.StatusItem().response.As<DalLockPayload>();
  p->count = kDalLockMax;
  for (auto& e : p->entry) e = {1, 8};
  CDalRequestList list;
  ASSERT_TRUE(lock.AddSetStatus(list, SERVICE_CLASS_VOICE, 0, ""));
  lock.MarkClassUnknown(SERVICE_CLASS_VOICE);
  EXPECT_EQ(p->count, kDalLockMax);
  EXPECT_FALSE(lock.FindClassStatus(SERVICE_CLASS_VOICE));
}

}  // namespace
