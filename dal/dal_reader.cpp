// The read thread: reads what the card sends on the control interface, cuts it into lines
// and turns each line into records. Final result codes end the command in flight, answer
// lines fill its response record, unsolicited codes become events, and held events are
// completed from the lines that follow them.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_charset.h"
#include "dal/dal_cmd_table.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_parsers.h"
#include "dal/dal_reader.h"
#include "dal/dal_unsol.h"
#include "platform/clock.h"
#include "platform/trace.h"

namespace {

// Room for the longest line a card sends: a standard operator scan puts every operator on one
// "+COPS:" line, which passes 800 bytes with a dozen networks of long names.
constexpr size_t kReadBufferSize = 4096;
constexpr int64_t kCmeErrorPauseMs = 100;
constexpr int64_t kResendPauseMs = 50;
// The number a "+CME ERROR" or "+CMS ERROR" without one carries (0 is a real code).
constexpr int32_t kNoErrorNumber = -1;

// ---- Read-side state (read thread only) ---------------------------------------------------

struct ReaderState {
  char buffer[kReadBufferSize + 1];
  size_t fill = 0;
  size_t scanPos = 0;  // bytes of the buffer already scanned
  bool textBlock = false;
  int quotes = 0;
  size_t quoteStart = 0;  // start of the quoted text in text-block mode

  // The writer's line number (dalCmdSequence) when the bytes being handled were read:
  // they can only answer that line or an earlier one.
  uint64_t readSeq = 0;
};

ReaderState& R() {
  static ReaderState s;
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// With the section held and a command pending: true when the line being handled was read
// after the line in flight now was written (so it may answer it).
bool SameCommandLocked() { return dalCmdSequence() == R().readSeq; }

// With the section held and a command pending: a final result of an older command (it
// timed out, or ended, while this one was written). It is dropped and ends nothing.
bool StaleFinalLocked() {
  if (SameCommandLocked()) return false;
  DebugTrace("dalReadThread: dropping a final result of a command that has ended\n");
  return true;
}

// A final result read while no command is pending.
void FinalWithoutCommand() { dalDropPendingResponse(); }

// The error number after the colon (decimal), or kNoErrorNumber when there is none.
int32_t ErrorNumber(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return kNoErrorNumber;
  std::string rest(line.substr(colon + 1));
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  size_t j = i;
  if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
  if (j >= rest.size() || rest[j] < '0' || rest[j] > '9') return kNoErrorNumber;
  errno = 0;
  long v = std::strtol(rest.c_str() + i, nullptr, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32_t>(v);
}

// With the section held: replaces the pending response by an error record and queues it.
void PostErrorLocked(int32_t rspId, int32_t cmdId, int32_t number, bool withNumber) {
  DalRspEvtRecord*& pending = dalPendingResponse();
  dalFree(pending);
  pending = nullptr;
  if (withNumber)
    dalPostWords(DAL_KIND_RESPONSE, rspId, {cmdId, number});
  else
    dalPostWords(DAL_KIND_RESPONSE, rspId, {cmdId});
}

void PostPendingAndCompleteLocked(int32_t cmdId) {
  DalRspEvtRecord*& pending = dalPendingResponse();
  DalRspEvtRecord* rec = pending;
  pending = nullptr;
  if (rec) dalPostRecord(rec);
  dalPostWords(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, {cmdId});
}

void HandleOk() {
  if (!dalCmdPendingTest()) {
    FinalWithoutCommand();
    DebugTrace("dalReadThread: Ignoring OK\n");
    return;
  }
  if (StaleFinalLocked()) {
    dalCmdSectionLeave();
    return;
  }
  const int32_t id = dalCurrentCmdId();
  // The card took the new character set: text to and from it is converted with that set
  // from now on (before the client hears of it, so its next command already uses it).
  if (id == DAL_CMD_SET_CHARACTER_SET) {
    const int32_t charset = DalArgs<DalCharacterSetArgs>(&dalCurrentCmdRecord())->charset;
    if (charset >= 0 && charset < kDalCharsetCount) dalSetCardCharset(charset);
  }
  PostPendingAndCompleteLocked(id);
  dalCmdDone();
}

void HandleError() {
  if (!dalCmdPendingTest()) {
    FinalWithoutCommand();
    DebugTrace("dalReadThread: Ignoring ERROR\n");
    return;
  }
  if (StaleFinalLocked()) {
    dalCmdSectionLeave();
    return;
  }
  const int32_t id = dalCurrentCmdId();
  DebugTrace("dalReadThread: AT parser ERROR, cmdId=%d:%s", id, dalCmdName(id));
  PostErrorLocked(DAL_RSP_AT_PARSER_ERROR, id, 0, false);
  dalCmdDone();
}

void HandleCmeError(std::string_view line) {
  if (!dalCmdPendingTest()) {
    FinalWithoutCommand();
    DebugTrace("dalReadThread: Ignoring CME ERROR\n");
    return;
  }
  if (StaleFinalLocked()) {
    dalCmdSectionLeave();
    return;
  }
  dalCmdSectionLeave();
  dalSleepMs(kCmeErrorPauseMs);
  if (!dalCmdPendingTest()) {
    FinalWithoutCommand();
    return;
  }
  if (StaleFinalLocked()) {  // the command ended during the pause and another one is in flight
    dalCmdSectionLeave();
    return;
  }
  const int32_t id = dalCurrentCmdId();
  const int32_t number = ErrorNumber(line);
  DalRspEvtRecord*& pending = dalPendingResponse();

  // The status macro's "+COPS?" fails while the card has no network: deliver what was read.
  if (id == DAL_CMD_GET_STATUS_MACRO && pending && pending->id == DAL_RSP_STATUS_MACRO &&
      DalPayload<DalStatusMacroRecord>(pending)->lastPart == DAL_RSP_GPRS_REG_STATUS &&
      (number == 14 || number == 256)) {
    DalOperatorPart& op = DalPayload<DalStatusMacroRecord>(pending)->op;
    op = DalOperatorPart{};
    op.mode = number == 14 ? 6 : 5;
    op.format = 3;
    PostPendingAndCompleteLocked(id);
    dalCmdDone();
    return;
  }

  if (number == 513 && platform::GetClock().SteadyMillis() - dalFirstWriteMillis() < kDalResendWindowMs) {
    DebugTrace("*** dalReadThread: Retrying command due to CME ERROR: 513\n");
    dalCmdSectionLeave();
    dalSleepMs(kResendPauseMs);
    if (!dalCmdPendingTest()) return;
    if (StaleFinalLocked()) {
      dalCmdSectionLeave();
      return;
    }
    dalFlags().resend = true;
    DalRspEvtRecord*& p = dalPendingResponse();
    dalFree(p);
    p = nullptr;
    dalCmdDone();
    return;
  }

  DebugTrace("dalReadThread: +CME ERROR, cmdId=%d:%s", id, dalCmdName(id));
  PostErrorLocked(DAL_RSP_CME_ERROR, id, number, true);
  dalCmdDone();
}

void HandleCmsError(std::string_view line) {
  if (!dalCmdPendingTest()) {
    FinalWithoutCommand();
    DebugTrace("dalReadThread: Ignoring CMS ERROR\n");
    return;
  }
  if (StaleFinalLocked()) {
    dalCmdSectionLeave();
    return;
  }
  const int32_t id = dalCurrentCmdId();
  const int32_t number = ErrorNumber(line);
  if (id == DAL_CMD_LIST_SIM_SMS_MSG && number == 303) {
    // No (more) messages: the list read so far is complete.
    PostPendingAndCompleteLocked(id);
    dalCmdDone();
    return;
  }
  DebugTrace("dalReadThread: +CMS ERROR, cmdId=%d:%s", id, dalCmdName(id));
  PostErrorLocked(DAL_RSP_CMS_ERROR, id, number, true);
  dalCmdDone();
}

// ---- Dispatch ------------------------------------------------------------------------------

bool IsStatusMacroPrefix(std::string_view p) {
  return p == "+CFUN" || p == "+CSQ" || p == "+CREG" || p == "+CGREG" || p == "+COPS";
}

// The response row for an answer prefix while `cmd` is in flight, or -1 when the prefix
// is not an answer to it.
int32_t ExpectedRow(const std::string& prefix, int32_t cmd) {
  const int32_t first = dalRspRowOfPrefix(prefix.c_str());
  if (first < 0) return -1;
  bool expected = kDalRspTable[first].cmdId == cmd;
  if (prefix == "+COPS" && (cmd == DAL_CMD_GET_CUR_REG_NET_OP || cmd == DAL_CMD_GET_NET_OP)) expected = true;
  if (prefix == "*ESNU" && (cmd == DAL_CMD_GET_SIM_MSISDN_CONFIG || cmd == DAL_CMD_GET_SIM_MSISDN_DATA))
    expected = true;
  if (prefix == "+CMGR" && (cmd == DAL_CMD_READ_SIM_SMS_MSG || cmd == DAL_CMD_READ_SMS_STATUS_REPORT))
    expected = true;
  if (cmd == DAL_CMD_GET_STATUS_MACRO && IsStatusMacroPrefix(prefix)) expected = true;
  if (!expected) return -1;
  if (prefix == "+COPS") return cmd == DAL_CMD_GET_NET_OP ? DAL_RSP_NET_OP : DAL_RSP_CUR_REG_NET_OP;
  if (prefix == "*ESNU") return cmd == DAL_CMD_GET_SIM_MSISDN_CONFIG ? DAL_RSP_SIM_MSISDN_CONFIG : DAL_RSP_SIM_MSISDN_DATA;
  if (prefix == "+CMGR") return cmd == DAL_CMD_READ_SIM_SMS_MSG ? DAL_RSP_READ_SIM_SMS_MSG : DAL_RSP_READ_SMS_STATUS_REPORT;
  return first;
}

// With the section held: the pending response of record id `id`, allocated when there is
// none; null when it cannot be allocated or the pending record is of another id.
DalRspEvtRecord* PendingFor(int32_t id) {
  DalRspEvtRecord*& pending = dalPendingResponse();
  if (!pending) pending = dalAllocRspEvt(DAL_KIND_RESPONSE, id);
  if (!pending || pending->id != id) return nullptr;
  return pending;
}

// With the section held: parses an expected answer into the pending response.
void ParseAnswerLocked(int32_t row, int32_t cmd, const char* rest) {
  const bool macroPart = cmd == DAL_CMD_GET_STATUS_MACRO &&
                         (row == DAL_RSP_OP_STATE || row == DAL_RSP_SIGNAL_STRENGTH || row == DAL_RSP_GSM_REG_STATUS ||
                          row == DAL_RSP_GPRS_REG_STATUS || row == DAL_RSP_CUR_REG_NET_OP);
  if (macroPart) {
    DalRspEvtRecord* rec = PendingFor(DAL_RSP_STATUS_MACRO);
    if (!rec) return;
    dalParseStatusMacroPart(rec, row, rest);
    if (row == DAL_RSP_SIGNAL_STRENGTH) {
      int32_t status = DalPayload<DalStatusMacroRecord>(rec)->cardStatus;
      if (dalGetCardStatus(&status) == 0) DalPayload<DalStatusMacroRecord>(rec)->cardStatus = status;
    }
    return;
  }
  DalRspEvtRecord* rec = PendingFor(row);
  if (!rec) return;
  if (DalRspParser parser = dalRspParserFor(row)) parser(rec, rest);
}

// With the section held: a line without a prefix for the command in flight.
void BareLineLocked(int32_t cmd, const char* line) {
  const DalAtCmdRow* row = dalAtCmdRow(cmd);
  if (row && !row->prefix) {
    int32_t rspId = -1;
    switch (cmd) {
      case DAL_CMD_GET_DEV_SER_NUM: rspId = DAL_RSP_DEV_SER_NUM; break;
      case DAL_CMD_GET_DEV_SW_REV: rspId = DAL_RSP_DEV_SW_REV; break;
      case DAL_CMD_GET_DEV_MODEL_ID: rspId = DAL_RSP_DEV_MODEL_ID; break;
      case DAL_CMD_GET_DEV_MANU_ID: rspId = DAL_RSP_DEV_MANU_ID; break;
      case DAL_CMD_GET_SIM_ISMI: rspId = DAL_RSP_SIM_ISMI; break;
      default: return;  // other commands without a prefix: dropped
    }
    if (DalRspEvtRecord* rec = dalAllocRspEvt(DAL_KIND_RESPONSE, rspId)) {
      dalParsePlainText(rec, line);
      dalPostRecord(rec);
    }
    return;
  }
  if (cmd == DAL_CMD_GET_STK_SETUP_MENU) {
    if (DalRspEvtRecord* rec = PendingFor(DAL_RSP_STK_SETUP_MENU)) dalParseMenuItem(rec, line);
    return;
  }
  if (cmd == DAL_CMD_READ_SIM_SMS_MSG || cmd == DAL_CMD_LIST_SIM_SMS_MSG || cmd == DAL_CMD_READ_SMS_STATUS_REPORT) {
    if (DalRspEvtRecord* rec = dalPendingResponse()) dalParsePduLine(rec, cmd, line);
  }
}

void PostHeld() {
  DalRspEvtRecord*& held = dalHeldEvent();
  DalRspEvtRecord* rec = held;
  held = nullptr;
  if (rec) dalPostRecord(rec);
}

void ContinueHeld(const char* line) {
  DalRspEvtRecord*& held = dalHeldEvent();
  const int rc = dalContinueHeldEvent(held, line);
  if (rc == kDalHeldComplete) {
    PostHeld();
  } else if (rc == kDalHeldMalformed) {
    dalFree(held);
    held = nullptr;
  }
}

// The quoted text of an "*MTDISP" block: straight to its held event, never through the
// line handler, so that no text the card shows can pass for a result or a call code.
void TextBlock(const char* text, size_t n) {
  DalRspEvtRecord* held = dalHeldEvent();
  if (!held || held->id != DAL_EVT_STK_DISP_TEXT) return;
  std::string quoted;
  quoted.reserve(n + 2);
  quoted.push_back('"');
  quoted.append(text, n);
  quoted.push_back('"');
  ContinueHeld(quoted.c_str());
}

// ---- Trace ------------------------------------------------------------------------------------

// Where the arguments of a command that carries a PIN, PUK, password, reset code or toolkit
// answer begin in a line (right after the first such command text, wherever it stands: an
// echo may follow noise bytes or another command), or npos when the line holds none.
size_t SecretArgumentsAt(std::string_view line) {
  static constexpr int32_t kSecret[] = {DAL_CMD_ENTER_PIN,     DAL_CMD_SET_NEW_PIN,   DAL_CMD_GET_LOCK_STATUS,
                                        DAL_CMD_SET_LOCK_STATUS, DAL_CMD_SET_LOCK_PSWD, DAL_CMD_SET_MASTER_RESET,
                                        DAL_CMD_STK_TERMINAL_RSP};
  size_t first = std::string_view::npos;
  for (int32_t id : kSecret) {
    const DalAtCmdRow* row = dalAtCmdRow(id);
    if (!row || !row->atText) continue;
    const std::string_view command(row->atText);
    const size_t at = line.find(command);
    if (at != std::string_view::npos && (first == std::string_view::npos || at + command.size() < first))
      first = at + command.size();
  }
  return first;
}

// The buffered text for the trace: the arguments of secret-carrying commands masked to the
// line end, control characters escaped.
std::string TraceText(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    const size_t secret = SecretArgumentsAt(line);
    if (secret != std::string_view::npos) {
      out.append(line.substr(0, secret));
      out.append(platform::kSecretMask);
    } else {
      out.append(line);
    }
    size_t next = end;
    while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) out.push_back(text[next++]);
    i = next;
  }
  return platform::TraceEscape(out);
}

// ---- Scanning -------------------------------------------------------------------------------------

// After a scan: the unfinished rest of the buffer begins with the card's "> " prompt for the
// PDU of an SMS command that is in flight (and was written before these bytes were read).
void NotePromptLeft() {
  ReaderState& r = R();
  if (r.textBlock || r.fill == 0 || r.buffer[0] != '>') return;
  if (!dalCmdPendingTest()) return;
  const int32_t id = dalCurrentCmdId();
  if (SameCommandLocked() && (id == DAL_CMD_WRITE_SIM_SMS_MSG || id == DAL_CMD_SEND_SMS_MSG)) dalNoteSmsPrompt();
  dalCmdSectionLeave();
}

void ResetScan() {
  ReaderState& r = R();
  r.fill = 0;
  r.scanPos = 0;
  r.textBlock = false;
  r.quotes = 0;
  r.quoteStart = 0;
}

void EnterTextBlock() {
  ReaderState& r = R();
  r.textBlock = true;
  r.quotes = 0;
}

void LineAt(size_t start, size_t end) {
  ReaderState& r = R();
  std::string line(r.buffer + start, end - start);
  dalHandleLine(line.c_str());
}

// Scans the buffer from where the last scan stopped and hands on every complete line.
void Scan() {
  ReaderState& r = R();
  size_t lineStart = 0;
  size_t i = r.scanPos;
  while (i < r.fill) {
    const char c = r.buffer[i];
    if (!r.textBlock) {
      if (c == '\r' || c == '\n') {
        LineAt(lineStart, i);
        lineStart = i + 1;
      }
      ++i;
      continue;
    }
    if (c == '"') {
      if (++r.quotes == 1) {
        r.quoteStart = i + 1;
      } else {
        TextBlock(r.buffer + r.quoteStart, i - r.quoteStart);
        r.textBlock = false;
        r.quotes = 0;
        lineStart = i + 1;
      }
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // The echo of the next command ends the block early. Wait for the bytes that decide.
      size_t k = i + 1;
      if (k + 3 > r.fill) break;
      if (std::memcmp(r.buffer + k, "AT+", 3) == 0 || std::memcmp(r.buffer + k, "AT*", 3) == 0) {
        DebugTrace("Unexpected AT Command echo\n");
        const size_t from = r.quotes >= 1 ? r.quoteStart : lineStart;
        size_t to = i;
        while (to > from && (r.buffer[to - 1] == '\r' || r.buffer[to - 1] == '\n')) --to;
        TextBlock(r.buffer + from, to - from);
        r.textBlock = false;
        r.quotes = 0;
        lineStart = k;
      }
    }
    ++i;
  }
  // Keep the unfinished rest at the start of the buffer.
  std::memmove(r.buffer, r.buffer + lineStart, r.fill - lineStart);
  r.fill -= lineStart;
  r.scanPos = i - lineStart;
  if (r.quoteStart >= lineStart)
    r.quoteStart -= lineStart;
  else
    r.quoteStart = 0;
  if (r.fill >= kReadBufferSize) {
    DebugTrace("Tossing read data due to buffer overflow\n");
    ResetScan();
  }
}

}  // namespace

// ---- Line handler ---------------------------------------------------------------------------------

void dalHandleLine(const char* text) {
  if (!text) return;
  const std::string_view line(text);
  if (StartsWith(line, "AT+") || StartsWith(line, "AT*")) return;  // a command echo
  if (StartsWith(line, "OK")) return HandleOk();
  if (StartsWith(line, "ERROR")) return HandleError();
  if (StartsWith(line, "+CME ERROR")) return HandleCmeError(line);
  if (StartsWith(line, "+CMS ERROR: 322")) {
    dalPostWords(DAL_KIND_EVENT, DAL_EVT_SIM_FULL, {});
    return;
  }
  if (StartsWith(line, "+CMS ERROR")) return HandleCmsError(line);
  if (StartsWith(line, "*MTDISP")) {
    EnterTextBlock();
    dalDispatchLine(text);
    return;
  }
  if (line.empty()) return;
  DalRspEvtRecord* held = dalHeldEvent();
  if (held && (held->id == DAL_EVT_STK_SELECT_ITEM || held->id == DAL_EVT_STK_SETUP_MENU) &&
      std::atoi(text) == 0)
    PostHeld();  // a line that is no item ends the menu
  dalDispatchLine(text);
}

void dalDispatchLine(const char* text) {
  if (!text) return;
  const std::string_view line(text);
  if (line.empty()) return;
  if (line[0] == '+' || line[0] == '*') {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= line.size()) return;
    const std::string prefix(line.substr(0, colon));
    size_t restAt = colon + 1;
    while (restAt < line.size() && line[restAt] == ' ') ++restAt;
    const std::string rest(line.substr(restAt));
    if (dalCmdPendingTest()) {
      const int32_t cmd = dalCurrentCmdId();
      const int32_t row = SameCommandLocked() ? ExpectedRow(prefix, cmd) : -1;
      if (row >= 0) {
        ParseAnswerLocked(row, cmd, rest.c_str());
        dalCmdSectionLeave();
        return;
      }
      dalCmdSectionLeave();
    }
    const int32_t evt = dalUnsolRowOfCode(prefix.c_str());
    if (evt >= 0) dalPostUnsolicited(evt, rest.c_str());
    return;
  }
  const size_t dot = line.find('.');
  const std::string code(line.substr(0, dot));
  const int32_t evt = dalUnsolRowOfCode(code.c_str());
  if (evt >= 0) {
    dalPostUnsolicited(evt, code.c_str());
    return;
  }
  if (dalHeldEvent()) {
    ContinueHeld(text);
    return;
  }
  if (dalCmdPendingTest()) {
    if (SameCommandLocked()) BareLineLocked(dalCurrentCmdId(), text);
    dalCmdSectionLeave();
  }
}

void dalPostUnsolicited(int32_t evtId, const char* text) {
  if (evtId < 0 || evtId >= kDalUnsolRowCount) return;
  const bool held = dalEvtIsHeld(evtId) != 0;
  if (held && dalHeldEvent()) return;  // only one event is held at a time
  DalRspEvtRecord* rec = dalAllocRspEvt(DAL_KIND_EVENT, evtId);
  if (!rec) return;
  if (DalEvtHandler handler = dalEvtHandlerFor(evtId)) handler(rec, text ? text : "");
  if (held)
    dalHeldEvent() = rec;
  else
    dalPostRecord(rec);
}

void dalReaderReset() {
  ResetScan();
  R().readSeq = dalCmdSequence();
}

// ---- The thread -------------------------------------------------------------------------------------

void dalReadThread() {
  DebugTrace("dalReadThread started");
  dalDropPendingResponse();
  dalReaderReset();
  ReaderState& r = R();
  DalFlags& flags = dalFlags();
  while (!flags.readExit) {
    // Gone, or closed for the passthrough: nothing to read until the control interface is
    // back (or the DAL closes). The wait has no time limit: an idle DAL never wakes.
    std::shared_ptr<platform::Device> device = flags.interfaceGone ? nullptr : dalControlDevice();
    if (!device) {
      dalWaitForControl(nullptr);
      continue;
    }
    // Blocks until bytes arrive or the handle fails or is closed (dalClose and the
    // passthrough close it; a pulled card fails it).
    if (!device->WaitReadable(-1)) continue;
    const long n = device->Read(r.buffer + r.fill, kReadBufferSize - r.fill);
    if (n < 0) {
      // A handle that was closed (and perhaps opened again) for the passthrough, or by
      // dalClose, since it was taken fails its read too: that is no pulled card.
      if (!flags.suspended && !flags.readExit && !flags.interfaceGone && dalIsControlDevice(device.get())) {
        DebugTrace("ReadFile failed with code: %d, assuming card ejected", errno);
        flags.interfaceGone = true;
        dalSignalCmdRspEvt();
        dalPostWords(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT, {});
      } else {
        dalWaitForControl(device.get());
      }
      continue;
    }
    if (n == 0) continue;
    // What was read can answer the line written last (or an earlier one).
    r.readSeq = dalCmdSequence();
    r.fill += static_cast<size_t>(n);
    r.buffer[r.fill] = '\0';
    DebugTrace("dalReadThread: %d bytes:\n%s", static_cast<int>(n),
               TraceText(std::string_view(r.buffer, r.fill)).c_str());
    if (flags.suspended) {
      DebugTrace("Tossing read data due to being suspended\n");
      ResetScan();
      dalDropPendingResponse();
      continue;
    }
    Scan();
    NotePromptLeft();
  }
}
