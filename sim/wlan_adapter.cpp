// The simulated WLAN adapter in the device store and under its name in platform/device.
#include "sim/wlan_adapter.h"

#include <cerrno>

#include "platform/device.h"
#include "platform/setupapi/device_store.h"
#include "sim/wlan_core.h"

namespace sim {
namespace {

using platform::devstore::DeviceRegistration;
using platform::devstore::StoreValue;

DeviceRegistration Registration(bool present) {
  DeviceRegistration d;
  d.instanceId = kWlanInstanceId;
  d.className = "Net";
  d.hardwareIds = {kWlanHardwareId, kWlanCompatibleId};
  d.description = kWlanDescription;
  d.driverValues = {StoreValue::Text("DriverDesc", kWlanDescription),
                    StoreValue::Text("MatchingDeviceId", kWlanMatchingDeviceId),
                    StoreValue::Number("Characteristics", 0x84),
                    StoreValue::Text("NetCfgInstanceId", kWlanInstanceGuid)};
  d.interfaces = {platform::GUID_DEVINTERFACE_NET};
  d.present = present;
  return d;
}

// The radio values that the manager keeps in the driver key (the default of sub-key
// Ndi\params\RadioState and the value RadioState, "0" or "1"): "0" until it writes them.
platform::LONG SeedRadioValues() {
  std::string path = platform::devstore::DriverKeyPath(kWlanInstanceId);
  if (path.empty()) return platform::ERROR_FILE_NOT_FOUND;
  platform::HKEY key = nullptr;
  platform::LONG rc = platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, path.c_str(), platform::KEY_ALL_ACCESS, &key);
  if (rc != platform::ERROR_SUCCESS) return rc;
  std::string value;
  // Each value is written only when it cannot be read, so registering the adapter again keeps a
  // radio setting that is already in the key.
  if (platform::RegGetString(key, "RadioState", &value) != platform::ERROR_SUCCESS) {
    rc = platform::RegSetString(key, "RadioState", "0");
  }
  platform::HKEY params = nullptr;
  if (rc == platform::ERROR_SUCCESS) {
    rc = platform::RegCreateKeyEx(key, "Ndi\\params\\RadioState", platform::KEY_ALL_ACCESS, &params, nullptr);
  }
  // params is a usable key only while rc is a success, so that test must come first.
  if (rc == platform::ERROR_SUCCESS && platform::RegGetString(params, "", &value) != platform::ERROR_SUCCESS) {
    rc = platform::RegSetString(params, "", "0");
  }
  if (params) platform::RegCloseKey(params);
  platform::RegCloseKey(key);
  return rc;
}

// The seeding needs the device's driver key, so it runs only after the store has accepted the
// device; the first failure is what the caller gets.
platform::LONG Register(bool present) {
  platform::LONG rc = platform::devstore::RegisterDevice(Registration(present));
  return rc == platform::ERROR_SUCCESS ? SeedRadioValues() : rc;
}

}  // namespace

std::string WlanAdapter::DevicePath() { return std::string("\\\\.\\") + kWlanInstanceGuid; }

WlanAdapter::WlanAdapter() : core_(std::make_shared<Core>()) {
  core_->state.accessPoints = DefaultAccessPoints();
  result_ = Register(true);
  // Both callbacks hold the core weakly, so they do not keep it alive. Open handles own it and can
  // outlive the adapter, which is why a successful lock() is not enough and alive is tested too.
  std::weak_ptr<Core> weak = core_;
  deviceName_ = platform::AddNamedSimDevice(kWlanInstanceGuid, [weak](int* error) -> std::unique_ptr<platform::Device> {
    std::shared_ptr<Core> core = weak.lock();
    bool there = false;
    if (core) {
      std::lock_guard<std::mutex> g(core->m);
      there = core->alive && core->present;
    }
    if (!there) {
      *error = ENOENT;
      return nullptr;
    }
    return OpenWlanDevice(core);
  });
  // A root re-enumeration finds the adapter again after it was removed from the store.
  enumerator_ = platform::devstore::AddEnumerator([weak] {
    std::shared_ptr<Core> core = weak.lock();
    if (!core) return;
    {
      // The lock ends with this block, so the adapter's mutex is not held while the store works.
      std::lock_guard<std::mutex> g(core->m);
      if (!core->alive || !core->present) return;
    }
    if (!platform::devstore::DeviceExists(kWlanInstanceId)) Register(true);
  });
}

// New opens and enumerations are cut off first; then alive turns false, and handles still open see
// the adapter as not present. The core they share stays valid until the last of them is gone.
WlanAdapter::~WlanAdapter() {
  platform::RemoveNamedSimDevice(deviceName_);
  platform::devstore::RemoveEnumerator(enumerator_);
  {
    std::lock_guard<std::mutex> g(core_->m);
    core_->alive = false;
  }
  platform::devstore::SetDevicePresent(kWlanInstanceId, false);
}

// The callback runs with the mutex held. It must not call Change, Snapshot, Present or SetPresent
// on this adapter, because std::mutex is not recursive and the thread would block on itself.
void WlanAdapter::Change(const std::function<void(WlanState&)>& change) {
  std::lock_guard<std::mutex> g(core_->m);
  change(core_->state);
}

WlanState WlanAdapter::Snapshot() const {
  std::lock_guard<std::mutex> g(core_->m);
  return core_->state;
}

void WlanAdapter::SetPresent(bool present) {
  {
    std::lock_guard<std::mutex> g(core_->m);
    core_->present = present;
  }
  platform::devstore::SetDevicePresent(kWlanInstanceId, present);
}

bool WlanAdapter::Present() const {
  std::lock_guard<std::mutex> g(core_->m);
  return core_->present;
}

WlanAdapter& InstallWlanAdapter() {
  // The static is initialised once even when several threads make the first call together. As it
  // is only a pointer, no destructor runs at exit while other threads may still use the adapter.
  static WlanAdapter* adapter = new WlanAdapter();  // lives for the whole process
  return *adapter;
}

}  // namespace sim
