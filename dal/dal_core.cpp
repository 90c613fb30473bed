// The DAL core: module state, the allocator, the two queues, open and close, the client's
// send/take/free functions, suspend and resume, and the internal operations the threads share.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_charset.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_core_ioctl.h"
#include "dal/dal_fw.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace {

// The hidden word in front of every block: the queue link, the block's size and its state:
// whether it is wiped when freed (command copies: argument areas carry PINs and passwords),
// whether the notification procedure is being called with it, and whether the client freed
// it meanwhile (the notifier then frees it when the procedure returns).
constexpr uint32_t kBlockWipe = 1, kBlockNotifying = 2, kBlockFreeAsked = 4;
struct BlockHeader {
  BlockHeader* link;
  uint32_t size;
  std::atomic<uint32_t> state;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(BlockHeader) == 16, "keeps the blocks 16-byte aligned");

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }
void* BlockOf(BlockHeader* h) { return h + 1; }

struct DalQueue {
  BlockHeader* head = nullptr;
  BlockHeader* tail = nullptr;
  std::atomic<int> count{0};
  std::shared_ptr<platform::Mutex> mutex;
};

constexpr int64_t kQueueGetWaitMs = 1000;
// Bound of one write to the control interface (a command line or an SMS PDU of at most a
// few hundred bytes goes out at once to a card that takes it).
constexpr uint32_t kControlWriteTimeoutMs = 5000;

// Life cycle of the one DAL instance. Client calls are admitted only while Open; dalClose
// moves to Closing before it stops the threads, so that calls arriving meanwhile (from any
// thread, the notification procedure included) get "not open" at once, and it tears the
// state down only once every admitted call has left (the gate's exclusive lock).
enum : int { kClosed = 0, kOpen = 1, kClosing = 2 };

struct Core {
  std::shared_mutex gate;
  std::atomic<int> state{kClosed};

  std::mutex pathMutex;
  std::string devicePath;

  std::mutex controlGuard;
  std::shared_ptr<platform::Device> control;

  DalNotifyProc notify = nullptr;
  DalQueue cmdQueue;
  DalQueue rspQueue;
  std::shared_ptr<platform::Event> cmdRspEvt;
  platform::Event workEvent{false, false};  // a command was queued, suspend, resume, or close
  // The threads' pauses (dalSleepMs, dalWaitSmsPrompt, dalWaitForControl): ended early by
  // dalClose, and looked at again whenever the state they wait for may have changed.
  std::mutex sleepMutex;
  std::condition_variable sleepCv;
  bool sleepExit = false;
  std::atomic<int> liveBlocks{0};
  std::atomic<uint64_t> cmdSequence{0};

  platform::CriticalSection section;
  // Written with the section held; read without it by the writer's pause before a PDU.
  std::atomic<bool> cmdPending{false};
  std::atomic<bool> smsPrompt{false};  // the card's "> " for the line in flight has come
  std::atomic<int32_t> currentId{0};
  std::atomic<int32_t> currentTimeout{0};
  DalCmdRecord currentRecord{};
  std::atomic<int64_t> firstWriteMs{0};
  DalRspEvtRecord* pendingResponse = nullptr;
  DalRspEvtRecord* heldEvent = nullptr;
  std::vector<uint8_t> operatorList;

  DalFlags flags;
  std::atomic<uint32_t> gprsRequests{0};
  FwContext fw;

  std::thread writer;
  std::thread reader;
};

// Never destroyed: threads may outlive static destruction at program exit.
Core& C() {
  static Core* core = new Core;
  return *core;
}

// Takes the queue's mutex, waiting at most timeoutMs (kInfinite: until it is free). The
// mutex is only ever held for a list operation or a notification, so the wait polls it
// instead of blocking in a timed wait.
bool LockQueue(DalQueue& q, int64_t timeoutMs) {
  if (!q.mutex) return false;
  platform::Clock& clock = platform::GetClock();
  const platform::SteadyTime deadline =
      timeoutMs < 0 ? platform::SteadyTime::max() : clock.SteadyNow() + platform::Milliseconds(timeoutMs);
  for (int i = 0;; ++i) {
    if (q.mutex->Lock(0) == platform::WaitResult::Signaled) return true;
    if (timeoutMs >= 0 && clock.SteadyNow() >= deadline) return false;
    if (i < 64)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

bool QueuePut(DalQueue& q, void* element, int64_t timeoutMs) {
  if (!LockQueue(q, timeoutMs)) return false;
  BlockHeader* h = HeaderOf(element);
  h->link = nullptr;
  if (q.tail)
    q.tail->link = h;
  else
    q.head = h;
  q.tail = h;
  q.count.fetch_add(1);
  q.mutex->Unlock();
  return true;
}

void* QueueGet(DalQueue& q, int64_t timeoutMs) {
  if (!LockQueue(q, timeoutMs)) return nullptr;
  BlockHeader* h = q.head;
  if (h) {
    q.head = h->link;
    if (!q.head) q.tail = nullptr;
    h->link = nullptr;
    q.count.fetch_sub(1);
  }
  q.mutex->Unlock();
  return h ? BlockOf(h) : nullptr;
}

// Frees every element; only while no thread uses the queue.
void QueueEmpty(DalQueue& q) {
  BlockHeader* h = q.head;
  while (h) {
    BlockHeader* next = h->link;
    dalFree(BlockOf(h));
    h = next;
  }
  q.head = q.tail = nullptr;
  q.count = 0;
}

// Wakes the threads' pauses (dalSleepMs, dalWaitSmsPrompt) to look at their state again.
void WakePauses() {
  Core& c = C();
  { std::lock_guard<std::mutex> g(c.sleepMutex); }
  c.sleepCv.notify_all();
}

void SetDevicePath(std::string path) {
  std::lock_guard<std::mutex> g(C().pathMutex);
  C().devicePath = std::move(path);
}

bool IsOpen() { return C().state.load() == kOpen; }

void FreeBlock(BlockHeader* h) {
  if (h->state.load(std::memory_order_relaxed) & kBlockWipe) explicit_bzero(BlockOf(h), h->size);
  C().liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(h);
}

// Records queued by this thread while it held the command section, whose notification waits
// until the section is left: the procedure is never called with a DAL lock held.
thread_local int t_sectionDepth = 0;
thread_local std::vector<BlockHeader*> t_unnotified;

void Notify(BlockHeader* h) {
  if (DalNotifyProc notify = C().notify) notify(static_cast<DalRspEvtRecord*>(BlockOf(h)));
  // The client may have taken and freed the record while the procedure ran.
  if (h->state.fetch_and(~kBlockNotifying, std::memory_order_acq_rel) & kBlockFreeAsked) FreeBlock(h);
}

void SectionEnter() {
  C().section.Enter();
  ++t_sectionDepth;
}

void SectionLeave() {
  --t_sectionDepth;
  C().section.Leave();
  if (t_sectionDepth == 0 && !t_unnotified.empty()) {
    // By index: the list keeps its room from one command to the next.
    for (size_t i = 0; i < t_unnotified.size(); ++i) Notify(t_unnotified[i]);
    t_unnotified.clear();
  }
}

}  // namespace

// ---- Internal operations --------------------------------------------------------------------

DalFlags& dalFlags() { return C().flags; }

std::string dalDevicePath() {
  std::lock_guard<std::mutex> g(C().pathMutex);
  return C().devicePath;
}

std::shared_ptr<platform::Device> dalControlDevice() {
  std::lock_guard<std::mutex> g(C().controlGuard);
  return C().control;
}

bool dalIsControlDevice(const platform::Device* device) {
  std::lock_guard<std::mutex> g(C().controlGuard);
  return device && C().control.get() == device;
}

bool dalControlIoctl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* bytesReturned) {
  uint32_t count = 0;
  bool ok = false;
  {
    std::lock_guard<std::mutex> g(C().controlGuard);
    if (C().control) ok = C().control->IoControl(code, in, inSize, out, outSize, &count);
  }
  if (!ok) count = 0;
  if (bytesReturned) *bytesReturned = count;
  return ok;
}

bool dalOpenControlInterface() {
  std::string path = dalDevicePath();
  {
    std::lock_guard<std::mutex> g(C().controlGuard);
    if (C().control) return true;
    if (path.empty()) return false;
    int error = 0;
    std::unique_ptr<platform::Device> device = platform::OpenDevice(path, &error);
    if (!device) return false;
    platform::CommTimeouts t;
    if (device->GetCommTimeouts(&t)) {
      t.readIntervalTimeout = platform::kMaxDword;
      t.readTotalTimeoutMultiplier = 0;
      t.readTotalTimeoutConstant = 0;
      // A write the card does not take gives up (short) instead of holding the write thread.
      t.writeTotalTimeoutMultiplier = 0;
      t.writeTotalTimeoutConstant = kControlWriteTimeoutMs;
      device->SetCommTimeouts(t);
    }
    C().control = std::move(device);
  }
  WakePauses();  // a read thread waiting for the control interface reads it now
  return true;
}

void dalCloseControlInterface() {
  std::shared_ptr<platform::Device> device;
  {
    std::lock_guard<std::mutex> g(C().controlGuard);
    device = std::move(C().control);
    C().control.reset();
    if (device) device->Close();
  }
  WakePauses();
}

void dalCmdSectionEnter() { SectionEnter(); }
void dalCmdSectionLeave() { SectionLeave(); }

bool dalCmdPendingTest() {
  SectionEnter();
  if (C().cmdPending) return true;
  SectionLeave();
  return false;
}

void dalCmdDone() {
  C().cmdPending = false;
  if (C().cmdRspEvt) C().cmdRspEvt->Set();
  SectionLeave();
  WakePauses();
}

bool dalCmdPending() { return C().cmdPending; }

void dalSetCmdPending(bool pending) {
  SectionEnter();
  C().cmdPending = pending;
  SectionLeave();
}

void dalStartCmdLine() {
  SectionEnter();
  C().cmdSequence.fetch_add(1);
  C().smsPrompt = false;
  C().cmdPending = true;
  SectionLeave();
}

void dalNoteSmsPrompt() {
  C().smsPrompt = true;
  WakePauses();
}

bool dalWaitSmsPrompt(int64_t ms) {
  Core& c = C();
  {
    std::unique_lock<std::mutex> lock(c.sleepMutex);
    platform::GetClock().WaitFor(lock, c.sleepCv, ms, [&] {
      return c.sleepExit || c.smsPrompt.load() || !c.cmdPending.load() || c.flags.suspended.load() ||
             c.flags.interfaceGone.load();
    });
  }
  return !c.flags.writeExit && !c.flags.suspended && !c.flags.interfaceGone && c.cmdPending.load();
}

uint64_t dalCmdSequence() { return C().cmdSequence.load(); }

int32_t dalCurrentCmdId() { return C().currentId.load(); }
int32_t dalCurrentCmdTimeout() { return C().currentTimeout.load(); }
const DalCmdRecord& dalCurrentCmdRecord() { return C().currentRecord; }

void dalSetCurrentCmd(const DalCmdRecord& record, int32_t timeoutSeconds) {
  SectionEnter();
  std::memcpy(&C().currentRecord, &record, sizeof record);
  C().currentId = record.cmdId;
  C().currentTimeout = timeoutSeconds;
  SectionLeave();
}

void dalClearCurrentCmd() {
  SectionEnter();
  explicit_bzero(&C().currentRecord, sizeof C().currentRecord);
  C().currentId = 0;
  C().currentTimeout = 0;
  SectionLeave();
}

int64_t dalFirstWriteMillis() { return C().firstWriteMs.load(); }
void dalSetFirstWriteMillis(int64_t ms) { C().firstWriteMs = ms; }

void dalSignalCmdRspEvt() {
  if (C().cmdRspEvt) C().cmdRspEvt->Set();
  WakePauses();
}

bool dalWaitCmdRspEvt(int64_t timeoutMs) {
  return C().cmdRspEvt && C().cmdRspEvt->Wait(timeoutMs) == platform::WaitResult::Signaled;
}

void dalResetCmdRspEvt() {
  if (C().cmdRspEvt) C().cmdRspEvt->Reset();
}

DalRspEvtRecord*& dalPendingResponse() { return C().pendingResponse; }

void dalDropPendingResponse() {
  SectionEnter();
  DalRspEvtRecord* r = C().pendingResponse;
  C().pendingResponse = nullptr;
  SectionLeave();
  dalFree(r);
}

DalRspEvtRecord*& dalHeldEvent() { return C().heldEvent; }
std::vector<uint8_t>& dalOperatorListBuffer() { return C().operatorList; }

namespace {

void* AllocBlock(size_t size, bool wipe) {
  if (size > UINT32_MAX - sizeof(BlockHeader)) return nullptr;
  auto* h = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
  if (!h) return nullptr;
  h->link = nullptr;
  h->size = static_cast<uint32_t>(size);
  h->state.store(wipe ? kBlockWipe : 0, std::memory_order_relaxed);
  C().liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return BlockOf(h);
}

}  // namespace

void* dalAlloc(size_t size) { return AllocBlock(size, false); }
void* dalAllocWiped(size_t size) { return AllocBlock(size, true); }


void dalFree(void* block) {
  if (!block) return;
  BlockHeader* h = HeaderOf(block);
  uint32_t state = h->state.load(std::memory_order_acquire);
  while (state & kBlockNotifying) {
    // Freed while the notification procedure still looks at it: the notifier frees it.
    if (h->state.compare_exchange_weak(state, state | kBlockFreeAsked, std::memory_order_acq_rel)) return;
  }
  FreeBlock(h);
}

int dalLiveBlocks() { return C().liveBlocks.load(); }

DalRspEvtRecord* dalAllocRspEvt(int32_t kind, int32_t id) {
  auto* r = static_cast<DalRspEvtRecord*>(dalAlloc(sizeof(DalRspEvtRecord)));
  if (!r) return nullptr;
  r->reserved = 0;
  r->kind = kind;
  r->id = id;
  return r;
}


void dalPostRecord(DalRspEvtRecord* record) {
  if (!record) return;
  BlockHeader* h = HeaderOf(record);
  // Marked before it is queued: the client may take and free it before the procedure ends.
  h->state.fetch_or(kBlockNotifying, std::memory_order_acq_rel);
  if (!QueuePut(C().rspQueue, record, platform::kInfinite)) {
    h->state.fetch_and(~kBlockNotifying, std::memory_order_acq_rel);
    dalFree(record);
    return;
  }
  if (t_sectionDepth > 0)
    t_unnotified.push_back(h);
  else
    Notify(h);
}

void dalPostWords(int32_t kind, int32_t id, std::initializer_list<int32_t> words) {
  DalRspEvtRecord* r = dalAllocRspEvt(kind, id);
  if (!r) return;
  size_t i = 0;
  for (int32_t w : words) {
    std::memcpy(r->payload + i * sizeof(int32_t), &w, sizeof w);
    ++i;
  }
  dalPostRecord(r);
}

DalCmdRecord* dalCmdQueueGet() { return static_cast<DalCmdRecord*>(QueueGet(C().cmdQueue, kQueueGetWaitMs)); }
int dalCmdQueueCount() { return C().cmdQueue.count.load(); }

void dalWaitForWork(int64_t timeoutMs) {
  if (C().flags.writeExit) return;
  C().workEvent.Wait(timeoutMs);
}

void dalSuspendInternal() {
  C().flags.suspended = true;
  dalSignalCmdRspEvt();
}

void dalResumeInternal() {
  dalResetCmdRspEvt();
  C().flags.suspended = false;
  WakePauses();
}

std::atomic<uint32_t>& dalGprsRequestCounter() { return C().gprsRequests; }
FwContext& dalFwContext() { return C().fw; }

void dalFwProgress(uint32_t bytesDone, uint32_t bytesTotal) {
  dalPostWords(DAL_KIND_EVENT, DAL_EVT_FIRMWARE_PROGRESS,
               {static_cast<int32_t>(bytesDone), static_cast<int32_t>(bytesTotal)});
}

void dalSleepMs(int64_t ms) {
  if (ms <= 0) return;
  // Ends early when dalClose begins, so that no pause holds up the close.
  Core& c = C();
  std::unique_lock<std::mutex> lock(c.sleepMutex);
  platform::GetClock().WaitFor(lock, c.sleepCv, ms, [&] { return c.sleepExit; });
}

void dalWaitForControl(const platform::Device* failed) {
  Core& c = C();
  std::unique_lock<std::mutex> lock(c.sleepMutex);
  platform::GetClock().WaitFor(lock, c.sleepCv, platform::kInfinite, [&] {
    if (c.flags.readExit) return true;
    if (c.flags.interfaceGone) return false;
    std::lock_guard<std::mutex> g(c.controlGuard);
    return c.control && (c.control.get() != failed || !c.flags.suspended);
  });
}

// ---- The client's interface -------------------------------------------------------------------

int dalOpen(DalNotifyProc notify, const char* deviceName) {
  Core& c = C();
  std::unique_lock<std::shared_mutex> gate(c.gate);
  if (c.state.load() != kClosed) {
    DebugTrace("dalOpen: DAL already open\n");
    return DAL_ERR_OPEN_FAILED;
  }
  c.flags.writeExit = false;
  c.flags.readExit = false;
  c.flags.cmdQueueEmpty = true;
  SetDevicePath(std::string("\\\\.\\") + (deviceName ? deviceName : ""));
  if (!deviceName || !*deviceName || !dalOpenControlInterface()) {
    DebugTrace("dalOpen: Can't open RV40 control interface\n");
    SetDevicePath("");
    return DAL_ERR_OPEN_FAILED;
  }
  // The card starts in its default character set; a +CSCS change is followed from here on.
  dalSetCardCharset(DAL_CHARSET_GSM);
  c.flags.suspended = false;
  c.flags.interfaceGone = false;
  c.flags.resend = false;
  c.cmdQueue.mutex = platform::CreateNamedMutex("dalCmdQMutex");
  c.rspQueue.mutex = platform::CreateNamedMutex("dalRspEvtQMutex");
  c.cmdRspEvt = platform::CreateNamedEvent("dalCmdRspEvt", false, false);
  c.cmdRspEvt->Reset();
  c.workEvent.Reset();
  {
    std::lock_guard<std::mutex> g(c.sleepMutex);
    c.sleepExit = false;
  }
  c.notify = notify;
  c.cmdPending = false;
  dalClearCurrentCmd();
  c.firstWriteMs = 0;
  QueueEmpty(c.cmdQueue);
  QueueEmpty(c.rspQueue);
  FwInitContext(&c.fw, dalFwProgress);
  c.state = kOpen;
  c.writer = std::thread(dalWriteThreadProc);
  c.reader = std::thread(dalReadThread);
  return DAL_OK;
}

int dalClose() {
  Core& c = C();
  {
    std::unique_lock<std::shared_mutex> gate(c.gate);
    if (c.state.load() != kOpen) return DAL_ERR_NOT_OPEN;
    c.state = kClosing;
  }
  c.flags.writeExit = true;
  {
    std::lock_guard<std::mutex> g(c.sleepMutex);
    c.sleepExit = true;
    c.sleepCv.notify_all();
  }
  c.workEvent.Set();
  dalSignalCmdRspEvt();
  // Closing the control interface first ends a write the card does not take (and the read
  // thread's wait for bytes) at once; the failed read then counts as the close, not as a
  // pulled card. A re-open by a close-passthrough still in progress is closed below.
  dalCloseControlInterface();
  if (c.writer.joinable()) c.writer.join();
  c.flags.readExit = true;
  dalCloseControlInterface();  // also wakes a read thread waiting for the control interface
  if (c.reader.joinable()) c.reader.join();

  std::unique_lock<std::shared_mutex> gate(c.gate);
  dalClearCurrentCmd();
  c.cmdPending = false;
  QueueEmpty(c.cmdQueue);
  QueueEmpty(c.rspQueue);
  dalFree(c.pendingResponse);
  c.pendingResponse = nullptr;
  dalFree(c.heldEvent);
  c.heldEvent = nullptr;
  c.cmdQueue.mutex.reset();
  c.rspQueue.mutex.reset();
  c.cmdRspEvt.reset();
  dalCloseControlInterface();
  FwClosePassthrough(&c.fw);
  c.operatorList.clear();
  c.operatorList.shrink_to_fit();
  SetDevicePath("");
  c.notify = nullptr;
  c.flags.cmdQueueEmpty = true;
  c.state = kClosed;
  return DAL_OK;
}

int dalSendCmd(const DalCmdRecord* cmd) {
  Core& c = C();
  std::shared_lock<std::shared_mutex> gate(c.gate);
  if (!IsOpen()) return DAL_ERR_NOT_OPEN;
  if (!cmd) return DAL_ERR_BAD_COMMAND;
  if (cmd->classWord >= 4) return DAL_ERR_CLASS_WORD;
  const int32_t id = cmd->cmdId;
  if (id < 0 || id >= DAL_CMD_COUNT) return DAL_ERR_BAD_COMMAND;

  if (id == DAL_CMD_RESET_CARD || id == DAL_CMD_SET_DOWNLOAD_MODE || id == DAL_CMD_GPRS_DISCONNECT) {
    uint32_t code = 0;
    if (id == DAL_CMD_RESET_CARD) {
      DebugTrace("cmdId = %d, IOCTL_RV40_RESET_CARD", id);
      code = IOCTL_RV40_RESET_CARD;
    } else if (id == DAL_CMD_SET_DOWNLOAD_MODE) {
      DebugTrace("cmdId = %d, IOCTL_RV40_SET_DOWNLOAD_MODE", id);
      code = IOCTL_RV40_SET_DOWNLOAD_MODE;
    } else {
      DebugTrace("cmdId = %d, IOCTL_RV40_GPRS_DISCONNECT", id);
      code = IOCTL_RV40_GPRS_DISCONNECT;
    }
    if (!dalControlIoctl(code, nullptr, 0, nullptr, 0, nullptr)) return DAL_ERR_BAD_COMMAND;
    if (id == DAL_CMD_GPRS_DISCONNECT) c.gprsRequests.fetch_add(1);
    return DAL_OK;
  }

  void* copy = dalAllocWiped(sizeof(DalCmdRecord));
  if (!copy) return DAL_ERR_NO_MEMORY;
  std::memcpy(copy, cmd, sizeof(DalCmdRecord));
  // The command queue's mutex is only ever held for a list operation: wait for it, so that a
  // result of 0 always means the command was queued.
  if (!QueuePut(c.cmdQueue, copy, platform::kInfinite)) {
    dalFree(copy);
    return DAL_ERR_NO_MEMORY;
  }
  c.workEvent.Set();
  return DAL_OK;
}

DalRspEvtRecord* dalGetRspEvt() {
  Core& c = C();
  std::shared_lock<std::shared_mutex> gate(c.gate);
  if (!IsOpen()) return nullptr;
  return static_cast<DalRspEvtRecord*>(QueueGet(c.rspQueue, kQueueGetWaitMs));
}

int dalFreeRspEvt(DalRspEvtRecord* record) {
  dalFree(record);
  return DAL_OK;
}

int dalSuspend() {
  std::shared_lock<std::shared_mutex> gate(C().gate);
  if (!IsOpen()) return DAL_ERR_NOT_OPEN;
  dalSuspendInternal();
  C().workEvent.Set();
  return DAL_OK;
}

int dalResume() {
  std::shared_lock<std::shared_mutex> gate(C().gate);
  if (!IsOpen()) return DAL_ERR_NOT_OPEN;
  dalResumeInternal();
  C().workEvent.Set();
  return DAL_OK;
}

int dalCmdQueueEmpty() { return C().flags.cmdQueueEmpty.load() ? 1 : 0; }
