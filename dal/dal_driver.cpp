// The card driver's queries and the GPRS connect of the write thread.
#include <cerrno>
#include <cstring>
#include <string>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_core_ioctl.h"
#include "dal/dal_gprs_request.h"
#include "platform/device.h"
#include "platform/trace.h"

namespace {

constexpr size_t kDriverVersionSize = 100;

// The data channel's path: the control path with "_CTRL0" (and whatever followed it)
// replaced by "_LOG0"; empty when the path has no "_CTRL0".
std::string DataChannelPath(const std::string& controlPath) {
  size_t pos = controlPath.find("_CTRL0");
  // An empty result makes dalGprsConnect skip the whole DTR step and go straight to the connect.
  if (pos == std::string::npos) return {};
  return controlPath.substr(0, pos) + "_LOG0";
}

// Stops at the field's end, so a text that fills its array without a terminator is not read past
// it.
std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

// Returns the version only when the answered count is exactly the text plus its terminator: "1.02"
// must come back as 5 bytes. An unterminated answer or one with a zero byte earlier gives the
// empty string, as does a failed control.
std::string dalGetDriverVersion() {
  char buffer[kDriverVersionSize] = {};
  uint32_t count = 0;
  if (!dalControlIoctl(IOCTL_RV40_GET_DRIVER_VERSION, nullptr, 0, buffer, sizeof buffer, &count)) return {};
  if (count == 0 || count > sizeof buffer) return {};
  size_t len = strnlen(buffer, count);
  if (len + 1 != count) return {};
  return std::string(buffer, len);
}

// The defaults (state 8, error 0) are stored before anything can fail, so a caller that ignores a
// return of 0 still reads defined values. A pointer that is not null gets its default even when
// the other one is null.
int dalGetGprsState(int32_t* state, int32_t* error) {
  if (state) *state = 8;
  if (error) *error = 0;
  if (!state || !error) return 0;
  uint8_t in[8] = {};
  int32_t out[2] = {};
  uint32_t count = 0;
  if (!dalControlIoctl(IOCTL_RV40_GET_GPRS_STATE, in, sizeof in, out, sizeof out, &count) || count != 8) return 0;
  *state = out[0];
  *error = out[1];
  return 1;
}

// The first byte answered lands in the lowest eight bits whatever the host's byte order: bytes 10,
// 0, 0, 1 give 0x0100000A. On failure *address is left as it was.
int dalGetIpAddress(uint32_t* address) {
  if (!address) return 0;
  uint8_t out[4] = {};
  uint32_t count = 0;
  if (!dalControlIoctl(IOCTL_RV40_GET_IP_ADDRESS, nullptr, 0, out, sizeof out, &count) || count != 4) return 0;
  *address = static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 |
             static_cast<uint32_t>(out[2]) << 16 | static_cast<uint32_t>(out[3]) << 24;
  return 1;
}

// All six pointers are required, and none is written unless the driver answers the full 24 bytes,
// so the counters come from one answer.
int dalGetStatistics(uint32_t* c1, uint32_t* c2, uint32_t* c3, uint32_t* c4, uint32_t* c5, uint32_t* c6) {
  if (!c1 || !c2 || !c3 || !c4 || !c5 || !c6) return 0;
  uint32_t out[6] = {};
  uint32_t count = 0;
  if (!dalControlIoctl(IOCTL_RV40_GET_STATISTICS, nullptr, 0, out, sizeof out, &count) || count != 24) return 0;
  *c1 = out[0];
  *c2 = out[1];
  *c3 = out[2];
  *c4 = out[3];
  *c5 = out[4];
  *c6 = out[5];
  return 1;
}

int32_t dalGetRadioOnInsert() {
  int32_t value = 0;
  uint32_t count = 0;
  if (!dalControlIoctl(IOCTL_RV40_GET_RADIO_ON_INSERT, nullptr, 0, &value, sizeof value, &count) || count != 4)
    return -1;
  return value;
}

// Only modes 1 and 4 reach the driver; any other value returns 0, the same as a refused control.
int dalSetRadioOnInsert(int32_t mode) {
  uint32_t code;
  if (mode == 1)
    code = IOCTL_RV40_RADIO_ON_INSERT_ON;
  else if (mode == 4)
    code = IOCTL_RV40_RADIO_ON_INSERT_OFF;
  else
    return 0;
  return dalControlIoctl(code, nullptr, 0, nullptr, 0, nullptr) ? 1 : 0;
}

int dalGetCardStatus(int32_t* status) {
  uint32_t word = 0;
  uint32_t count = 0;
  if (!dalControlIoctl(IOCTL_RV40_GET_CARD_STATUS, nullptr, 0, &word, sizeof word, &count) || count != 4)
    return DAL_ERR_TEXT_TOO_LONG;  // the driver's failure code 4
  // Bit 0 decides first, bit 1 counts only when it is set: words 0 and 2 give 0, word 1 gives 1,
  // word 3 gives 2.
  if (status) *status = !(word & 1) ? 0 : !(word & 2) ? 1 : 2;
  return DAL_OK;
}

uint32_t dalGetGprsRequestCount() { return dalGprsRequestCounter().load(); }

// A status that cannot be read counts as DCD asserted (1).
int dalGetDcd(platform::Device* serial) {
  uint32_t status = 0;
  uint32_t count = 0;
  if (!serial || !serial->IoControl(IOCTL_SERIAL_GET_MODEMSTATUS, nullptr, 0, &status, sizeof status, &count) ||
      count < 1) {
    DebugTrace("Warning: IOCTL_SERIAL_GET_MODEMSTATUS failed with code: %d", errno);
    return 1;
  }
  return (status & kSerialModemStatusDcd) ? 1 : 0;
}

// The response is allocated before anything else, so no connect is issued whose result could not
// be reported. Trouble on the data channel is only traced; the connect control alone decides the
// result.
void dalGprsConnect(const DalCmdRecord* record) {
  DalRspEvtRecord* response = dalAllocRspEvt(DAL_KIND_RESPONSE, DAL_RSP_GPRS_CONNECT);
  if (!response) {
    DebugTrace("*** dalWriteThread: no memory for the GPRS connect response");
    return;
  }

  std::string dataPath = DataChannelPath(dalDevicePath());
  if (!dataPath.empty()) {
    int error = 0;
    std::unique_ptr<platform::Device> channel = platform::OpenDevice(dataPath, &error);
    if (channel) {
      platform::CommTimeouts t;
      if (channel->GetCommTimeouts(&t)) {
        // This combination makes a read return at once with whatever is buffered; the write
        // time-outs keep the values just fetched.
        t.readIntervalTimeout = platform::kMaxDword;
        t.readTotalTimeoutMultiplier = 0;
        t.readTotalTimeoutConstant = 0;
        channel->SetCommTimeouts(t);
      }
      uint32_t count = 0;
      if (!channel->IoControl(IOCTL_SERIAL_CLR_DTR, nullptr, 0, nullptr, 0, &count))
        DebugTrace("Attempt to clear DTR failed");
      // Gives DCD a second to fall after DTR is cleared, before it is sampled.
      dalSleepMs(1000);
      if (dalGetDcd(channel.get()))
        DebugTrace("dalWriteThread: Warning: DCD still asserted, continuing anyway");
      else
        DebugTrace("dalWriteThread: DCD low, continuing with connect");
      channel->Close();
      channel.reset();
      dalSleepMs(1000);
    } else {
      DebugTrace("dalWriteThread: Unable to open NDIS channel: %s, error code: %d",
                 platform::TraceEscape(dataPath).c_str(), error);
    }
  }

  DalGprsConnectRequest request;
  // Works on a typed local copy, which holds the password and so has to be wiped below.
  std::memcpy(&request, record->args, sizeof request);
  // The password is never traced.
  DebugTrace("cmdId = %d, DAL_CMD_GPRS_CONNECT: dial = %s, user = %s", record->cmdId,
             platform::TraceEscape(Bounded(request.dialText, sizeof request.dialText)).c_str(),
             platform::TraceEscape(Bounded(request.userName, sizeof request.userName)).c_str());
  int32_t result = 0;
  if (dalControlIoctl(IOCTL_RV40_GPRS_CONNECT, &request, sizeof request, nullptr, 0, nullptr)) {
    dalGprsRequestCounter().fetch_add(1);
    result = 1;
  }
  // Unlike a plain memset, this wipe may not be optimised away although the copy is not read
  // again.
  explicit_bzero(&request, sizeof request);
  std::memcpy(response->payload, &result, sizeof result);
  dalSleepMs(1000);
  dalPostRecord(response);
}
