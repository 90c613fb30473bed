// The device access layer's public interface: open and close the card's control
// interface, send commands, take response and event records, suspend and resume,
// names of ids for traces, and the card driver's queries.
#pragma once

#include <cstdint>
#include <string>

#include "dal/dal_ids.h"
#include "dal/dal_records.h"

namespace platform {
class Device;
}

// Opens the DAL on the control interface `deviceName` (for example "qorww_CTRL0").
// 0 on success; 6 when the control interface cannot be opened (nothing is created), and
// also when the DAL is already open (the open instance keeps running untouched).
int dalOpen(DalNotifyProc notify, const char* deviceName);

// Stops both threads and frees everything the DAL holds. 7 when not open. Records the client
// has already taken stay valid until it frees them. Must not be called from the notification
// procedure or from a DAL thread.
int dalClose();

// Queues a copy of *cmd (never blocks on the card). 7 not open, 1 class word 4 or above,
// 2 command id outside 0..95 or a failed immediate driver control (80, 81, 89), 5 out of
// memory; 0 only when the command was queued (or carried out at once, or dropped for class -1).
int dalSendCmd(const DalCmdRecord* cmd);

// The oldest queued record, removed from the queue, or null (empty queue, DAL not open).
DalRspEvtRecord* dalGetRspEvt();
// Frees a record taken with dalGetRspEvt (null is allowed); returns 0.
int dalFreeRspEvt(DalRspEvtRecord* record);

// While suspended nothing is written: every command taken, and the one in flight, is answered
// with DAL_RSP_CMD_TIMEOUT. Both return 7 when not open, else 0.
int dalSuspend();
int dalResume();

// 1 when the write thread last found the command queue empty (also while closed), else 0.
int dalCmdQueueEmpty();

// Names for traces; the empty text for an id without a name.
const char* dalCmdName(int32_t cmdId);
const char* dalRspEvtName(const DalRspEvtRecord* record);

// Card driver queries. Each fails (with the value given) when the DAL is not open or the
// control interface is closed (for the passthrough).
// The driver's version text; empty on any failure.
std::string dalGetDriverVersion();
// Presets state 8 and error 0; 1 with both words on success, else 0.
int dalGetGprsState(int32_t* state, int32_t* error);
// 1 and the IPv4 address (first octet in the lowest byte), else 0.
int dalGetIpAddress(uint32_t* address);
// Six counters in the driver's order; 1 on success, else 0.
int dalGetStatistics(uint32_t* c1, uint32_t* c2, uint32_t* c3, uint32_t* c4, uint32_t* c5, uint32_t* c6);
// The radio-on-insert setting word, or -1.
int32_t dalGetRadioOnInsert();
// Mode 1 on, 4 off; 1 when the driver accepts it, else 0 (any other mode: 0, no driver call).
int dalSetRadioOnInsert(int32_t mode);
// 0 and *status = 0, 1 or 2 from the card status bits; 4 on failure (status unchanged).
int dalGetCardStatus(int32_t* status);
// GPRS connect and disconnect controls the driver accepted since the program started.
uint32_t dalGetGprsRequestCount();
// 1 when DCD is set on `serial` (also when it cannot be read), 0 when clear.
int dalGetDcd(platform::Device* serial);
