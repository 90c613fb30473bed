// The link's doors to the stored connections and the default connection lists of the
// dial-up layer.
#include <memory>
#include <string.h>

#include "document/modem_link.h"
#include "dun/connections.h"
#include "dun/default_lists.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"

namespace {

// Serves both as the slots allocated and as the count passed in to the list call, so the buffer
// and the size told to the dial-up layer stay equal.
constexpr int kConnectionNameSlots = 100;
constexpr int kDefaultNameSlots = 300;

// `count` names of the slots into the array.
void FillNames(const DunNameSlot* slots, int count, std::vector<std::string>* names) {
  // The old names go first, so a count of 0 leaves the vector empty. strnlen stops at
  // kDunNameSize, so a name that fills its slot without a terminator is not read into the next
  // slot.
  names->clear();
  for (int i = 0; i < count; ++i) names->emplace_back(slots[i], strnlen(slots[i], kDunNameSize));
}

// The count is passed by address: it goes in as the room available and is read back as the number
// of names. The layer's result code is returned unchanged.
int ListInto(int (*list)(DunNameSlot*, int*), std::vector<std::string>* names) {
  // make_unique zeroes the array, so a slot the list call does not write reads as an empty string.
  auto slots = std::make_unique<DunNameSlot[]>(kConnectionNameSlots);
  int count = kConnectionNameSlots;
  const int result = list(slots.get(), &count);
  // After a failure the count may still hold the 100 passed in, so it is taken as 0 and the caller
  // gets an empty vector.
  FillNames(slots.get(), result == DUN_OK ? count : 0, names);
  return result;
}

}  // namespace

int CModemLink::GetGprsConnectionNames(std::vector<std::string>* names) {
  return ListInto(DunListGprsConnections, names);
}

int CModemLink::GetCsdConnectionNames(std::vector<std::string>* names) {
  return ListInto(DunListHscsdConnections, names);
}

int CModemLink::InstallDefaultConnections() {
  DunInstallDefaultConnections(false);
  return DunInstallDefaultConnections(true);
}

bool CModemLink::DeleteConnection(const std::string& name) { return DunDeleteConnection(name.c_str()) == DUN_OK; }

bool CModemLink::CreateConnection(const std::string& name, bool gprs) {
  return DunCreateConnection(name.c_str(), gprs ? DUN_PROFILE_GPRS : DUN_PROFILE_CSD) == DUN_OK;
}

bool CModemLink::GetConnection(const std::string& name, DunConnectionProfile* profile) {
  return DunGetConnection(name.c_str(), profile) == DUN_OK;
}

bool CModemLink::SetConnection(const std::string& name, const DunConnectionProfile* profile) {
  return DunSetConnection(name.c_str(), profile) == DUN_OK;
}

bool CModemLink::Disconnect() { return DunDisconnect() == DUN_OK; }

int CModemLink::ListDefaultConnections(std::vector<std::string>* names, bool csd) {
  auto slots = std::make_unique<DunNameSlot[]>(kDefaultNameSlots);
  int count = kDefaultNameSlots;
  DunListDefaultConnections(slots.get(), &count, csd);
  FillNames(slots.get(), count, names);
  return count;
}

// The profile lands in the member defaultGprsProfile_; the return value tells whether the call
// succeeded.
bool CModemLink::GetDefaultGprsConnection(const std::string& name) {
  return DunGetDefaultGprsConnection(name.c_str(), &defaultGprsProfile_) == DUN_OK;
}

bool CModemLink::GetDefaultCsdConnections(const std::string& name) {
  // Set again before each call to the array's capacity, because the same member receives the
  // count: without this, a call that found few profiles would shrink the room offered to the next
  // one.
  defaultCsdCount_ = static_cast<int>(std::size(defaultCsdProfiles_));
  return DunGetDefaultCsdConnection(name.c_str(), defaultCsdProfiles_, &defaultCsdCount_) == DUN_OK;
}
