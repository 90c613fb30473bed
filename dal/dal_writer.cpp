// The write thread: takes the queued commands one at a time, writes each as an AT command
// line, and waits for the read thread to report its final result or for its time-out.
// The special commands without AT text are carried out here.
#include <chrono>
#include <cstring>
#include <thread>
#include <string>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_cmd_table.h"
#include "dal/dal_codec.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_fw.h"
#include "platform/clock.h"
#include "platform/trace.h"

namespace {

constexpr size_t kLineSize = 480;  // including the terminator
constexpr int64_t kSmsPduPauseMs = 3000;
constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;

// Commands whose argument carries a PIN, PUK, password, lock code or a toolkit input answer.
bool HasSecretArgument(int32_t id) {
  switch (id) {
    case DAL_CMD_ENTER_PIN:
    case DAL_CMD_SET_NEW_PIN:
    case DAL_CMD_GET_LOCK_STATUS:
    case DAL_CMD_SET_LOCK_STATUS:
    case DAL_CMD_SET_LOCK_PSWD:
    case DAL_CMD_SET_MASTER_RESET:
    case DAL_CMD_STK_TERMINAL_RSP:
      return true;
    default:
      return false;
  }
}

void AppendBounded(std::string& line, const char* text) {
  size_t room = kLineSize - 1 - line.size();
  size_t n = std::strlen(text);
  line.append(text, n < room ? n : room);
}

const DalSmsSubmit* SmsBlock(const DalCmdRecord* record) {
  if (record->cmdId == DAL_CMD_WRITE_SIM_SMS_MSG) return &DalArgs<DalSmsWriteArgs>(record)->sms;
  return DalArgs<DalSmsSubmit>(record);
}

void PostWord(int32_t rspId, int32_t word) { dalPostWords(DAL_KIND_RESPONSE, rspId, {word}); }

void Refuse(const DalCmdRecord* record, const char* why) {
  DebugTrace("*** dalWriteThreadProc: cmdId = %d:%s not written: %s", record->cmdId, dalCmdName(record->cmdId),
             why);
  PostWord(DAL_RSP_AT_PARSER_ERROR, record->cmdId);
}

std::string Terminated(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The commands carried out by the write thread itself. False for every other id.
bool HandleSpecial(const DalCmdRecord* record) {
  const int32_t id = record->cmdId;
  switch (id) {
    case DAL_CMD_GPRS_CONNECT:
      dalGprsConnect(record);
      return true;
    case DAL_CMD_OPEN_PASSTHROUGH: {
      DebugTrace("cmdId = %d, DAL_CMD_OPEN_PASSTHROUGH", id);
      dalSuspendInternal();
      dalCloseControlInterface();
      const auto* args = DalArgs<DalOpenPassthroughArgs>(record);
      std::string image = Terminated(args->imagePath, sizeof args->imagePath);
      std::string name = Terminated(args->passthroughName, sizeof args->passthroughName);
      std::string legacy = Terminated(args->legacyName, sizeof args->legacyName);
      int32_t verdict = 0;
      int rc = FwOpenPassthrough(&dalFwContext(), name.c_str(), legacy.c_str(), args->flashType, image.c_str(),
                                 &verdict);
      dalPostWords(DAL_KIND_RESPONSE, DAL_RSP_OPEN_PASSTHROUGH, {rc == 0 ? 1 : 0, verdict});
      return true;
    }
    case DAL_CMD_CLOSE_PASSTHROUGH: {
      DebugTrace("cmdId = %d, DAL_CMD_CLOSE_PASSTHROUGH", id);
      FwClosePassthrough(&dalFwContext());
      // Re-opens the control interface only when it is closed; failure is answered.
      bool open = dalOpenControlInterface();
      if (!open) {
        // The card is out of reach as after a removal: every later command is answered at
        // once, until the client closes and re-opens the DAL.
        DebugTrace("*** dalWriteThreadProc: cannot re-open the control interface, assuming card ejected");
        dalFlags().interfaceGone = true;
      }
      // A read the read thread still had in progress on the closed handle fails there; it
      // checks the handle against the one open now, so that is taken for no card removal.
      dalResumeInternal();
      PostWord(DAL_RSP_CLOSE_PASSTHROUGH, open ? 1 : 0);
      if (!open) dalPostWords(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT, {});
      return true;
    }
    case DAL_CMD_FIRMWARE_DOWNLOAD: {
      DebugTrace("cmdId = %d, DAL_CMD_FIRMWARE_DOWNLOAD", id);
      int rc = FwDownload(&dalFwContext());
      PostWord(DAL_RSP_FIRMWARE_DOWNLOAD, rc == 0 ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

bool Unreachable() {
  const DalFlags& f = dalFlags();
  return f.suspended || f.interfaceGone;
}

void WriteTraced(const std::string& data, const char* what) {
  std::shared_ptr<platform::Device> device = dalControlDevice();
  long written = device ? device->Write(data.data(), data.size()) : -1;
  if (written != static_cast<long>(data.size()))
    DebugTrace("dalWriteThreadProc%s: ERR: bytesReqTx = %d, bytesTx = %d\n", what, static_cast<int>(data.size()),
               static_cast<int>(written < 0 ? 0 : written));
}

// Carries out one command. False when the thread must end now.
bool RunCommand(const DalCmdRecord* record) {
  DalFlags& flags = dalFlags();
  const int32_t id = record->cmdId;
  if (record->classWord == -1) return true;
  if (HandleSpecial(record)) return true;
  const DalAtCmdRow* row = dalAtCmdRow(id);
  if (!row || !row->atText) return true;  // 80, 81, 89 never reach the queue

  std::string line = "AT";
  AppendBounded(line, row->atText);
  size_t argStart = line.size();
  if (row->formatter) {
    char text[kDalFormatterOutSize] = {};
    int rc = row->formatter(record->args, text, sizeof text);
    if (rc != DAL_OK) {
      explicit_bzero(text, sizeof text);
      Refuse(record, "argument refused");
      return true;
    }
    text[sizeof text - 1] = '\0';
    AppendBounded(line, text);
    explicit_bzero(text, sizeof text);
  }
  size_t argEnd = line.size();
  AppendBounded(line, "\r\n");
  if (dalLineHasStrayLineEnd(id, line)) {
    explicit_bzero(line.data(), line.size());
    Refuse(record, "line end inside the command line");
    return true;
  }

  std::string pdu;
  if (id == DAL_CMD_WRITE_SIM_SMS_MSG || id == DAL_CMD_SEND_SMS_MSG) {
    char hex[kDalSmsPduHexSize] = {};
    if (dalEncodeSmsSubmit(SmsBlock(record), hex, sizeof hex, nullptr) != DAL_OK) {
      Refuse(record, "SMS PDU cannot be encoded");
      return true;
    }
    pdu = hex;
    pdu += kCtrlZ;
  }

  std::string shown = line;
  if (HasSecretArgument(id) && argEnd > argStart) shown.replace(argStart, argEnd - argStart, platform::kSecretMask);
  shown = platform::TraceEscape(shown);

  dalSetFirstWriteMillis(platform::GetClock().SteadyMillis());
  const int64_t waitMs = static_cast<int64_t>(row->timeoutSeconds) * 1000;
  bool answered = false;
  for (;;) {
    flags.resend = false;
    DebugTrace("cmdId = %d:%s: %s", id, dalCmdName(id), shown.c_str());
    dalSetCurrentCmd(*record, row->timeoutSeconds);
    answered = false;
    if (!Unreachable()) {
      dalStartCmdLine();
      WriteTraced(line, "");
      bool pduWritten = false;
      if (!pdu.empty() && dalWaitSmsPrompt(kSmsPduPauseMs)) {
        // The PDU goes only while its command is still pending (the card may have answered
        // ERROR meanwhile): the section keeps the read side from ending it during the write.
        dalCmdSectionEnter();
        if (dalCmdPending() && !flags.writeExit && !Unreachable()) {
          WriteTraced(pdu, " (SMS user data)");
          pduWritten = true;
        }
        dalCmdSectionLeave();
      }
      if (!pdu.empty() && !pduWritten && !flags.writeExit && !Unreachable()) {
        // The command ended before its PDU went, by ERROR or by a late answer to an earlier
        // command taken for its own. A card that took the line waits for text that will never
        // come and would swallow every later command as part of it: ESC ends that text entry
        // (a card that is not collecting text ignores it).
        DebugTrace("cmdId = %d:%s: ended before its PDU, text entry cancelled", id, dalCmdName(id));
        WriteTraced(std::string(1, kEsc), " (SMS cancel)");
      }
      if (!flags.writeExit && !Unreachable()) dalWaitCmdRspEvt(waitMs);
      dalCmdSectionEnter();
      if (!dalCmdPending()) {
        answered = true;
        dalResetCmdRspEvt();
      }
      dalSetCmdPending(false);
      dalCmdSectionLeave();
    }
    if (flags.writeExit) break;
    if (answered && flags.resend) continue;
    break;
  }
  explicit_bzero(line.data(), line.size());
  if (!pdu.empty()) explicit_bzero(pdu.data(), pdu.size());
  if (flags.writeExit) {
    dalClearCurrentCmd();
    return false;
  }
  if (answered) {
    dalClearCurrentCmd();
    return true;
  }
  DebugTrace("TIMEOUT cmdId = %d:%s", id, dalCmdName(id));
  PostWord(DAL_RSP_CMD_TIMEOUT, id);
  dalClearCurrentCmd();
  dalDropPendingResponse();
  return true;
}

}  // namespace

// True when the line holds CR, LF or Ctrl-Z anywhere before its final CR LF. The SMS commands'
// length text ends in its own CR LF, so their lines may end in two line ends.
bool dalLineHasStrayLineEnd(int32_t id, const std::string& line) {
  size_t body = line.size();
  if (body >= 2 && line.compare(body - 2, 2, "\r\n") == 0) body -= 2;
  if ((id == DAL_CMD_WRITE_SIM_SMS_MSG || id == DAL_CMD_SEND_SMS_MSG) && body >= 2 &&
      line.compare(body - 2, 2, "\r\n") == 0)
    body -= 2;
  for (size_t i = 0; i < body; ++i)
    if (line[i] == '\r' || line[i] == '\n' || line[i] == kCtrlZ) return true;
  return false;
}

void dalWriteThreadProc() {
  DebugTrace("dalWriteThread started");
  DalFlags& flags = dalFlags();
  // Sleeps until there is work: a command queued, a suspend or resume, or the close. No
  // periodic look: each of them sets the work event after it changed the state.
  bool wait = true;
  for (;;) {
    if (wait) dalWaitForWork(platform::kInfinite);
    wait = true;
    if (flags.writeExit) return;
    DalCmdRecord* record = dalCmdQueueGet();
    if (!record) {
      if (dalCmdQueueCount() == 0)
        flags.cmdQueueEmpty = true;
      else
        wait = false;  // the queue was busy past the get's bound: take the command now
      continue;
    }
    while (record) {
      flags.cmdQueueEmpty = false;
      bool goOn = RunCommand(record);
      dalFree(record);
      if (!goOn || flags.writeExit) return;
      record = dalCmdQueueGet();
    }
    if (dalCmdQueueCount() == 0) flags.cmdQueueEmpty = true;
  }
}
