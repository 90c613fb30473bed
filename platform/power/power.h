// Suspend and resume as WM_POWERBROADCAST messages to registered message targets.
//
// A suspend reaches every registered target as PBT_APMQUERYSUSPEND then PBT_APMSUSPEND; a
// resume as PBT_APMRESUMEAUTOMATIC then PBT_APMRESUMESUSPEND (the order Windows sends them
// in after a sleep the user started). Sources:
//   - BroadcastPowerEvent: one event to this process's targets at once (tests);
//   - InjectSuspend / InjectResume: the simulated machine state, kept in the machine hive
//     (HKLM\SYSTEM\CurrentControlSet\Control\Power\Simulated: Suspended, Sequence) and
//     followed by a watch thread in every process that has a registration, so rv40sim's
//     "suspend" and "resume" reach the manager. A suspend and resume that follow each other
//     before a watcher looks are both delivered.
// The desktop's login manager signal is not followed: this build has no message bus client.
#pragma once

#include <cstdint>

#include "platform/message_target.h"
#include "platform/registry.h"

namespace platform {

inline constexpr std::uint32_t PBT_APMQUERYSUSPEND = 0x0000;
inline constexpr std::uint32_t PBT_APMSUSPEND = 0x0004;
inline constexpr std::uint32_t PBT_APMRESUMECRITICAL = 0x0006;
inline constexpr std::uint32_t PBT_APMRESUMESUSPEND = 0x0007;
inline constexpr std::uint32_t PBT_APMPOWERSTATUSCHANGE = 0x000A;
inline constexpr std::uint32_t PBT_APMRESUMEAUTOMATIC = 0x0012;

using HPOWERNOTIFY = std::uint64_t;  // 0: none

// 0 for the null target.
HPOWERNOTIFY RegisterPowerNotification(TargetHandle recipient);
// False for an unknown registration; no message of it is posted after it returns.
bool UnregisterPowerNotification(HPOWERNOTIFY notification);

// Posts WM_POWERBROADCAST(event, data) to this process's registered targets.
void BroadcastPowerEvent(std::uint32_t event, std::intptr_t data = 0);

// The simulated machine goes to sleep or wakes, for every process. A suspend while
// suspended (or a resume while awake) changes nothing and succeeds.
LONG InjectSuspend();
LONG InjectResume();
bool SimulatedSuspended();

}  // namespace platform
