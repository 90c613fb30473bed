// The dial-up status codes that the layer hands to its status callback (and on to the
// document), and the callback's type. The modem link reports 0, 11, 30 and 32 through the
// same path.
#pragma once

using DunStatus = int;

inline constexpr DunStatus DUN_STATUS_PORT_OPENED = 0;            // also: the modem link initialises a dial
inline constexpr DunStatus DUN_STATUS_LINK_ESTABLISHED = 1;
inline constexpr DunStatus DUN_STATUS_AUTHENTICATING = 2;
inline constexpr DunStatus DUN_STATUS_AUTHENTICATED = 3;
inline constexpr DunStatus DUN_STATUS_CONNECTED = 4;
inline constexpr DunStatus DUN_STATUS_DISCONNECTED = 5;
inline constexpr DunStatus DUN_STATUS_DISCONNECTING = 6;
inline constexpr DunStatus DUN_STATUS_ERROR = 7;
inline constexpr DunStatus DUN_STATUS_PREPARING_CALLBACK = 8;
inline constexpr DunStatus DUN_STATUS_WAITING_CALLBACK = 9;
inline constexpr DunStatus DUN_STATUS_FAILED = 10;
inline constexpr DunStatus DUN_STATUS_MODEM_BUSY = 11;            // modem link only
inline constexpr DunStatus DUN_STATUS_NETWORK_DISCONNECTED = 12;
inline constexpr DunStatus DUN_STATUS_PPP_ERROR = 13;
inline constexpr DunStatus DUN_STATUS_AUTH_FAILED = 14;
inline constexpr DunStatus DUN_STATUS_PPP_NEGOTIATION_ERROR = 15;
inline constexpr DunStatus DUN_STATUS_NO_NETWORK_RESPONSE = 16;
// The card's +CME ERROR cause of a failed GPRS activation.
inline constexpr DunStatus DUN_STATUS_CME_INVALID_APN = 17;
inline constexpr DunStatus DUN_STATUS_CME_USER_AUTH_FAILED = 18;
inline constexpr DunStatus DUN_STATUS_CME_INVALID_PROFILE = 19;   // PDP authentication failure
inline constexpr DunStatus DUN_STATUS_CME_TEMPORARY_NETWORK_PROBLEM = 20;
inline constexpr DunStatus DUN_STATUS_CME_NOT_AUTHORISED = 21;    // illegal MS or ME
inline constexpr DunStatus DUN_STATUS_CME_NETWORK_NOT_ALLOWED = 22;  // location area not allowed
inline constexpr DunStatus DUN_STATUS_CME_GPRS_NOT_ALLOWED = 23;  // GPRS services not allowed for this SIM
inline constexpr DunStatus DUN_STATUS_CME_ROAMING_NOT_ALLOWED = 24;
inline constexpr DunStatus DUN_STATUS_CME_OPTION_NOT_SUPPORTED = 25;
inline constexpr DunStatus DUN_STATUS_CME_NETWORK_PROBLEM = 26;
inline constexpr DunStatus DUN_STATUS_CME_OPTION_NOT_SUBSCRIBED = 27;
inline constexpr DunStatus DUN_STATUS_CME_PLMN_NOT_ALLOWED = 28;  // reported as a protocol error
inline constexpr DunStatus DUN_STATUS_CME_SIM_NOT_REGISTERED = 29;
inline constexpr DunStatus DUN_STATUS_REGISTRATION_DENIED = 30;   // modem link only
inline constexpr DunStatus DUN_STATUS_CONNECTED_CHECKING_IP = 31;
inline constexpr DunStatus DUN_STATUS_WAITING_FOR_GPRS = 32;      // modem link only

// Called with each status from whichever thread learns it (the caller's, the RAS notifier's,
// the hang-up thread, the adapter monitor), so it must only hand the code on.
using DunStatusCallback = void (*)(DunStatus status);
