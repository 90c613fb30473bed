/*
 * Carries the dialogue between the SIM toolkit engine and the user. A screen comes in through
 * OnUpdate, which passes it to ProcessRecord at once or pushes it onto the engine's queue;
 * ProcessRecord saves it as the current screen and fills the list or opens an area. The answer
 * goes back through OnSelect, OnBack or Respond, each of which then makes the main menu current,
 * and Respond also pulls the next queued screen. The current kind is held by the engine, not here,
 * and decides which controls are enabled and which command an answer belongs to, so the order of
 * saving, answering and pulling matters throughout.
 */
#include "ui/stk_view.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/statbox.h>

#include <memory>

#include "common/debug_trace.h"
#include "dal/dal_ids.h"
#include "document/field_text.h"
#include "document/gui_doc.h"
#include "document/stk_engine.h"
#include "document/stk_screen.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_template.h"
#include "ui/stk_view_logic.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

// The view that registered itself last, so that only that one unregisters when it goes.
SimToolkitView* g_registered = nullptr;

}  // namespace

SimToolkitView::SimToolkitView(wxWindow* parent, CGuiDoc& doc) : doc_(doc) {
  DlgTemplate form;
  std::string error;
  if (!LoadDialogTemplate(kFormId, &form, &error) || !CreatePanelFromTemplate(this, parent, form)) {
    DebugTrace("SimToolkitView: %s\n", error.c_str());
    return;
  }
  Hide();
  title_ = dynamic_cast<wxStaticBox*>(FindWindow(IDC_TITLE));
  items_ = dynamic_cast<wxListBox*>(FindWindow(IDC_ITEMS));
  placeholder_ = FindWindow(IDC_PLACEHOLDER);
  select_ = dynamic_cast<wxButton*>(FindWindow(IDC_SELECT));
  back_ = dynamic_cast<wxButton*>(FindWindow(IDC_BACK));
  // A control that is missing and one of the wrong class both come out of the casts as null, so
  // this one test covers both. While created_ is false, OnInitialUpdate, ProcessRecord and
  // UpdateControls return before they touch a control.
  created_ = title_ && items_ && placeholder_ && select_ && back_;
  if (!created_) {
    DebugTrace("SimToolkitView: form %d lacks a control\n", kFormId);
    return;
  }
  // Only the view's own buttons: an area's OK and Cancel carry the same ids and answer in
  // the area.
  select_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelect(); });
  back_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); });
  items_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnSelect(); });
  // Update events travel up from the child controls to the panel, so one handler here serves the
  // list and both buttons.
  Bind(wxEVT_UPDATE_UI, &SimToolkitView::OnUpdateUi, this);
}

SimToolkitView::~SimToolkitView() {
  if (g_registered == this) {
    StkSetView(nullptr);
    g_registered = nullptr;
  }
}

void SimToolkitView::OnInitialUpdate() {
  if (!created_) return;
  if (StkSetView(this)) g_registered = this;
  title_->SetLabel(ToWx(StkGetTitle()));
  items_->Clear();
  for (const std::string& line : StkGetItemTexts()) items_->Append(ToWx(line));

  // A pending screen is taken only when the main menu is current; otherwise the current screen is
  // rebuilt from its stored command, so that a question left unanswered comes up again before
  // newer ones.
  if (!StkHistoryIsEmpty() && StkGetCurrentKind() == STK_SCREEN_MENU_SHOWN) {
    ProcessNextRecord();
  } else {
    OnUpdate(StkMakeScreen(StkGetCurrentKind(), &StkGetCurrentCommand()));
  }
  items_->SetFocus();
  // The kind is read afresh because the screen processed just above may have become the current
  // one.
  if (StkGetCurrentKind() == STK_SCREEN_SETUP_MENU) {
    StkTerminalResponse(STK_TR_SETUP_MENU_SHOWN, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
  }
  UpdateControls();
}

// ---- what the engine asks

void SimToolkitView::CloseInfoArea() {
  // The weak pointer reads null once the area is destroyed, so a second close does nothing.
  if (StkIOArea* area = info_.get()) area->Destroy();
  info_ = nullptr;
}

// The pointer is handed on and the caller must not use it afterwards: ProcessRecord deletes the
// screen, while a queued one comes back through ProcessNextRecord.
void SimToolkitView::OnUpdate(StkScreen* screen) {
  if (!screen) return;
  if (!current_ && doc_.Ui().IsSimToolkitViewActive()) {
    ProcessRecord(screen);
  } else {
    StkHistoryPush(screen);
  }
}

// The list is not refilled: SaveScreen reads back the title and lines now displayed and stores
// them with the new kind, and the controls then follow the kind the engine reports.
void SimToolkitView::ShowMenu() {
  StkScreen shown;
  shown.kind = STK_SCREEN_MENU_SHOWN;
  SaveScreen(shown);
  UpdateControls();
}

void SimToolkitView::ProcessNextRecord() {
  // An area that has answered still exists until the event loop destroys it, so its weak pointer
  // is not null yet. Without this reset OnUpdate would take the area for open and push the popped
  // screen back onto the queue.
  current_ = nullptr;
  if (!StkHistoryIsEmpty()) OnUpdate(StkHistoryPop());
}

// Here the area waits, so the response goes out only when its OK calls OnInfoDone; ShowInfo, in
// contrast, answers at once.
void SimToolkitView::ShowDisplayText(const std::string& text) {
  if (created_) CreateInfoArea(text, true);
}

// ---- screens

void SimToolkitView::ProcessRecord(StkScreen* screen) {
  // Frees the screen on every way out, so nothing below may keep `record` or a reference into it
  // after this call.
  const std::unique_ptr<StkScreen> owned(screen);
  if (!created_) return;
  const DalRspEvtRecord* record = owned->record.get();
  const bool hasRecord = record != nullptr;
  switch (owned->kind) {
    case STK_SCREEN_SETUP_MENU:
    case STK_SCREEN_SELECT_ITEM:
      if (!hasRecord) break;
      // The list is filled before the save because SaveScreen takes the title and lines from the
      // controls; the other way round, the previous menu's lines would be stored with this screen.
      FillList(*DalPayload<DalMenuRecord>(record));
      SaveScreen(*owned);
      // A disabled list cannot take the focus, and UpdateControls runs only at the end, so it is
      // enabled here first.
      items_->Enable();
      items_->SetFocus();
      break;
    case STK_SCREEN_GET_INKEY:
      if (!hasRecord) break;
      SaveScreen(*owned);
      ShowGetKey(*DalPayload<DalStkGetInkey>(record));
      break;
    case STK_SCREEN_GET_INPUT:
      if (!hasRecord) break;
      SaveScreen(*owned);
      ShowGetString(*DalPayload<DalStkGetInput>(record));
      break;
    case STK_SCREEN_DISPLAY_TEXT:
      if (!hasRecord) break;
      SaveScreen(*owned);
      ShowDisplayText(FieldText(DalPayload<DalStkDisplayText>(record)->text));
      break;
    case STK_SCREEN_SEND_SMS:
      if (!hasRecord) break;
      // The save has to come first: ShowInfo answers before it returns, and OnInfoDone derives the
      // command from the current kind. With an earlier kind still current, the response could name
      // the wrong command.
      SaveScreen(*owned);
      ShowInfo(FieldText(DalPayload<DalStkSendSms>(record)->text));
      break;
    case STK_SCREEN_PLAY_TONE:
      if (!hasRecord) break;
      SaveScreen(*owned);
      PlayTone(*DalPayload<DalStkPlayTone>(record));
      ShowInfo(FieldText(DalPayload<DalStkPlayTone>(record)->text));
      break;
    default:
      break;  // the main menu shown again, or a kind without a screen
  }
  // ShowInfo may already have processed the next queued screen inside the switch; as the states
  // come from the engine's kind and not from `owned`, they fit whichever screen is current by now.
  UpdateControls();
}

void SimToolkitView::FillList(const DalMenuRecord& menu) {
  title_->SetLabel(ToWx(FieldText(menu.title)));
  items_->Clear();
  for (const std::string& line : StkMenuLines(menu)) items_->Append(ToWx(line));
  // Preselecting the first line lets Select work at once; an empty list keeps no selection, which
  // OnSelect ignores.
  if (items_->GetCount() > 0) items_->SetSelection(0);
}

void SimToolkitView::SaveScreen(const StkScreen& screen) {
  const std::vector<std::string> lines = ShownLines();
  StkSaveScreen(screen, ShownTitle(), &lines);
}

std::vector<std::string> SimToolkitView::ShownLines() const {
  std::vector<std::string> lines;
  for (unsigned i = 0; i < items_->GetCount(); ++i) lines.push_back(FromWx(items_->GetString(i)));
  return lines;
}

std::string SimToolkitView::ShownTitle() const { return FromWx(title_->GetLabel()); }

template <class Area>
Area* SimToolkitView::OpenArea() {
  // Once created, the area is a child of the view and is destroyed as a window; only one whose
  // form failed to load is deleted here. In that case current_ is left unchanged, so a failed area
  // does not hold up later screens.
  auto* area = new Area;
  if (!area->CreateArea(this)) {
    delete area;
    return nullptr;
  }
  current_ = area;
  PlaceIoArea(area);
  return area;
}

void SimToolkitView::ShowGetKey(const DalStkGetInkey& command) {
  auto* area = OpenArea<StkIOGetKeyArea>();
  if (!area) return;
  area->SetPrompt(FieldText(command.prompt));
  if (wxWindow* key = area->FindWindow(StkIOGetKeyArea::IDC_KEY)) key->SetFocus();
  area->SetInput(command.coding, command.inputKind);
}

void SimToolkitView::ShowGetString(const DalStkGetInput& command) {
  auto* area = OpenArea<StkIOGetStringArea>();
  if (!area) return;
  area->SetPrompt(FieldText(command.prompt));
  // Only an echo value of 1 shows the typed text; any other value masks it.
  area->SetInput(command.coding, command.inputKind, command.echo == 1, command.minLength, command.maxLength,
                 FieldText(command.defaultText));
  if (wxWindow* text = area->FindWindow(StkIOGetStringArea::IDC_TEXT)) text->SetFocus();
}

void SimToolkitView::ShowInfo(const std::string& text) {
  CloseInfoArea();
  // info_ is set before the answer because OnInfoDone may process the next screen within this
  // call, and that screen must find this area to replace it. OnInfoDone also clears current_, so
  // the text stays visible without blocking what follows.
  info_ = CreateInfoArea(text, false);
  OnInfoDone();
}

StkIOInfoMsgArea* SimToolkitView::CreateInfoArea(const std::string& text, bool wait) {
  // A new text takes the place of one that waits for no answer.
  CloseInfoArea();
  auto* area = OpenArea<StkIOInfoMsgArea>();
  if (!area) return nullptr;
  area->SetPrompt(text);
  area->SetWait(wait);
  return area;
}

void SimToolkitView::PlaceIoArea(StkIOArea* area) {
  area->SetId(kAreaId);
  // Size and stacking are settled while the area is still hidden, so it first appears in place and
  // above the placeholder.
  area->SetSize(placeholder_->GetRect());
  area->Raise();
  area->Show();
}

void SimToolkitView::PlayTone(const DalStkPlayTone& command) { PlaySound(StkToneSound(command.tone)); }

void SimToolkitView::PlaySound(const std::string& name) { doc_.Ui().PlaySound(name); }

// ---- answers

void SimToolkitView::OnSelect() {
  const int kind = StkGetCurrentKind();
  const int line = items_->GetSelection();
  if ((kind != STK_SCREEN_SETUP_MENU && kind != STK_SCREEN_SELECT_ITEM) || line == wxNOT_FOUND) return;
  // A main menu choice starts through StkMenuSelect, whereas a list choice answers the pending
  // SELECT ITEM. The list box counts from 0 and the engine from 1: the third line has index 2 and
  // goes out as 3.
  if (kind == STK_SCREEN_SETUP_MENU) {
    StkMenuSelect(line + 1);
  } else {
    StkTerminalResponse(STK_TR_SELECT_ITEM, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, {}, line + 1);
  }
  ShowMenu();
}

void SimToolkitView::OnBack() {
  if (StkGetCurrentKind() != STK_SCREEN_SELECT_ITEM) return;
  StkTerminalResponse(STK_TR_SELECT_ITEM, STK_RESULT_BACK, kStkNoAdditionalInfo, 0, {}, kStkNoItem);
  ShowMenu();
}

bool SimToolkitView::Respond(int32_t command, int32_t result, int32_t coding, const std::string& text,
                             bool always) {
  const bool sent = StkTerminalResponse(command, result, kStkNoAdditionalInfo, coding, text, kStkNoItem) == DAL_OK;
  // A refused key or text leaves before anything changes, so the same area can be corrected and
  // sent again. With `always` the view moves on even though sending failed.
  if (!sent && !always) return false;
  // The menu is made current before the next screen is pulled; in the reverse order it would
  // overwrite the kind that the new screen had just saved.
  ShowMenu();
  ProcessNextRecord();
  return sent;
}

void SimToolkitView::OnInfoDone() {
  // The kind is read before Respond runs, since ShowMenu replaces it there.
  Respond(StkInfoDoneCommand(StkGetCurrentKind()), STK_RESULT_DONE, 0, {}, true);
}

bool SimToolkitView::OnKeyDone(int inputKind, const std::string& key, int32_t coding) {
  // The coding applies to the converted answer: for the yes-or-no kind a typed "y" goes out as
  // "YES".
  return Respond(STK_TR_GET_INKEY, STK_RESULT_DONE, coding, StkKeyAnswer(inputKind, key), false);
}

void SimToolkitView::OnKeyCancel() { Respond(STK_TR_GET_INKEY, STK_RESULT_BACK, 0, {}, true); }

bool SimToolkitView::OnStringDone(const std::string& text, int32_t coding) {
  return Respond(STK_TR_GET_INPUT, STK_RESULT_DONE, coding, text, false);
}

void SimToolkitView::OnStringCancel() { Respond(STK_TR_GET_INPUT, STK_RESULT_BACK, 0, {}, true); }

// ---- control states

void SimToolkitView::UpdateControls() {
  if (!created_) return;
  const int kind = StkGetCurrentKind();
  // While a key or text question is current this is false, which leaves the area as the only place
  // to answer.
  const bool choosing = kind == STK_SCREEN_SETUP_MENU || kind == STK_SCREEN_SELECT_ITEM;
  select_->Enable(choosing);
  items_->Enable(choosing);
  back_->Enable(kind == STK_SCREEN_SELECT_ITEM);
}

// The idle-time update of the view's own controls (the engine may change the current
// screen between the view's own calls); an area's buttons are left to the area.
void SimToolkitView::OnUpdateUi(wxUpdateUIEvent& event) {
  wxObject* from = event.GetEventObject();
  if (from == select_ || from == items_) {
    const int kind = StkGetCurrentKind();
    event.Enable(kind == STK_SCREEN_SETUP_MENU || kind == STK_SCREEN_SELECT_ITEM);
  } else if (from == back_) {
    event.Enable(StkGetCurrentKind() == STK_SCREEN_SELECT_ITEM);
  } else {
    event.Skip();
  }
}

}  // namespace ui
