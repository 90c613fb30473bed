// What the WLAN radio control asks of the user interface: the main frame's timer that
// scans the access points after the radio came on, and the status view's WLAN panel
// drawn anew. ui/ implements it (the status view's call does nothing while no status view
// exists); tests record the calls.
#pragma once

#include <cstdint>

// The main frame's one-shot access-point scan timer and its interval.
inline constexpr uint32_t IDT_WLAN_RADIO = 12;
inline constexpr uint32_t kWlanRadioScanDelayMs = 2000;

class CWirelessUi {
 public:
  virtual ~CWirelessUi() = default;
  // Starts (or restarts) the main window's timer `id` with `elapseMs`.
  virtual void SetTimer(uint32_t id, uint32_t elapseMs) = 0;
  // The status view shows the wireless state anew.
  virtual void ShowWirelessState() = 0;
};
