/*
 * Reads and changes a facility's lock state per service class, and its password, through cached
 * items that callers add to request lists. One item holds the status answer for all listed
 * classes, while each of three classes has its own set item, so sets for different classes can
 * share a list without overwriting each other's arguments. The Add functions only prepare
 * requests; nothing is sent until the list is queued. MarkClassUnknown edits the cached status
 * answer in place, without a new query.
 */
#include "document/facility_lock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc_items.h"

namespace {

constexpr GuiDocItemSpec kStatusSpec = {DAL_CMD_GET_LOCK_STATUS,
                                        sizeof(DalLockQueryArgs),
                                        DAL_RSP_LOCK_STATUS,
                                        sizeof(DalLockPayload),
                                        kDalNoCommand,
                                        0,
                                        0,
                                        kNoParamWord,
                                        0,
                                        0};
constexpr GuiDocItemSpec kSetSpec = {kDalNoCommand,
                                     0,
                                     kDalNoResponse,
                                     0,
                                     DAL_CMD_SET_LOCK_STATUS,
                                     sizeof(DalLockSetArgs),
                                     0,
                                     kNoParamWord,
                                     offsetof(DalLockSetArgs, password),
                                     sizeof(DalLockSetArgs::password)};
constexpr GuiDocItemSpec kPasswordSpec = {kDalNoCommand,
                                          0,
                                          kDalNoResponse,
                                          0,
                                          DAL_CMD_SET_LOCK_PSWD,
                                          sizeof(DalLockPasswordArgs),
                                          0,
                                          kNoParamWord,
                                          offsetof(DalLockPasswordArgs, oldPassword),
                                          sizeof(DalLockPasswordArgs) - offsetof(DalLockPasswordArgs, oldPassword)};

// The set items in the order classes 1, 4, 2.
constexpr int32_t kSetClasses[3] = {SERVICE_CLASS_VOICE, SERVICE_CLASS_FAX, SERVICE_CLASS_DATA};

// Copies a code into a text field, terminated; false when it does not fit.
template <size_t N>
bool CopyCode(char (&field)[N], std::string_view code) {
  // The terminator needs a byte of its own, so a field of 5 would take at most 4 characters.
  if (code.size() >= N) return false;
  std::memcpy(field, code.data(), code.size());
  field[code.size()] = '\0';
  return true;
}

// The entries of a lock answer that the count names (a count from a broken answer is
// held to the table).
int EntryCount(const DalLockPayload& p) { return std::clamp(p.count, 0, kDalLockMax); }

}  // namespace

CFacilityLock::CFacilityLock(int32_t facility)
    : facility_(facility),
      status_(std::make_unique<CGuiDocItem>(kStatusSpec)),
      password_(std::make_unique<CGuiDocItem>(kPasswordSpec)) {
  SetParamWord(status_->getParams, 0, facility);
  for (auto& set : sets_) set = std::make_unique<CGuiDocItem>(kSetSpec);
}

CFacilityLock::~CFacilityLock() = default;

// The lock and password tables are matched by name, because an index in one need not mean the same
// facility in the other. Gives -1 when the password table has no such name.
int32_t CFacilityLock::PasswordFacility(int32_t lockFacility) {
  const char* name = lockFacility >= 0 && lockFacility < kDalLockFacilityCount ? kDalLockFacilities[lockFacility] : "";
  for (int32_t i = 0; i < kDalPswdFacilityCount; ++i)
    if (std::strcmp(kDalPswdFacilities[i], name) == 0) return i;
  return -1;
}

// Class 4 gives index 1 and class 2 gives index 2; a combined value such as 5 matches nothing and
// gives -1.
int CFacilityLock::SetIndex(int32_t serviceClass) const {
  for (int i = 0; i < 3; ++i)
    if (kSetClasses[i] == serviceClass) return i;
  return -1;
}

CDalData* CFacilityLock::ItemForClass(int32_t serviceClass) {
  const int i = SetIndex(serviceClass);
  return i < 0 ? nullptr : sets_[i].get();
}

// An empty result means the answer does not list the class, which differs from a listed class with
// unknown status.
std::optional<int32_t> CFacilityLock::FindClassStatus(int32_t serviceClass) const {
  const auto* p = status_->response.As<DalLockPayload>();
  if (!p) return std::nullopt;
  for (int i = 0; i < EntryCount(*p); ++i)
    if (p->entry[i].serviceClass == serviceClass) return p->entry[i].status;
  return std::nullopt;
}

bool CFacilityLock::IsClassKnown(int32_t serviceClass) const {
  const auto status = FindClassStatus(serviceClass);
  return status && *status != kClassStatusUnknown;
}

bool CFacilityLock::IsClassLocked(int32_t serviceClass) const {
  const auto status = FindClassStatus(serviceClass);
  // A missing or unknown class also gives false here, so IsClassKnown is needed to tell it from an
  // unlocked one.
  return status && *status == 1;
}

void CFacilityLock::AddGetStatus(CDalRequestList& list) { list.AddGet(status_.get()); }

bool CFacilityLock::AddSetStatus(CDalRequestList& list, int32_t serviceClass, int32_t enable,
                                 std::string_view password) {
  CDalData* item = ItemForClass(serviceClass);
  if (!item) return false;
  // The arguments live in the item, not in the list: a second call for this class before the first
  // set is sent changes what that first set sends.
  auto* args = item->setParams.As<DalLockSetArgs>();
  if (!args || !CopyCode(args->password, password)) return false;
  args->facility = facility_;
  args->mode = enable;
  args->serviceClass = serviceClass;
  list.AddSet(item);
  return true;
}

bool CFacilityLock::AddSetPassword(CDalRequestList& list, std::string_view oldPassword, std::string_view newPassword) {
  auto* args = password_->setParams.As<DalLockPasswordArgs>();
  // Both lengths are tested before either copy, so a refused call leaves the earlier arguments
  // whole.
  if (!args || oldPassword.size() >= sizeof args->oldPassword || newPassword.size() >= sizeof args->newPassword)
    return false;
  CopyCode(args->oldPassword, oldPassword);
  CopyCode(args->newPassword, newPassword);
  args->facility = PasswordFacility(facility_);
  list.AddSet(password_.get());
  return true;
}

void CFacilityLock::MarkClassUnknown(int32_t serviceClass) {
  CDalData* item = ItemForClass(serviceClass);
  auto* p = status_->response.As<DalLockPayload>();
  if (!item || !p) return;
  const auto* args = item->setParams.As<DalLockSetArgs>();
  int32_t status = kClassStatusUnknown;
  // The class takes the requested mode, 0 or 1; it becomes unknown when the set ended unsupported
  // or the mode was another value.
  if (item->setState != DALDATA_UNSUPPORTED && args && (args->mode == 0 || args->mode == 1)) status = args->mode;

  // The clamped count is written back, because it serves below as the loop limit and as the index
  // of a new entry.
  p->count = EntryCount(*p);
  for (int i = 0; i < p->count; ++i) {
    if (p->entry[i].serviceClass == serviceClass) {
      p->entry[i].status = status;
      return;
    }
  }
  if (p->count >= kDalLockMax) return;  // a full answer has no room for the class
  // With a count of 2 the class goes into entry[2], and the count becomes 3.
  p->entry[p->count].status = status;
  p->entry[p->count].serviceClass = serviceClass;
  ++p->count;
}
