// The codes the dial-up layer reports to its status callback, and the callback itself.
//
// The callback is called from the caller's own thread (connect, disconnect), from the
// remote-access notifier's thread, from the hang-up thread and from the adapter monitor's
// thread, so it must only hand the code on: the manager's callback posts WM_DUN_NOTIFY
// (word parameter 0, long parameter the code) to its main window. The modem link reports
// 11, 30 and 32 itself through the same message.
#pragma once

#include <cstdint>

#include "platform/message_target.h"

using DunStatus = int32_t;

inline constexpr DunStatus DUN_STATUS_PORT_OPENED = 0;  // RAS port opened; driver state 2
inline constexpr DunStatus DUN_STATUS_LINK_ESTABLISHED = 1;  // RAS all devices connected; driver state 3
inline constexpr DunStatus DUN_STATUS_AUTHENTICATING = 2;  // driver state 4
inline constexpr DunStatus DUN_STATUS_AUTHENTICATED = 3;  // driver state 5
inline constexpr DunStatus DUN_STATUS_CONNECTED = 4;  // driver state 1 with the adapter's address confirmed
inline constexpr DunStatus DUN_STATUS_DISCONNECTED = 5;
inline constexpr DunStatus DUN_STATUS_DISCONNECTING = 6;
inline constexpr DunStatus DUN_STATUS_ERROR = 7;  // a RAS dial error
inline constexpr DunStatus DUN_STATUS_PREPARING_CALLBACK = 8;
inline constexpr DunStatus DUN_STATUS_WAITING_CALLBACK = 9;
inline constexpr DunStatus DUN_STATUS_FAILED = 10;  // driver sub-code 0, or a card error without its own code
inline constexpr DunStatus DUN_STATUS_MODEM_BUSY = 11;  // modem link only
inline constexpr DunStatus DUN_STATUS_NETWORK_DISCONNECTED = 12;  // driver sub-code 2
inline constexpr DunStatus DUN_STATUS_PPP_ERROR = 13;  // driver sub-code 3
inline constexpr DunStatus DUN_STATUS_AUTH_FAILED = 14;  // driver sub-code 4
inline constexpr DunStatus DUN_STATUS_PPP_NEGOTIATION_ERROR = 15;  // driver sub-code 5
inline constexpr DunStatus DUN_STATUS_NO_NETWORK_RESPONSE = 16;  // driver sub-code 6
// The card's +CME ERROR cause of a failed activation.
inline constexpr DunStatus DUN_STATUS_CME_INVALID_APN = 17;  // 127
inline constexpr DunStatus DUN_STATUS_CME_USER_AUTH_FAILED = 18;  // 129
inline constexpr DunStatus DUN_STATUS_CME_INVALID_PROFILE = 19;  // 137, 149
inline constexpr DunStatus DUN_STATUS_CME_TEMPORARY_NETWORK_PROBLEM = 20;  // 134, 139
inline constexpr DunStatus DUN_STATUS_CME_NOT_AUTHORISED = 21;  // 103, 106
inline constexpr DunStatus DUN_STATUS_CME_NETWORK_NOT_ALLOWED = 22;  // 112
inline constexpr DunStatus DUN_STATUS_CME_GPRS_NOT_ALLOWED = 23;  // 107
inline constexpr DunStatus DUN_STATUS_CME_ROAMING_NOT_ALLOWED = 24;  // 113
inline constexpr DunStatus DUN_STATUS_CME_SERVICE_NOT_SUPPORTED = 25;  // 132
inline constexpr DunStatus DUN_STATUS_CME_NETWORK_PROBLEM = 26;  // 117, 122, 126, 131, 135, 513
inline constexpr DunStatus DUN_STATUS_CME_SERVICE_NOT_SUBSCRIBED = 27;  // 133
inline constexpr DunStatus DUN_STATUS_CME_PROTOCOL_ERROR = 28;  // 111 (PLMN not allowed)
inline constexpr DunStatus DUN_STATUS_CME_SIM_NOT_REGISTERED = 29;  // 250
inline constexpr DunStatus DUN_STATUS_REGISTRATION_DENIED = 30;  // modem link only
inline constexpr DunStatus DUN_STATUS_CONNECTED_CHECKING_IP = 31;  // driver state 1, address not yet on the adapter
inline constexpr DunStatus DUN_STATUS_WAITING_FOR_GPRS = 32;  // modem link only

// The name of a code ("DUN_STATUS_CONNECTED"), or "TXT_MAP_UNKNOWN".
const char* DunStatusName(int32_t status);

using DunStatusCallback = void (*)(DunStatus status);

// The main window's message for a status code (word parameter 0, long parameter the code).
inline constexpr uint32_t WM_DUN_NOTIFY = platform::kWmApp + 1;

// Hands `status` to the layer's callback; nothing when none is set. Any thread.
void DunReportStatus(int32_t status);
