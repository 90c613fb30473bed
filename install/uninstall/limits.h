// The limits of a removal description: list capacities and text lengths in characters.
#pragma once

#include <cstddef>

inline constexpr int ZIRA_MAX_NUM_FRIENDLY_NAMES = 64;
inline constexpr int ZIRA_MAX_FRIENDLY_NAME_LEN = 128;
inline constexpr int ZIRA_MAX_NUM_APPLETS = 8;
// For installed files, shortcuts, folders and services alike.
inline constexpr int ZIRA_MAX_NUM_INSTALLED_FILES = 64;
inline constexpr int ZIRA_MAX_INSTALLED_FILE_NAME_LEN = 128;
inline constexpr int ZIRA_MAX_NUM_DEVICE_CLASS_NAMES = 4;
inline constexpr int ZIRA_MAX_NUM_REG_KEYS = 64;
inline constexpr int ZIRA_MAX_NUM_HARDWARE_IDS = 128;
inline constexpr int ZIRA_MAX_HARDWARE_ID_LEN = 64;

// The other text fields.
inline constexpr int ZIRA_MAX_SHORT_NAME_LEN = 16;   // ModemProvider, ShortProductName
inline constexpr int ZIRA_MAX_FULL_NAME_LEN = 64;    // FullCompanyName, FullProductName, DeviceServiceName
inline constexpr int ZIRA_MAX_TEXT_LEN = 128;        // Version, keys, applet texts, search texts
inline constexpr int ZIRA_MAX_DEVICE_LEN = 8;        // Device
inline constexpr int ZIRA_MAX_DEVICE_CLASS_NAME_LEN = 8;
inline constexpr int ZIRA_MAX_REG_SUB_KEY_LEN = 1024;
inline constexpr int ZIRA_MAX_WIN_VER_LEN = 8;
inline constexpr int ZIRA_MAX_INF_PRODUCT_NAME_LEN = 63;  // FullProductName of an OEM INF
// INI hardware ids shorter than this end the DeviceID list.
inline constexpr int ZIRA_MIN_INI_DEVICE_ID_LEN = 37;

// A terminated UTF-8 text of at most `Chars` characters (four bytes a character).
template <std::size_t Chars>
using ZIRAText = char[4 * Chars + 1];
