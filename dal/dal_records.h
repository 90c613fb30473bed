// The records that cross the DAL's boundary: a command going out, a response or
// event coming in, and the client's notification procedure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_ids.h"

// Argument area of a command. Text fields are sized for their character count in UTF-8
// (four bytes a character and the terminator), so the area is larger than the card's
// own 1000 bytes; blocks laid over it static_assert that they fit.
inline constexpr size_t kDalArgAreaSize = 2000;
// Payload area of a response or event, sized the same way.
inline constexpr size_t kDalPayloadSize = 131072;

struct DalCmdRecord {
  int32_t classWord;  // 0..3 chosen by the client; -1 drops the record unsent; 4 and above refused
  int32_t cmdId;      // DAL_CMD_*
  alignas(8) uint8_t args[kDalArgAreaSize];
};

struct DalRspEvtRecord {
  int32_t reserved;  // always 0
  int32_t kind;      // DAL_KIND_RESPONSE or DAL_KIND_EVENT
  int32_t id;        // DAL_RSP_* or DAL_EVT_*
  alignas(8) uint8_t payload[kDalPayloadSize];
};

static_assert(offsetof(DalCmdRecord, cmdId) == 4);
static_assert(offsetof(DalCmdRecord, args) == 8);
static_assert(offsetof(DalRspEvtRecord, payload) == 16);

// Called on a DAL thread once for every record appended to the response queue. The record
// belongs to the queue: the procedure only signals the client's own thread.
using DalNotifyProc = void (*)(DalRspEvtRecord* record);

// Typed views of the areas: a block type T laid over a record's area.
template <class T>
T* DalArgs(DalCmdRecord* r) {
  static_assert(sizeof(T) <= kDalArgAreaSize, "argument block does not fit the argument area");
  return reinterpret_cast<T*>(r->args);
}
template <class T>
const T* DalArgs(const DalCmdRecord* r) {
  static_assert(sizeof(T) <= kDalArgAreaSize, "argument block does not fit the argument area");
  return reinterpret_cast<const T*>(r->args);
}
template <class T>
T* DalPayload(DalRspEvtRecord* r) {
  static_assert(sizeof(T) <= kDalPayloadSize, "payload does not fit the payload area");
  return reinterpret_cast<T*>(r->payload);
}
template <class T>
const T* DalPayload(const DalRspEvtRecord* r) {
  static_assert(sizeof(T) <= kDalPayloadSize, "payload does not fit the payload area");
  return reinterpret_cast<const T*>(r->payload);
}
