// The read thread: reads the control interface, cuts the text into lines and ends the
// command in flight on its final result code.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "platform/clock.h"
#include "platform/trace.h"

namespace {

constexpr size_t kReadBufferSize = 800;

bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

int32_t ErrorNumber(const std::string& line) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return 0;
  return static_cast<int32_t>(std::strtol(line.c_str() + colon + 1, nullptr, 10));
}

// With the command section held: replaces the pending response by an error record and queues it.
void PostError(int32_t rspId, int32_t cmdId, int32_t number, bool withNumber) {
  DalRspEvtRecord*& pending = dalPendingResponse();
  dalFree(pending);
  pending = nullptr;
  if (withNumber)
    dalPostWords(DAL_KIND_RESPONSE, rspId, {cmdId, number});
  else
    dalPostWords(DAL_KIND_RESPONSE, rspId, {cmdId});
  dalClearCurrentCmd();
}

void HandleLine(const std::string& line) {
  if (line.empty() || StartsWith(line, "AT+") || StartsWith(line, "AT*")) return;
  if (StartsWith(line, "OK")) {
    if (dalCmdPendingTest()) {
      DalRspEvtRecord* pending = dalPendingResponse();
      dalPendingResponse() = nullptr;
      dalPostRecord(pending);
      dalPostWords(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, {dalCurrentCmdId()});
      dalCmdDone();
    } else {
      DebugTrace("dalReadThread: Ignoring OK\n");
    }
    return;
  }
  if (StartsWith(line, "ERROR")) {
    if (dalCmdPendingTest()) {
      int32_t id = dalCurrentCmdId();
      DebugTrace("dalReadThread: AT parser ERROR, cmdId=%d:%s", id, dalCmdName(id));
      PostError(DAL_RSP_AT_PARSER_ERROR, id, 0, false);
      dalCmdDone();
    } else {
      DebugTrace("dalReadThread: Ignoring ERROR\n");
    }
    return;
  }
  if (StartsWith(line, "+CME ERROR")) {
    if (dalCmdPendingTest()) {
      dalCmdSectionLeave();
      dalSleepMs(100);
      if (!dalCmdPendingTest()) return;
      int32_t id = dalCurrentCmdId();
      int32_t number = ErrorNumber(line);
      if (number == 513 && platform::GetClock().SteadyMillis() - dalFirstWriteMillis() < kDalResendWindowMs) {
        DebugTrace("*** dalReadThread: Retrying command due to CME ERROR: 513\n");
        dalCmdSectionLeave();
        dalSleepMs(50);
        if (!dalCmdPendingTest()) return;
        dalFlags().resend = true;
        DalRspEvtRecord*& pending = dalPendingResponse();
        dalFree(pending);
        pending = nullptr;
        dalCmdDone();
        return;
      }
      DebugTrace("dalReadThread: +CME ERROR, cmdId=%d:%s", id, dalCmdName(id));
      PostError(DAL_RSP_CME_ERROR, id, number, true);
      dalCmdDone();
    } else {
      DebugTrace("dalReadThread: Ignoring CME ERROR\n");
    }
    return;
  }
  if (StartsWith(line, "+CMS ERROR: 322")) {
    dalPostWords(DAL_KIND_EVENT, DAL_EVT_SIM_FULL, {});
    return;
  }
  if (StartsWith(line, "+CMS ERROR")) {
    if (dalCmdPendingTest()) {
      int32_t id = dalCurrentCmdId();
      DebugTrace("dalReadThread: +CMS ERROR, cmdId=%d:%s", id, dalCmdName(id));
      PostError(DAL_RSP_CMS_ERROR, id, ErrorNumber(line), true);
      dalCmdDone();
    } else {
      DebugTrace("dalReadThread: Ignoring CMS ERROR\n");
    }
  }
}

}  // namespace

void dalReadThread() {
  DebugTrace("dalReadThread started");
  dalDropPendingResponse();
  char buffer[kReadBufferSize + 1];
  size_t fill = 0;
  DalFlags& flags = dalFlags();
  while (!flags.readExit) {
    if (flags.interfaceGone) {
      dalSleepMs(250);
      continue;
    }
    std::shared_ptr<platform::Device> device = dalControlDevice();
    if (!device) {
      // Closed for the passthrough: nothing to read until it is re-opened.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (!device->WaitReadable(100)) continue;
    long n = device->Read(buffer + fill, kReadBufferSize - fill);
    if (n < 0) {
      if (!flags.suspended && !flags.readExit) {
        DebugTrace("ReadFile failed with code: %d, assuming card ejected", errno);
        flags.interfaceGone = true;
        dalSignalCmdRspEvt();
        dalPostWords(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT, {});
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      continue;
    }
    if (n == 0) continue;
    size_t start = fill;
    fill += static_cast<size_t>(n);
    buffer[fill] = '\0';
    DebugTrace("dalReadThread: %d bytes:\n%s", static_cast<int>(n),
               platform::TraceEscape(std::string_view(buffer, fill)).c_str());
    if (flags.suspended) {
      DebugTrace("Tossing read data due to being suspended\n");
      fill = 0;
      dalDropPendingResponse();
      continue;
    }
    (void)start;
    size_t lineStart = 0;
    for (size_t i = 0; i < fill; ++i) {
      if (buffer[i] == '\r' || buffer[i] == '\n') {
        HandleLine(std::string(buffer + lineStart, i - lineStart));
        lineStart = i + 1;
      }
    }
    std::memmove(buffer, buffer + lineStart, fill - lineStart);
    fill -= lineStart;
    if (fill >= kReadBufferSize) {
      DebugTrace("Tossing read data due to buffer overflow\n");
      fill = 0;
    }
  }
}
