// The call-forward lookups of the call-divert pane, over the cached answer of a
// call-forward get item, and the cached entry's update after a set.
#include <algorithm>
#include <cstring>

#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "document/facility_lock.h"
#include "document/gui_doc.h"

namespace {

constexpr uint32_t kIdsUnsupported = 32789;
constexpr int32_t kTypeInternational = 145;

// The 0 for an unlisted category doubles as "no class": FindEntry turns it into a miss, so such a
// category reads as unavailable.
int32_t ClassOfCategory(int category) {
  switch (category) {
    case FORWARD_CATEGORY_VOICE: return SERVICE_CLASS_VOICE;
    case FORWARD_CATEGORY_FAX: return SERVICE_CLASS_FAX;
    case FORWARD_CATEGORY_DATA: return SERVICE_CLASS_DATA;
    default: return 0;
  }
}

// The entries that the count names (a count from a broken answer is held to the table).
int EntryCount(const DalCallFwdPayload& p) { return std::clamp(p.count, 0, kDalCallFwdMax); }

// Serves both the const lookups and the writable one in ApplyForwardSet. The first entry of the
// class wins; null means no payload, class 0 or no match.
template <class Payload, class Entry>
Entry* FindEntry(Payload* p, int32_t serviceClass) {
  if (!p || serviceClass == 0) return nullptr;
  for (int i = 0; i < EntryCount(*p); ++i)
    if (p->entry[i].serviceClass == serviceClass) return &p->entry[i];
  return nullptr;
}

// A text field read up to its terminator or its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

const DalCallFwdEntry* CGuiDoc::FindForwardEntry(const CDalData& item, int category) {
  return FindEntry<const DalCallFwdPayload, const DalCallFwdEntry>(item.response.As<DalCallFwdPayload>(),
                                                                   ClassOfCategory(category));
}

bool CGuiDoc::IsForwardAvailable(const CDalData& item, int category) {
  const DalCallFwdEntry* e = FindForwardEntry(item, category);
  return e && e->status != kClassStatusUnknown;
}

// A missing entry counts as inactive, so false alone does not tell "off" from "unsupported";
// IsForwardAvailable does.
bool CGuiDoc::IsForwardActive(const CDalData& item, int category) {
  const DalCallFwdEntry* e = FindForwardEntry(item, category);
  return e && e->status == 1;
}

std::string CGuiDoc::GetForwardNumberText(const CDalData& item, int category) {
  if (!IsForwardAvailable(item, category)) return LoadResString(kIdsUnsupported);
  // Not null here: IsForwardAvailable has just found the same entry.
  const DalCallFwdEntry* e = FindForwardEntry(item, category);
  std::string number = FieldText(e->number);
  // Searching back from position 0 tests the first character only. With type 145, "4912" becomes
  // "+4912", while "+4912" stays as it is.
  if (e->type == kTypeInternational && number.rfind('+', 0) != 0) number.insert(0, "+");
  return number;
}

// Carries a finished set over into the cached answer, so the pane's lookups show it without
// another get. Nothing changes if either block is absent or the answer holds no entry for the
// class.
void CGuiDoc::ApplyForwardSet(const CDalData& setItem, CDalData& getItem) {
  const auto* set = setItem.setParams.As<DalCallFwdSetArgs>();
  if (!set) return;
  DalCallFwdEntry* e = FindEntry<DalCallFwdPayload, DalCallFwdEntry>(getItem.response.As<DalCallFwdPayload>(),
                                                                     set->serviceClass);
  if (!e) return;
  // A refused set marks the class unknown, which IsForwardAvailable then reports as unavailable.
  if (setItem.setState == DALDATA_UNSUPPORTED) e->status = kClassStatusUnknown;
  else e->status = set->mode == 1 ? 1 : 0;
  static_assert(sizeof e->number == sizeof set->number, "the set's number fits the entry");
  const std::string number = FieldText(set->number);
  // Clearing first removes the tail of a longer old number, and copying at most size - 1 bytes
  // keeps the last one as terminator.
  std::memset(e->number, 0, sizeof e->number);
  std::memcpy(e->number, number.data(), std::min(number.size(), sizeof e->number - 1));
  e->type = set->type;
}
