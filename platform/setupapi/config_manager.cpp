/*
 * Hands out small process-wide node numbers for device instance ids and answers the node calls by
 * turning a number back into its id and asking devstore about that id. The number table is shared
 * by all callers under one mutex. Presence and configuration flags are read from the store on each
 * call, so a number can outlive its device. A caller gets a number from DevInstOf or
 * CM_Locate_DevNode first and passes it to the other calls.
 */
#include "platform/setupapi/config_manager.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/setupapi/device_store.h"

namespace platform {

namespace {

struct Nodes {
  std::mutex mu;
  std::map<std::string, DEVINST> byId;  // folded id
  std::vector<std::string> ids;         // [n - 2] is node n
};
// The table is allocated once and never freed, so code that runs during static destruction can
// still use it.
Nodes& N() {
  static auto* n = new Nodes;
  return *n;
}

std::string Fold(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return f;
}

constexpr const char* kRootId = "HTREE\\ROOT\\0";

}  // namespace

DEVINST DevInstOf(const std::string& instanceId) {
  Nodes& n = N();
  std::lock_guard<std::mutex> lock(n.mu);
  // The key is folded, so ids that differ only in case share one number; `ids` keeps the spelling
  // seen first.
  auto [it, added] = n.byId.emplace(Fold(instanceId), 0);
  if (added) {
    n.ids.push_back(instanceId);
    // The size is taken after the push: the first id gets 1 + 1 = 2, which leaves 0 unused and 1
    // for the root.
    it->second = static_cast<DEVINST>(n.ids.size() + 1);
  }
  return it->second;
}

std::optional<std::string> InstanceOfDevInst(DEVINST devInst) {
  if (devInst == kRootDevInst) return std::string(kRootId);
  Nodes& n = N();
  std::lock_guard<std::mutex> lock(n.mu);
  // With one id stored, 2 passes (0 < 1) and 3 fails (1 >= 1). Testing for less than 2 first keeps
  // the unsigned subtraction from wrapping.
  if (devInst < 2 || devInst - 2 >= n.ids.size()) return std::nullopt;
  return n.ids[devInst - 2];
}

CONFIGRET CM_Locate_DevNode(DEVINST* devInst, const char* instanceId, DWORD flags) {
  if (!devInst) return CR_INVALID_POINTER;
  if (flags & ~CM_LOCATE_DEVNODE_PHANTOM) return CR_INVALID_FLAG;
  if (!instanceId || !*instanceId) {
    *devInst = kRootDevInst;
    return CR_SUCCESS;
  }
  const bool phantom = (flags & CM_LOCATE_DEVNODE_PHANTOM) != 0;
  // The store is asked before a number is given, so a failed lookup adds no table entry and leaves
  // *devInst alone.
  if (!(phantom ? devstore::DeviceExists(instanceId) : devstore::IsPresent(instanceId))) return CR_NO_SUCH_DEVNODE;
  *devInst = DevInstOf(instanceId);
  return CR_SUCCESS;
}

CONFIGRET CM_Get_DevNode_Status(DWORD* status, DWORD* problem, DEVINST devInst, DWORD flags) {
  if (!status || !problem) return CR_INVALID_POINTER;
  if (flags != 0) return CR_INVALID_FLAG;
  std::optional<std::string> id = InstanceOfDevInst(devInst);
  if (!id) return CR_INVALID_DEVNODE;
  *status = DN_DRIVER_LOADED | DN_STARTED;
  *problem = 0;
  if (devInst == kRootDevInst) return CR_SUCCESS;
  // Both outputs already hold the no-problem values here, so they mean something only together
  // with CR_SUCCESS.
  if (!devstore::IsPresent(*id)) return CR_NO_SUCH_DEVNODE;
  DWORD config = 0;
  devstore::ReadConfigFlags(*id, &config);
  // Disabled wins when both flags are set.
  if (config & CONFIGFLAG_DISABLED) {
    *problem = CM_PROB_DISABLED;
  } else if (config & CONFIGFLAG_REINSTALL) {
    *problem = CM_PROB_REINSTALL;
  }
  // A problem turns 0x0A (loaded, started) into 0x402 (loaded, has problem).
  if (*problem) *status = (*status & ~DN_STARTED) | DN_HAS_PROBLEM;
  return CR_SUCCESS;
}

CONFIGRET CM_Get_Device_ID(DEVINST devInst, char* buffer, DWORD size, DWORD flags) {
  if (!buffer) return CR_INVALID_POINTER;
  if (flags != 0) return CR_INVALID_FLAG;
  std::optional<std::string> id = InstanceOfDevInst(devInst);
  if (!id) return CR_INVALID_DEVNODE;
  if (id->size() + 1 > size) return CR_BUFFER_SMALL;
  std::memcpy(buffer, id->c_str(), id->size() + 1);
  return CR_SUCCESS;
}

CONFIGRET CM_Reenumerate_DevNode(DEVINST devInst, DWORD flags) {
  if (flags & ~CM_REENUMERATE_SYNCHRONOUS) return CR_INVALID_FLAG;
  if (!InstanceOfDevInst(devInst)) return CR_INVALID_DEVNODE;
  devstore::Reenumerate();
  return CR_SUCCESS;
}

DWORD CMP_WaitNoPendingInstallEvents(DWORD) { return WAIT_OBJECT_0; }

}  // namespace platform
