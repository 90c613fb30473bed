// The SIM toolkit engine's state and attachment, its texts, the current screen and the
// screens that wait for the view.
#include "document/stk_engine.h"

#include <algorithm>
#include <cstring>

#include "common/modem_config.h"
#include "common/res_util.h"
#include "dal/dal.h"
#include "dal/dal_ids.h"
#include "document/field_text.h"
#include "document/gui_doc.h"
#include "document/stk_engine_state.h"

namespace {

// The engine's side of the document: the free functions behind the document's part.
class CStkAttachment final : public CGuiDocStk {
 public:
  // The leading :: selects the free function; without it the name would resolve to this method and
  // call itself without end. The same holds for the three below.
  void StkInit(CGuiDoc& doc) override { ::StkInit(doc); }
  void StkAttach(CGuiDocLink& link) override { ::StkAttach(link); }
  void StkShutdown() override { ::StkShutdown(); }
  void StkEndSession() override { ::StkEndSession(); }
};

// The two lists own their entries differently: screens are deleted, held records go back through
// dalFreeRspEvt. Both are emptied so that no freed pointer stays behind.
void FreePending(StkEngineState& s) {
  for (StkScreen* screen : s.pending) delete screen;
  s.pending.clear();
  for (DalRspEvtRecord* record : s.held) dalFreeRspEvt(record);
  s.held.clear();
}

}  // namespace

StkEngineState::StkEngineState()
    : current(std::make_unique<DalRspEvtRecord>()),
      menuItem(DAL_CMD_GET_STK_SETUP_MENU, 4, DAL_RSP_STK_SETUP_MENU, sizeof(DalMenuRecord), kDalNoCommand, 0) {}

// Built on the first call and shared by every function here, so there is one engine state per
// process.
StkEngineState& StkState() {
  static StkEngineState state;
  return state;
}

CGuiDocStk& StkEngineAttachment() {
  static CStkAttachment attachment;
  return attachment;
}

// Resets the menu and the current command but leaves link, view and pending screens alone;
// StkShutdown clears those.
void StkInit(CGuiDoc& doc) {
  StkEngineState& s = StkState();
  s.setupMenu = DalMenuRecord{};
  std::memset(s.current.get(), 0, sizeof *s.current);
  s.currentKind = STK_SCREEN_SETUP_MENU;
  ++s.generation;
  s.doc = &doc;
  s.menuList.Clear();
}

void StkAttach(CGuiDocLink& link) {
  StkEngineState& s = StkState();
  s.link = &link;
  link.SetStkHook(&StkEventHook);
}

// The generation moves on here too (never back), so that a menu answer asked for by this
// attachment is ignored by the next one.
void StkShutdown() {
  StkEngineState& s = StkState();
  FreePending(s);
  s.title.clear();
  s.itemTexts.clear();
  s.view = nullptr;
  s.link = nullptr;
  s.doc = nullptr;
  ++s.generation;
}

// Accepts a view only between attachment and shutdown: StkInit must have set the document and
// StkAttach the link.
bool StkSetView(CStkViewUi* view) {
  StkEngineState& s = StkState();
  if (!s.doc || !s.link) return false;
  s.view = view;
  return true;
}

std::string StkGetMenuTitle() { return FieldText(StkState().setupMenu.title); }

std::string StkGetWindowTitle() {
  std::string name = StkGetMenuTitle();
  if (name.empty()) {
    name = LoadResString(kStkMenuCommand);
    // Only the text after the first line break of the resource string is used; without a break the
    // whole string stays.
    const size_t lineBreak = name.find('\n');
    if (lineBreak != std::string::npos) name.erase(0, lineBreak + 1);
  }
  const CGuiDoc* doc = StkState().doc;
  const std::string title = doc ? doc->Config().Title : std::string();
  return name.empty() ? title : title + " - " + name;
}

void StkSaveScreen(const StkScreen& screen, const std::string& title, const std::vector<std::string>* lines) {
  StkEngineState& s = StkState();
  s.currentKind = screen.kind;
  // Copies into the one long-lived record, so a reference from StkGetCurrentCommand stays valid
  // but shows the new command. A screen without a record leaves the previous command in place, as
  // null lines do with the item texts.
  if (screen.record) std::memcpy(s.current.get(), screen.record.get(), sizeof *s.current);
  s.title = title;
  if (lines) s.itemTexts = *lines;
}

int StkGetCurrentKind() { return StkState().currentKind; }
const DalRspEvtRecord& StkGetCurrentCommand() { return *StkState().current; }
const std::string& StkGetTitle() { return StkState().title; }
const std::vector<std::string>& StkGetItemTexts() { return StkState().itemTexts; }

// The list takes ownership of the screen. Pushing and popping both work at the front, so after A
// and then B, B comes out first.
void StkHistoryPush(StkScreen* screen) {
  if (screen) StkState().pending.push_front(screen);
}

// Ownership passes to the caller, who must delete the screen or push it again.
StkScreen* StkHistoryPop() {
  StkEngineState& s = StkState();
  if (s.pending.empty()) return nullptr;
  StkScreen* screen = s.pending.front();
  s.pending.pop_front();
  return screen;
}

bool StkHistoryIsEmpty() { return StkState().pending.empty(); }

std::vector<std::string> StkMenuLines(const DalMenuRecord& menu) {
  std::vector<std::string> lines;
  // The count comes with the record, so it is held to the array's size; a negative one gives no
  // lines.
  const int count = std::clamp(menu.itemCount, 0, kDalMenuItemMax);
  for (int i = 0; i < count; ++i) lines.push_back(FieldText(menu.item[i].text));
  return lines;
}

// The record is copied, so the caller keeps its own. The new screen belongs to the caller until it
// is pushed.
StkScreen* StkMakeScreen(int kind, const DalRspEvtRecord* record) {
  auto* screen = new StkScreen;
  screen->kind = kind;
  if (record) screen->record = std::make_unique<DalRspEvtRecord>(*record);
  return screen;
}
