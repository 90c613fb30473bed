// The argument block of DAL_CMD_GPRS_CONNECT, handed unchanged to the driver's connect
// control: a byte layout shared with the driver (little-endian words, packed).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "dal/dal_records.h"

inline constexpr uint32_t kGprsOptStaticIp = 0x2;
inline constexpr uint32_t kGprsOptStaticDns = 0x4;
inline constexpr uint32_t kGprsOptHeaderCompression = 0x8;
inline constexpr uint32_t kGprsOptDataCompression = 0x200;

#pragma pack(push, 1)
struct DalGprsConnectRequest {
  char dialText[129];   // "*99***<context>#", terminated
  char userName[40];    // terminated
  char password[43];    // terminated
  uint32_t options;     // kGprsOpt* bits
  uint32_t staticIp;    // first address octet in the lowest byte
  uint32_t primaryDns;
  uint32_t secondaryDns;
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the driver block is little-endian");
static_assert(sizeof(DalGprsConnectRequest) == 228);
static_assert(offsetof(DalGprsConnectRequest, userName) == 129);
static_assert(offsetof(DalGprsConnectRequest, password) == 169);
static_assert(offsetof(DalGprsConnectRequest, options) == 212);
static_assert(offsetof(DalGprsConnectRequest, staticIp) == 216);
static_assert(offsetof(DalGprsConnectRequest, primaryDns) == 220);
static_assert(offsetof(DalGprsConnectRequest, secondaryDns) == 224);
static_assert(sizeof(DalGprsConnectRequest) <= kDalArgAreaSize);
