// The SIM toolkit engine's events: each proactive command of the SIM becomes a screen for
// the view or is answered at once.
#include <cstring>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_ids.h"
#include "document/field_text.h"
#include "document/gui_doc.h"
#include "document/stk_engine.h"
#include "document/stk_engine_state.h"

namespace {

bool IsStkEvent(const DalRspEvtRecord* r) {
  return r && r->kind == DAL_KIND_EVENT && r->id >= DAL_EVT_STK_DISP_TEXT && r->id <= DAL_EVT_STK_MENU_RESET;
}

// The card's command is ended for a user who is not there to answer.
void AnswerEnded() {
  StkTerminalResponse(STK_TR_SELECT_ITEM, STK_RESULT_ENDED, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
}

// Without a view nobody can answer the screen: a command that waits for an answer is ended
// at once (so the card is not left waiting), and a main menu becomes the current screen,
// so the view shows the newest one when it opens.
void NoViewFor(StkScreen* screen) {
  if (screen->kind == STK_SCREEN_SETUP_MENU) {
    const auto* menu = DalPayload<DalMenuRecord>(screen->record.get());
    const std::vector<std::string> lines = StkMenuLines(*menu);
    StkSaveScreen(*screen, FieldText(menu->title), &lines);
  } else if (screen->kind > STK_SCREEN_SETUP_MENU) {
    DebugTrace("StkQueueScreen: no view for screen %d, command ended\n", screen->kind);
    AnswerEnded();
  }
  delete screen;
}

void StkQueueScreen(StkScreen* screen) {
  CStkViewUi* view = StkState().view;
  if (!view) {
    NoViewFor(screen);
    return;
  }
  view->CloseInfoArea();
  view->OnUpdate(screen);
}

// DISPLAY TEXT while another view is shown: a box on the main window, answered after OK.
void DisplayTextBox(const DalRspEvtRecord* r) {
  StkEngineState& s = StkState();
  if (s.view) s.view->CloseInfoArea();
  const std::string text = FieldText(DalPayload<DalStkDisplayText>(r)->text);
  s.doc->Ui().MessageBoxText(text, StkGetWindowTitle(), MB_OK);
  StkTerminalResponse(STK_TR_DISPLAY_TEXT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
  // The box may have been open across a detach.
  if (CStkViewUi* view = StkState().view) {
    view->ShowMenu();
    view->ProcessNextRecord();
  }
}

// The kind of screen an event shows, 0 for one answered at once.
int ScreenKind(int32_t id) {
  switch (id) {
    case DAL_EVT_STK_DISP_TEXT: return STK_SCREEN_DISPLAY_TEXT;
    case DAL_EVT_STK_GET_INKEY: return STK_SCREEN_GET_INKEY;
    case DAL_EVT_STK_GET_INPUT: return STK_SCREEN_GET_INPUT;
    case DAL_EVT_STK_PLAY_TONE: return STK_SCREEN_PLAY_TONE;
    case DAL_EVT_STK_SELECT_ITEM: return STK_SCREEN_SELECT_ITEM;
    case DAL_EVT_STK_SEND_SMS: return STK_SCREEN_SEND_SMS;
    case DAL_EVT_STK_SETUP_MENU:
    case DAL_EVT_STK_MENU_RESET: return STK_SCREEN_SETUP_MENU;
    default: return 0;
  }
}

}  // namespace

bool StkDispatchEvent(const DalRspEvtRecord* r) {
  StkEngineState& s = StkState();
  if (!IsStkEvent(r) || !s.doc) return false;
  StkStopTimer();  // any SIM event ends the wait for the network

  switch (r->id) {
    case DAL_EVT_STK_DISP_TEXT:
      if (!s.doc->Ui().IsSimToolkitViewActive()) {
        DisplayTextBox(r);
        return true;
      }
      break;
    case DAL_EVT_STK_REFRESH:
      StkTerminalResponse(STK_TR_REFRESH, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
      return true;
    case DAL_EVT_STK_SETUP_CALL:
    case DAL_EVT_STK_SEND_SUP_SRV:
    case DAL_EVT_STK_SEND_USSD:
      AnswerEnded();  // the program does not carry these out
      return true;
    case DAL_EVT_STK_SETUP_MENU:
      std::memcpy(&s.setupMenu, r->payload, sizeof s.setupMenu);
      break;
    default:
      break;
  }

  StkScreen* screen = StkMakeScreen(ScreenKind(r->id), r);
  // The main menu is shown again: the stored menu in place of the reset's empty payload.
  if (r->id == DAL_EVT_STK_MENU_RESET) std::memcpy(screen->record->payload, &s.setupMenu, sizeof s.setupMenu);
  StkQueueScreen(screen);
  return true;
}

bool StkEventHook(DalRspEvtRecord* record) {
  StkEngineState& s = StkState();
  if (!IsStkEvent(record) || !s.doc) return false;
  if (s.dispatching) {
    s.held.push_back(record);  // handled once the event in hand is done
    return true;
  }
  s.dispatching = true;
  StkDispatchEvent(record);
  dalFreeRspEvt(record);
  while (!StkState().held.empty()) {
    DalRspEvtRecord* next = s.held.front();
    s.held.pop_front();
    StkDispatchEvent(next);
    dalFreeRspEvt(next);
  }
  s.dispatching = false;
  return true;
}
