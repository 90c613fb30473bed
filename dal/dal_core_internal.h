// The DAL's module state and the internal operations shared by its write thread, its read
// thread and the firmware download. Only code inside dal/ includes this header.
//
// Ownership rules:
// - Everything here is valid from the moment dalOpen starts the threads until dalClose has
//   joined them; the threads use it freely in between.
// - The pending response is touched only while the command section is held (inside a
//   command pending test, or between dalCmdSectionEnter and dalCmdSectionLeave). Whoever
//   takes it out of the slot owns it: it queues it or frees it.
// - The held event and the operator-list buffer belong to the read thread alone (dalClose
//   frees them after the read thread has ended).
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_records.h"
#include "platform/device.h"

struct FwContext;

// ---- Flags --------------------------------------------------------------------------

struct DalFlags {
  std::atomic<bool> writeExit{false};
  std::atomic<bool> readExit{false};
  std::atomic<bool> suspended{false};
  std::atomic<bool> interfaceGone{false};  // set by the read thread when a read fails
  std::atomic<bool> cmdQueueEmpty{true};
  std::atomic<bool> resend{false};         // set by the read thread: write the same line again
};
DalFlags& dalFlags();

// ---- The control interface ------------------------------------------------------------

// "\\.\" and the device name given to dalOpen (empty while closed).
std::string dalDevicePath();
// A reference to the open control device, or null while it is closed (for the passthrough,
// or before open). Reads and writes go through such a reference without holding any lock;
// a close makes a read in progress return a failure.
std::shared_ptr<platform::Device> dalControlDevice();
// True when `device` is the control device open now. A read failure on a device that has been
// closed (and perhaps re-opened) for the passthrough since it was taken is no card removal.
bool dalIsControlDevice(const platform::Device* device);
// Issues a driver I/O control on the control device under the control guard, so that it
// cannot overlap the passthrough's close and re-open. False when the device is closed or the
// driver refused; *bytesReturned (may be null) gets the answered byte count, 0 on failure.
bool dalControlIoctl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* bytesReturned);
// Opens the control interface under the saved device path when it is closed (an open one is
// left as it is) and sets its comm time-outs so that reads return at once. True when the
// control interface is open afterwards.
bool dalOpenControlInterface();
// Closes the control interface (a read in progress on it fails promptly).
void dalCloseControlInterface();

// ---- The command in flight --------------------------------------------------------------

// The command section guards the command-pending flag, the current command's record copy and
// the pending response. It is recursive.
void dalCmdSectionEnter();
void dalCmdSectionLeave();
// Enters the section; when a command is pending returns true with the section still held
// (finish with dalCmdDone, or dalCmdSectionLeave to leave the command running); else leaves
// it and returns false.
bool dalCmdPendingTest();
// Clears the command-pending flag, signals "dalCmdRspEvt" and leaves the section.
void dalCmdDone();
// The pending flag itself (call with the section held; the write thread sets it).
bool dalCmdPending();
void dalSetCmdPending(bool pending);
// Sets the pending flag for a line about to be written and counts up dalCmdSequence.
void dalStartCmdLine();
// The read thread: the card's "> " prompt for the SMS PDU of the line in flight has come.
void dalNoteSmsPrompt();
// The write thread's pause between an SMS command line and its PDU: ends when the prompt
// comes, after `ms` at most (a card that sends none), or at once when the command ends (the
// card answered), the DAL is suspended, the interface is gone or dalClose begins. True when
// the PDU is to be written now (the command is still pending and the card in reach).
bool dalWaitSmsPrompt(int64_t ms);

// The current command: id 0 and time-out 0 when none is in flight. Id and time-out may be
// read at any time; the record copy only with the section held.
int32_t dalCurrentCmdId();
int32_t dalCurrentCmdTimeout();
const DalCmdRecord& dalCurrentCmdRecord();
void dalSetCurrentCmd(const DalCmdRecord& record, int32_t timeoutSeconds);
void dalClearCurrentCmd();

// The number of the command line written last: the write thread counts it up (with the
// section held) each time it sets the command-pending flag to write a line, a resend
// included. The read thread notes it after each read, so that it knows which line's answer
// those bytes can be: a final result read before the line in flight now was written belongs
// to an earlier one and ends nothing.
uint64_t dalCmdSequence();

// The first write of the command in flight, on the steady clock (milliseconds), for the
// 20-second resend window.
int64_t dalFirstWriteMillis();
void dalSetFirstWriteMillis(int64_t ms);
inline constexpr int64_t kDalResendWindowMs = 20000;

// Signals the named auto-reset event "dalCmdRspEvt" (wakes a write thread waiting for an answer).
void dalSignalCmdRspEvt();
// Waits on "dalCmdRspEvt" (the write thread's wait for the final result). True when signalled.
bool dalWaitCmdRspEvt(int64_t timeoutMs);
void dalResetCmdRspEvt();

// The response record being filled for the command in flight (section held).
DalRspEvtRecord*& dalPendingResponse();
// Takes the pending response out of its slot and frees it (enters the section itself).
void dalDropPendingResponse();
// The event record held for its continuation lines (read thread only).
DalRspEvtRecord*& dalHeldEvent();
// The operator-list buffer of DAL_RSP_GET_OPERATOR_LIST (read thread only; emptied by dalClose).
std::vector<uint8_t>& dalOperatorListBuffer();

// ---- Records -----------------------------------------------------------------------------

// The DAL allocator: each block carries a hidden link word (and its size) in front of the
// address handed out. Blocks are zero-filled when allocated. A block allocated with
// dalAllocWiped (command copies: their argument areas carry PINs and passwords) is also
// wiped when freed; response and event records are not. Null on out of memory;
// dalFree(nullptr) does nothing.
void* dalAlloc(size_t size);
void* dalAllocWiped(size_t size);
void dalFree(void* block);
// Blocks allocated and not yet freed (records the client holds included).
int dalLiveBlocks();
// A zero-filled response (kind 0) or event (kind 1) record with the given id, or null.
DalRspEvtRecord* dalAllocRspEvt(int32_t kind, int32_t id);
// Appends a finished record to the response queue and then calls the notification procedure
// with it, on the calling thread. The record belongs to the queue afterwards (null is ignored).
void dalPostRecord(DalRspEvtRecord* record);
// Builds and posts a record whose payload is the given 32-bit words (dropped when no record
// can be allocated).
void dalPostWords(int32_t kind, int32_t id, std::initializer_list<int32_t> words);

// ---- Command queue (write thread) ----------------------------------------------------------

// The oldest queued command copy (free it with dalFree), or null.
DalCmdRecord* dalCmdQueueGet();
int dalCmdQueueCount();
// Waits up to timeoutMs (platform::kInfinite: no limit) for a record to be queued, a suspend
// or resume by the client, or dalClose; returns at once when one of them came since the last wait.
void dalWaitForWork(int64_t timeoutMs);

// ---- Suspend and resume without the open test (for the write thread's passthrough) ---------

void dalSuspendInternal();
void dalResumeInternal();

// ---- Driver and firmware -----------------------------------------------------------------------

// The GPRS connect of DAL_CMD_GPRS_CONNECT, run by the write thread: answers DAL_RSP_GPRS_CONNECT.
void dalGprsConnect(const DalCmdRecord* record);

// Count of GPRS connect and disconnect controls accepted (never reset).
std::atomic<uint32_t>& dalGprsRequestCounter();
// The firmware context, prepared by dalOpen with the DAL's progress procedure.
FwContext& dalFwContext();
// The DAL's progress procedure: queues DAL_EVT_FIRMWARE_PROGRESS (bytes done, bytes total).
void dalFwProgress(uint32_t bytesDone, uint32_t bytesTotal);

// Sleeps on platform::Clock; returns early when dalClose begins.
void dalSleepMs(int64_t ms);
// The read thread's wait while it has nothing to read (no time limit): returns once the
// read-thread exit flag is set, or the control interface is open, not gone, and is either
// another handle than `failed` (whose read failed; null: none) or the same one with the DAL
// no longer suspended.
void dalWaitForControl(const platform::Device* failed);

// ---- The write thread's line check ----------------------------------------------------------

// True when a built command line holds CR, LF or Ctrl-Z before its final CR LF (the SMS
// commands 51 and 54 end in two line ends: their length text carries its own). Such a line is
// never written.
bool dalLineHasStrayLineEnd(int32_t cmdId, const std::string& line);

// ---- Thread bodies (started by dalOpen) -----------------------------------------------------------

void dalWriteThreadProc();
void dalReadThread();
