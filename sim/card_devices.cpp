/*
 * Keeps a modem and a network adapter in the device store in step with whether the card is plugged
 * in. The constructor registers both and then hooks two callbacks, one for presence changes and
 * one for re-enumeration. The callbacks reach the object through Shared, whose mutex and alive
 * flag keep them from acting once the destructor has run.
 */
#include "sim/card_devices.h"

#include <cctype>
#include <mutex>

namespace sim {

using platform::devstore::DeviceRegistration;
using platform::devstore::StoreValue;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The adapter is registered even when the modem fails; the first error is the one returned.
platform::LONG RegisterBoth(const CardDeviceNames& names, bool present) {
  platform::LONG rc = platform::devstore::RegisterDevice(ModemRegistration(names, present));
  platform::LONG rc2 = platform::devstore::RegisterDevice(AdapterRegistration(names, present));
  return rc != platform::ERROR_SUCCESS ? rc : rc2;
}

void SetPresent(bool present) {
  platform::devstore::SetDevicePresent(kModemInstanceId, present);
  platform::devstore::SetDevicePresent(kAdapterInstanceId, present);
}

}  // namespace

// Held by shared_ptr apart from CardDevices, so that a callback already running can still lock mu
// and read alive while the object is being destroyed.
struct CardDevices::Shared {
  std::mutex mu;
  bool alive = true;
  // Not owned; to be used only with mu held and alive true, since the card is only sure to exist
  // until CardDevices is gone.
  Card* card = nullptr;
  CardDeviceNames names;
};

// Only builds the record and does not touch the store. One configured name serves as description,
// friendly name and DriverDesc.
DeviceRegistration ModemRegistration(const CardDeviceNames& names, bool present) {
  DeviceRegistration d;
  d.instanceId = kModemInstanceId;
  d.className = "Modem";
  d.hardwareIds = {kModemHardwareId, kCardCompatibleId};
  d.description = names.modemFriendlyName;
  d.friendlyName = names.modemFriendlyName;
  d.driverValues = {StoreValue::Text("DriverDesc", names.modemFriendlyName),
                    StoreValue::Text("MatchingDeviceId", Lower(kModemHardwareId)),
                    StoreValue::Text("AttachedTo", "qorww_CTRL0")};
  d.interfaces = {platform::GUID_DEVINTERFACE_COMPORT, platform::GUID_DEVINTERFACE_MODEM};
  d.present = present;
  return d;
}

DeviceRegistration AdapterRegistration(const CardDeviceNames& names, bool present) {
  DeviceRegistration d;
  d.instanceId = kAdapterInstanceId;
  d.className = "Net";
  d.hardwareIds = {kAdapterHardwareId, kCardCompatibleId};
  d.description = names.adapterDescription;
  d.driverValues = {StoreValue::Text("DriverDesc", names.adapterDescription),
                    StoreValue::Text("MatchingDeviceId", Lower(kAdapterHardwareId)),
                    StoreValue::Number("Characteristics", 0x84),
                    StoreValue::Text("NetCfgInstanceId", kAdapterInstanceGuid)};
  d.interfaces = {platform::GUID_DEVINTERFACE_NET};
  d.present = present;
  return d;
}

CardDevices::CardDevices(Card& card, CardDeviceNames names) : shared_(std::make_shared<Shared>()) {
  shared_->card = &card;
  shared_->names = std::move(names);
  // Held to the end of the constructor, so a callback on another thread waits until setup is
  // complete.
  std::lock_guard<std::mutex> lock(shared_->mu);
  result_ = RegisterBoth(shared_->names, card.Present());
  // The destructor removes the enumerator but not the presence listener, so the listener may be
  // called later; its weak pointer then yields null and it returns.
  std::weak_ptr<Shared> weak = shared_;
  card.AddPresenceListener([weak](bool present) {
    std::shared_ptr<Shared> s = weak.lock();
    if (!s) return;
    std::lock_guard<std::mutex> l(s->mu);
    if (s->alive) SetPresent(present);
  });
  // A root re-enumeration finds a plugged card again after its devices were removed.
  enumerator_ = platform::devstore::AddEnumerator([weak] {
    std::shared_ptr<Shared> s = weak.lock();
    if (!s) return;
    std::lock_guard<std::mutex> l(s->mu);
    if (!s->alive || !s->card->Present()) return;
    // If either device is missing both are registered again, as present, because Present() was
    // tested just above. result_ keeps the outcome of the first registration.
    if (!platform::devstore::DeviceExists(kModemInstanceId) || !platform::devstore::DeviceExists(kAdapterInstanceId)) {
      RegisterBoth(s->names, true);
    }
  });
}

CardDevices::~CardDevices() {
  // Done before mu is taken, so an enumerator callback in progress can still get the mutex and
  // finish.
  platform::devstore::RemoveEnumerator(enumerator_);
  std::lock_guard<std::mutex> lock(shared_->mu);
  // Set under the same lock as the last SetPresent, so a waiting callback finds alive false and
  // cannot mark the devices present again.
  shared_->alive = false;
  SetPresent(false);
}

}  // namespace sim
