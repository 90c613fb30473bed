/*
 * Turns the device map's tty for an interface into a modem registration in the device store, and
 * withdraws that registration when the map gives no usable tty.
 */
#include "platform/setupapi/mapped_modem.h"

#include "platform/device_map.h"
#include "platform/setupapi/device_store.h"

namespace platform {

LONG RegisterMappedModem(std::string_view interfaceName, const std::string& friendlyName) {
  const std::optional<DeviceMapEntry> entry = LookUpDevice(interfaceName);
  if (!entry || entry->sim || entry->path.empty()) {
    // A registration of an earlier map would stand for a tty that is no longer the card's.
    if (devstore::DeviceExists(kMappedModemInstanceId)) devstore::RemoveDevice(kMappedModemInstanceId);
    return ERROR_FILE_NOT_FOUND;
  }
  devstore::DeviceRegistration d;
  // The id is fixed, so a later call updates the same device, even for another interface name.
  d.instanceId = kMappedModemInstanceId;
  d.className = "Modem";
  d.hardwareIds = {"QORWW_TTY_MODEM"};
  d.description = friendlyName;
  d.friendlyName = friendlyName;
  d.driverValues = {devstore::StoreValue::Text("DriverDesc", friendlyName),
                    devstore::StoreValue::Text("AttachedTo", std::string(interfaceName))};
  d.interfaces = {GUID_DEVINTERFACE_COMPORT, GUID_DEVINTERFACE_MODEM};
  // present stays false, so presence follows the tty's file and not this process.
  d.presencePath = entry->path;
  return devstore::RegisterDevice(d);
}

}  // namespace platform
