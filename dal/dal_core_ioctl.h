// The card driver's I/O control codes (device type 0x1B, buffered, any access) and the two
// standard serial controls used on the data channel.
#pragma once

#include <cstdint>

inline constexpr uint32_t IOCTL_RV40_RADIO_ON_INSERT_OFF = 0x1B2004;
inline constexpr uint32_t IOCTL_RV40_RADIO_ON_INSERT_ON = 0x1B2008;
inline constexpr uint32_t IOCTL_RV40_GET_CARD_STATUS = 0x1B2014;
inline constexpr uint32_t IOCTL_RV40_RESET_CARD = 0x1B2018;
inline constexpr uint32_t IOCTL_RV40_SET_DOWNLOAD_MODE = 0x1B201C;
inline constexpr uint32_t IOCTL_RV40_GET_DRIVER_VERSION = 0x1B2024;
inline constexpr uint32_t IOCTL_RV40_GPRS_CONNECT = 0x1B202C;
inline constexpr uint32_t IOCTL_RV40_GPRS_DISCONNECT = 0x1B2030;
inline constexpr uint32_t IOCTL_RV40_GET_GPRS_STATE = 0x1B2034;
inline constexpr uint32_t IOCTL_RV40_GET_STATISTICS = 0x1B2038;
inline constexpr uint32_t IOCTL_RV40_GET_IP_ADDRESS = 0x1B203C;
inline constexpr uint32_t IOCTL_RV40_GET_RADIO_ON_INSERT = 0x1B2040;
inline constexpr uint32_t IOCTL_SERIAL_CLR_DTR = 0x1B0028;
inline constexpr uint32_t IOCTL_SERIAL_GET_MODEMSTATUS = 0x1B0068;

// Bit 7 of the modem status word: DCD.
inline constexpr uint32_t kSerialModemStatusDcd = 0x80;
