// A seeded device store in a temporary installation root, and a recording message target
// that waits (bounded, real time) for the posts of a watch thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/message_target.h"
#include "platform/setupapi/device_store.h"
#include "tests/platform/registry_test_util.h"

namespace devtest {

using platform::devstore::DeviceRegistration;
using platform::devstore::StoreValue;

// One device of the seed: present or not, with or without a friendly name.
inline DeviceRegistration Device(const std::string& id, const std::string& cls, const std::string& desc,
                                 const std::string& friendly, bool present,
                                 std::vector<platform::GUID> interfaces = {}) {
  DeviceRegistration d;
  d.instanceId = id;
  d.className = cls;
  d.description = desc;
  d.friendlyName = friendly;
  d.present = present;
  std::string hw = id.substr(0, id.rfind('\\'));
  d.hardwareIds = {hw, hw.substr(0, hw.find('\\')) + "\\GENERIC"};
  d.driverValues = {StoreValue::Text("DriverDesc", desc), StoreValue::Number("Characteristics", 0x84)};
  d.interfaces = std::move(interfaces);
  return d;
}

// Modems (two present, one absent), a present and an absent network adapter, an absent
// port and a present USB hub.
class SeededStore : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const DeviceRegistration& d : Seed()) ASSERT_EQ(platform::devstore::RegisterDevice(d), platform::ERROR_SUCCESS);
  }
  static std::vector<DeviceRegistration> Seed() {
    using platform::GUID_DEVINTERFACE_COMPORT;
    return {
        Device("PCMCIA\\ACME-FAX\\0", "Modem", "Acme Fax", "Acme Fax Modem", true, {GUID_DEVINTERFACE_COMPORT}),
        Device("ROOT\\MODEM\\0000", "Modem", "Standard Modem", "", false, {GUID_DEVINTERFACE_COMPORT}),
        Device("USB\\VID_1234&PID_0001\\7", "Modem", "USB Modem", "Zed USB Modem", true, {GUID_DEVINTERFACE_COMPORT}),
        Device("PCI\\VEN_8086&DEV_1000\\3", "Net", "Gigabit Ethernet", "", true, {platform::GUID_DEVINTERFACE_NET}),
        Device("PCI\\VEN_8086&DEV_2000\\1", "Net", "Old Ethernet", "", false),
        Device("ACPI\\PNP0501\\1", "Ports", "Communications Port", "Communications Port (COM1)", false),
        Device("USB\\ROOT_HUB\\4", "usb", "USB Root Hub", "", true),
    };
  }
  regtest::TempRegistryHome home_;
};

// Records the messages posted to it; Wait blocks (bounded) until `count` have arrived.
class RecordingTarget {
 public:
  RecordingTarget()
      : target_([this](const platform::Message& m) { got_.push_back(m); }) {
    target_.SetWake([this] {
      std::lock_guard<std::mutex> lock(mu_);
      ++posts_;
      cv_.notify_all();
    });
  }
  platform::TargetHandle Handle() const { return target_.Handle(); }

  // The messages delivered so far, after waiting for `count` posts in all.
  const std::vector<platform::Message>& Wait(size_t count) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait_for(lock, std::chrono::seconds(10), [&] { return posts_ >= count; });
    }
    target_.Pump();
    return got_;
  }
  // Everything posted up to now.
  const std::vector<platform::Message>& Delivered() {
    target_.Pump();
    return got_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  size_t posts_ = 0;
  std::vector<platform::Message> got_;
  platform::MessageTarget target_;
};

}  // namespace devtest
