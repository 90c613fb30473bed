// The result codes that every Dun function returns (0 is success).
#pragma once

inline constexpr int DUN_OK = 0;
inline constexpr int DUN_ERR_FAILED = 1;        // a registry, RAS, file or system call failed
inline constexpr int DUN_ERR_NO_MODEM = 2;      // the layer is not initialised
inline constexpr int DUN_ERR_LIST_FULL = 3;     // more entries than the caller's array holds
inline constexpr int DUN_ERR_NOT_FOUND = 4;     // no such connection, empty name, no connection up
inline constexpr int DUN_ERR_EXISTS = 5;        // a connection of that name exists (either store)
inline constexpr int DUN_ERR_RAS_ENTRY = 6;     // writing a RAS entry or its dial parameters failed
inline constexpr int DUN_ERR_DAL = 7;           // the DAL refused a command
inline constexpr int DUN_ERR_INVALID_NAME = 8;  // the connection name is not acceptable
inline constexpr int DUN_ERR_CANCELLED = 10;    // the user cancelled the connect prompt
