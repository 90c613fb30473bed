// The SIM toolkit engine's requests: the SIM's menu, menu selections and terminal
// responses through the data manager, the time-out that answers for a silent exchange, and
// what a menu answer changes in the main window.
#include <string.h>

#include <algorithm>
#include <cstring>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "common/str_util.h"
#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_formatters.h"
#include "dal/dal_ids.h"
#include "document/dal_data_mgr.h"
#include "document/field_text.h"
#include "document/gui_doc.h"
#include "document/stk_engine.h"
#include "document/stk_engine_state.h"

namespace {

constexpr uint32_t kIdsNoResponse = 32988;  // "No response from network."
constexpr int kDefaultTimeoutSeconds = 30;

// A set-only item made for one answer: it goes with its list (the sink frees it), so an
// answer queued behind another never overwrites the one before it, and its block is wiped
// once it has been sent.
class CStkAnswerItem final : public CDalData {
 public:
  CStkAnswerItem(int32_t setCmd, const void* block, uint32_t size)
      : CDalData(kDalNoCommand, 0, kDalNoResponse, 0, setCmd, size) {
    std::memcpy(setParams.Data(), block, size);
  }
  ~CStkAnswerItem() override { OnSetDone(); }
  void OnSetDone() override { explicit_bzero(setParams.Data(), setParams.Size()); }
};

void QueueAnswer(int32_t setCmd, const void* block, uint32_t size) {
  StkEngineState& s = StkState();
  auto* item = new CStkAnswerItem(setCmd, block, size);
  CDalRequestList list;
  list.AddSet(item);
  list.SetSink(&s.responseSink, reinterpret_cast<DalContext>(item));
  list.discardNotice = true;  // a list thrown away unsent still frees its item
  CDalDataMgr::Queue(list);
  StkStartTimer();
}

bool Fits(const DalTerminalResponseArgs& block, int* rc) {
  char line[kDalFormatterOutSize];
  *rc = dalFmtTerminalResponse(reinterpret_cast<const uint8_t*>(&block), line, sizeof line);
  explicit_bzero(line, sizeof line);
  return *rc == DAL_OK;
}

// Drops the last character of a terminated UTF-8 text; false when it is empty.
bool DropLastChar(char* text) {
  size_t n = std::strlen(text);
  if (n == 0) return false;
  do --n;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80);
  text[n] = 0;
  return true;
}

}  // namespace

bool CStkMenuSink::OnResult(int32_t, int32_t, DalContext context, int32_t status) {
  const StkEngineState& s = StkState();
  if (!s.doc || !s.link || context != static_cast<DalContext>(static_cast<uint32_t>(s.generation))) return true;
  if (status == kDalStatusComplete) StkOnSetupMenu();
  return true;
}

bool CStkResponseSink::OnResult(int32_t, int32_t, DalContext context, int32_t) {
  delete reinterpret_cast<CStkAnswerItem*>(context);
  return true;
}

void StkRequestSetupMenu() {
  const StkEngineState& s = StkState();
  if (s.doc && s.link) StkQueueSetupMenu();
}

void StkQueueSetupMenu() {
  StkEngineState& s = StkState();
  s.menuList.Clear();
  s.menuList.AddGet(&s.menuItem);
  s.menuList.SetSink(&s.menuSink, static_cast<DalContext>(static_cast<uint32_t>(s.generation)));
  CDalDataMgr::Queue(s.menuList);
}

void StkOnSetupMenu() {
  StkEngineState& s = StkState();
  std::memcpy(&s.setupMenu, s.menuItem.response.Data(), std::min<size_t>(sizeof s.setupMenu, s.menuItem.response.Size()));
  s.title = FieldText(s.setupMenu.title);
  // A new menu replaces the lines of the one before.
  s.itemTexts = StkMenuLines(s.setupMenu);

  std::memset(s.current.get(), 0, sizeof *s.current);
  s.current->kind = DAL_KIND_EVENT;
  s.current->id = DAL_EVT_STK_SETUP_MENU;
  std::memcpy(s.current->payload, &s.setupMenu, sizeof s.setupMenu);

  CGuiDocUi& ui = s.doc->Ui();
  ui.RemoveViewMenuItem(kStkMenuCommand);
  ui.AppendViewMenuItem(kStkMenuCommand, s.title.empty() ? LoadResString(kStkMenuCommand) : s.title);
  ui.LoadMainToolBar();
}

void StkMenuSelect(int32_t item) {
  if (!StkState().doc) return;
  QueueAnswer(DAL_CMD_STK_MENU_SELECT, &item, sizeof item);
}

int StkTerminalResponse(int32_t command, int32_t result, int32_t additionalInfo, int32_t coding,
                        const std::string& text, int32_t item) {
  if (!StkState().doc) return DAL_ERR_NOT_OPEN;
  DalTerminalResponseArgs block{};
  block.command = command;
  block.result = result;
  block.additionalInfo = additionalInfo;
  block.textCoding = coding;
  block.item = item;
  BoundedStrCopy(block.text, text.c_str(), sizeof block.text);
  // The answer is cut back, a character at a time, to what the command line carries.
  int rc = DAL_OK;
  while (!Fits(block, &rc) && rc == DAL_ERR_TEXT_TOO_LONG && DropLastChar(block.text)) {
  }
  if (rc != DAL_OK) {
    explicit_bzero(&block, sizeof block);
    DebugTrace("StkTerminalResponse: answer to command %d not sendable in coding %d (%d)\n", command, coding, rc);
    return rc;
  }
  QueueAnswer(DAL_CMD_STK_TERMINAL_RSP, &block, sizeof block);
  explicit_bzero(&block, sizeof block);
  return DAL_OK;
}

size_t StkAnswerMaxChars(int32_t coding) {
  // The line holds "<command>,<result>,,\"<text>\"" (the command and result of a text
  // answer are one digit each) and its terminator; GSM codes take one byte a character at
  // least, UCS-2 four hexadecimal digits.
  constexpr size_t kRoom = kDalFormatterOutSize - 1 - (sizeof "2,0,,\"\"" - 1);
  const size_t lineChars = coding == 0 ? kRoom : kRoom / 4;
  return std::min(lineChars, DalTextChars(200));
}

void StkEndSession() {
  const StkEngineState& s = StkState();
  if (!s.doc || !s.link || s.currentKind == STK_SCREEN_SETUP_MENU || StkGetMenuTitle().empty()) return;
  StkTerminalResponse(STK_TR_SELECT_ITEM, STK_RESULT_ENDED, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
}

void StkStartTimer() {
  const StkEngineState& s = StkState();
  if (!s.doc) return;
  int seconds = s.doc->Config().StkEventTimeoutSeconds;
  if (seconds < 1) seconds = kDefaultTimeoutSeconds;  // a zero period would answer for the user at once, again and again
  s.doc->Ui().SetTimer(IDT_STK_EVENT, static_cast<uint32_t>(seconds) * 1000u, &StkTimerProc);
}

void StkStopTimer() {
  const StkEngineState& s = StkState();
  if (s.doc) s.doc->Ui().KillTimer(IDT_STK_EVENT);
}

void StkTimerProc(uint32_t timerId) {
  if (timerId != IDT_STK_EVENT) return;
  StkStopTimer();
  DebugTrace("Sim toolkit event timer expired\n");
  if (CStkViewUi* view = StkState().view) view->ShowDisplayText(LoadResString(kIdsNoResponse));
  StkTerminalResponse(STK_TR_SELECT_ITEM, STK_RESULT_ENDED, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
}
