// The simulated card in the device store: a modem whose friendly name matches the shipped
// modems.ini section, and the card's network adapter (Net class, its description the
// configured Adapter text), both present while the card is plugged in.
//
//   sim::Card card;
//   sim::CardDevices devices(card);   // registered now, present as card.Present()
//   card.Pull();                      // both devices leave; the watchers see the removals
//
// The registrations are plain device-store registrations (platform/setupapi/device_store.h),
// as every simulated device makes them.
#pragma once

#include <memory>
#include <string>

#include "platform/setupapi/device_store.h"
#include "sim/card.h"
#include "sim/net_adapter.h"

namespace sim {

inline constexpr const char* kModemInstanceId = "PCMCIA\\QORWW-RV40_GPRS-MODEM\\0";
inline constexpr const char* kModemHardwareId = "PCMCIA\\QORWW-RV40_GPRS-MODEM";
inline constexpr const char* kAdapterInstanceId = "PCMCIA\\QORWW-RV40_GPRS-NET\\0";
inline constexpr const char* kAdapterHardwareId = "PCMCIA\\QORWW-RV40_GPRS-NET";
inline constexpr const char* kCardCompatibleId = "PCMCIA\\QORWW-RV40_GPRS";
// The adapter's NetCfgInstanceId: the GUID the IP tables name the adapter by.
inline constexpr const char* kAdapterInstanceGuid = kAdapterGuid;

struct CardDeviceNames {
  std::string modemFriendlyName = kFriendlyName;
  std::string adapterDescription = kAdapterDescription;
};

platform::devstore::DeviceRegistration ModemRegistration(const CardDeviceNames& names, bool present);
platform::devstore::DeviceRegistration AdapterRegistration(const CardDeviceNames& names, bool present);

// Lives no longer than its card.
class CardDevices {
 public:
  explicit CardDevices(Card& card, CardDeviceNames names = {});
  // The devices stay in the store, no longer present.
  ~CardDevices();
  CardDevices(const CardDevices&) = delete;
  CardDevices& operator=(const CardDevices&) = delete;

  // The registry result of the registration (ERROR_SUCCESS when both are in the store).
  platform::LONG Result() const { return result_; }

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::uint64_t enumerator_ = 0;
  platform::LONG result_ = 0;
};

}  // namespace sim
