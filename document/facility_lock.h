// One call-barring facility (+CLCK): its cached lock status per service class, the three
// sets that switch the barring of one class (voice, fax, data) and the change of its
// barring password (+CPWD). The items are the facility's own; a pane adds their requests
// to its own lists, and the items must outlive those lists (the document keeps the five
// locks for its whole life).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "document/dal_data.h"
#include "document/dal_request.h"

// The +CLCK facility indexes of the barring facilities.
enum : int32_t {
  LOCK_FACILITY_AO = 2,  // all outgoing calls
  LOCK_FACILITY_OI = 3,  // outgoing international calls
  LOCK_FACILITY_AI = 4,  // all incoming calls
  LOCK_FACILITY_IR = 5,  // incoming calls when roaming
  LOCK_FACILITY_OX = 6,  // outgoing international calls except to the home country
};

// Service classes of the lock and call-forward commands.
enum : int32_t {
  SERVICE_CLASS_VOICE = 1,
  SERVICE_CLASS_DATA = 2,
  SERVICE_CLASS_FAX = 4,
};

// The status word of a class whose state is not known (also the card's "not supported").
inline constexpr int32_t kClassStatusUnknown = 99;

class CFacilityLock {
 public:
  explicit CFacilityLock(int32_t facility);
  ~CFacilityLock();
  CFacilityLock(const CFacilityLock&) = delete;
  CFacilityLock& operator=(const CFacilityLock&) = delete;

  // The +CLCK index, and the same facility's index in the +CPWD table (-1 for none).
  int32_t Facility() const { return facility_; }
  static int32_t PasswordFacility(int32_t lockFacility);

  // The lock-status item (get with the facility, answer: the statuses per class).
  CDalData& StatusItem() { return *status_; }
  // The set item of class 1, 2 or 4; null for any other class.
  CDalData* ItemForClass(int32_t serviceClass);
  CDalData& PasswordItem() { return *password_; }

  // The status word of that class in the cached answer; none when the class is not there.
  std::optional<int32_t> FindClassStatus(int32_t serviceClass) const;
  // The class is present and not 99.
  bool IsClassKnown(int32_t serviceClass) const;
  // The class has status 1.
  bool IsClassLocked(int32_t serviceClass) const;

  void AddGetStatus(CDalRequestList& list);
  // Adds the set of that class (enable 1 locks, 0 unlocks). False, and nothing added, for a
  // class without a set item or a password that does not fit the argument block.
  bool AddSetStatus(CDalRequestList& list, int32_t serviceClass, int32_t enable, std::string_view password);
  // Adds the password change. False, and nothing added, when a code does not fit.
  bool AddSetPassword(CDalRequestList& list, std::string_view oldPassword, std::string_view newPassword);

  // After a set of that class: its cached status (added to the answer when missing) becomes
  // 99 when the card refused the set as unsupported, else the enable flag that was set (0
  // or 1; any other value gives 99).
  void MarkClassUnknown(int32_t serviceClass);

 private:
  int SetIndex(int32_t serviceClass) const;

  int32_t facility_;
  std::unique_ptr<CDalData> status_;
  std::unique_ptr<CDalData> sets_[3];  // classes 1, 4, 2
  std::unique_ptr<CDalData> password_;
};

// The five facilities in the order the document keeps them: AO, OI, OX, AI, IR.
inline constexpr int kFacilityLockCount = 5;
inline constexpr int32_t kFacilityLockOrder[kFacilityLockCount] = {LOCK_FACILITY_AO, LOCK_FACILITY_OI, LOCK_FACILITY_OX,
                                                                   LOCK_FACILITY_AI, LOCK_FACILITY_IR};
