/*
 * Takes a settings pane from its template to card data and back. OnInitialUpdate builds the
 * category rows and request lists; Retrieve and OnApply queue a list, and the outcome returns
 * through a shared sink to the current pane, whose handlers move the state on. Idle updates derive
 * the enabling of Apply from that state. A generation number ties a list to its pane: constructing
 * a pane or retiring the current one changes it, and answers with an older number are dropped.
 */
#include "ui/settings_view.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <vector>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "ui/command_ids.h"
#include "ui/dialog_builder.h"
#include "ui/edit_commands.h"
#include "ui/settings_category_list.h"
#include "ui/settings_host.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

SettingsView* SettingsView::s_pCurrent = nullptr;
uint32_t SettingsView::s_nGeneration = 0;
bool SettingsView::s_networkTextShown = false;

// The two shared sinks: a reply reaches only the current pane, and only when the list's
// context is the current generation.
class SettingsResultSink final : public CDalResultSink {
 public:
  explicit SettingsResultSink(bool apply) : apply_(apply) {}
  bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override {
    SettingsView* pane = SettingsView::s_pCurrent;
    // A stale answer returns true, which stops the rest of a list that no pane is waiting for.
    if (!pane || context != SettingsView::s_nGeneration || !pane->doc_) return true;
    if (status == kDalStatusComplete) {
      if (apply_) {
        pane->OnApplyDone();
      } else {
        pane->OnRetrieveDone();
      }
      return true;
    }
    return apply_ ? pane->OnApplyFailed(cmdId, rspId, context, status)
                  : pane->OnRetrieveFailed(cmdId, rspId, context, status);
  }

 private:
  bool apply_;
};

namespace {
// Both sinks are static objects and outlive the panes, so an answer that arrives after its pane is
// gone still finds a live sink.
SettingsResultSink g_retrieveSink(false);
SettingsResultSink g_applySink(true);

// Windows that the control walks leave alone: the list, the title, the status line, and
// the controls nobody addresses.
bool SkippedByDisable(int id) {
  return id == IDC_SETTINGS_CATEGORIES || id == IDC_SETTINGS_TITLE || id == IDC_SETTINGS_STATUS || id < 0 ||
         id == 65535;
}
// Apply and Retrieve are left out here, though DisableControls does disable them. Apply comes back
// through its rule in UpdateCommand, which also needs a modified pane; UpdateRetrieveButton is the
// rule for Retrieve.
bool SkippedByEnable(int id) {
  return id == IDC_SETTINGS_CATEGORIES || id == IDC_SETTINGS_TITLE || id == IDC_SETTINGS_STATUS ||
         id == IDC_SETTINGS_APPLY || id == IDC_SETTINGS_RETRIEVE;
}
}  // namespace

CDalResultSink& SettingsView::RetrieveSink() { return g_retrieveSink; }
CDalResultSink& SettingsView::ApplySink() { return g_applySink; }

SettingsView::SettingsView(uint32_t templateId, CGuiDoc* doc) : templateId_(templateId), doc_(doc) {
  s_pCurrent = this;
  generation_ = ++s_nGeneration;
}

SettingsView::~SettingsView() {
  // The status line and the Retrieve button are child windows: they go with the pane. A pane
  // retired before (another is current now) leaves the current pane and its lists alone.
  Retire();
  retrieveList_.Clear();
  applyList_.Clear();
}

void SettingsView::Retire() {
  if (retired_) return;
  retired_ = true;
  // Only the current pane moves the generation on. If a new pane already exists, its constructor
  // has taken the next number, and another increment here would make that pane drop its own
  // answers.
  if (s_pCurrent == this) {
    s_pCurrent = nullptr;
    ++s_nGeneration;
  }
}

bool SettingsView::Create(SettingsHost* host, std::string* error) {
  host_ = host;
  DlgTemplate t;
  if (!LoadDialogTemplate(templateId_, &t, error)) return false;
  if (!CreatePanelFromTemplate(this, host, t)) {
    if (error) *error = "the panel does not create";
    return false;
  }
  ReplaceCategoryList();
  // Hidden but kept: OnPaint still looks these windows up to draw the titles.
  for (int id : {IDC_SETTINGS_TITLE, IDC_SETTINGS_SUBTITLE})
    if (wxWindow* w = FindWindow(id)) w->Hide();
  if (wxWindow* w = FindWindow(IDC_SETTINGS_STATUS)) w->Hide();
  Bind(wxEVT_PAINT, &SettingsView::OnPaint, this);
  Bind(wxEVT_BUTTON, &SettingsView::OnButton, this);
  Bind(wxEVT_IDLE, &SettingsView::OnIdle, this);
  // The Edit commands by the ids the frame's menu gives them.
  for (int command : std::initializer_list<int>{ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_UNDO, ID_EDIT_DELETE}) {
    Bind(wxEVT_MENU, &SettingsView::OnMenuCommand, this, ToWxCommandId(command));
    Bind(wxEVT_UPDATE_UI, &SettingsView::OnMenuUpdate, this, ToWxCommandId(command));
  }
  Bind(wxEVT_SET_FOCUS, &SettingsView::OnChildFocus, this);
  return true;
}

// The template's list view becomes the pane's own drawn list at the same place.
void SettingsView::ReplaceCategoryList() {
  wxWindow* old = FindWindow(IDC_SETTINGS_CATEGORIES);
  if (!old) return;
  const wxRect rect = old->GetRect();
  list_ = new SettingsCategoryList(this, IDC_SETTINGS_CATEGORIES, rect);
  // The old list must still exist here, as it gives the new one its place in the tab order.
  list_->MoveAfterInTabOrder(old);
  old->Destroy();
  list_->Bind(wxEVT_LISTBOX, &SettingsView::OnListSelected, this);
  list_->Bind(wxEVT_LEFT_UP, &SettingsView::OnListClick, this);
  list_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    list_->Refresh();
    e.Skip();
  });
  list_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    list_->Refresh();
    e.Skip();
  });
}

void SettingsView::FillCategoryList() {
  rows_.Clear();
  if (!list_) return;
  std::vector<std::string> texts;
  LoadStringList(kIdSettingsCategories, &texts);
  const std::vector<int> shown = doc_ ? VisibleCategories(doc_->Config()) : std::vector<int>{};
  for (int index : shown) rows_.Add(index);
  list_->SetRows(texts, rows_);
  // No row counts as handled yet, so the first OnCategoryChanged is not taken for a repeat.
  selectedRow_ = -1;
}

void SettingsView::OnInitialUpdate() {
  FillCategoryList();
  if (host_) OnSelectCategory(rows_.RowOf(host_->SettingsCategory()));

  retrieveList_.Clear();
  applyList_.Clear();
  retrieveList_.SetSink(&g_retrieveSink, generation_);
  if (doc_) AddRetrieveRequests(*doc_);

  if (auto* status = dynamic_cast<wxStaticText*>(FindWindow(IDC_SETTINGS_STATUS))) {
    status_ = status;
    status_->SetForegroundColour(wxColour(0, 0, 255));
    status_->Show();
  }
  if (wxWindow* apply = FindWindow(IDC_SETTINGS_APPLY)) DisableWindow(apply);

  retrieveButton_ = FindWindow(IDC_SETTINGS_RETRIEVE);
  // There are three ways to start. Without a Retrieve button the data is read at once; with one,
  // data already there is shown straight away, and otherwise the pane stays in STATE_IDLE with its
  // controls disabled.
  if (!retrieveButton_) {
    autoRetrieve_ = true;
    Retrieve();
    return;
  }
  retrieveButton_->Enable();
  if (retrieveList_.AllDone()) {
    OnRetrieveDone();
  } else {
    SetStatusText("");
    DisableControls();
  }
}

// ---- the operations

void SettingsView::OnApplyDone() {
  SetStatusText("");
  state_ = STATE_READY;
  if (doc_) OnApplied(*doc_);
  EnableControls();
}

// The state goes back to ready, not idle, because the data was loaded before and the entries can
// be sent again. Returning true drops the requests left in the list.
bool SettingsView::OnApplyFailed(int32_t, int32_t, DalContext, int32_t status) {
  SetStatusTextId(status == 16 ? IDS_SETTINGS_BAD_PASSWORD : IDS_SETTINGS_SIM_FAILURE);
  EnableControls();
  state_ = STATE_READY;
  PlaySound(kSoundExclamation);
  return true;
}

void SettingsView::OnRetrieveDone() {
  EnableControls();
  if (!doc_) return;
  UpdateControls(*doc_);
  SetStatusText("");
  state_ = STATE_READY;
}

bool SettingsView::OnRetrieveFailed(int32_t, int32_t, DalContext, int32_t) {
  SetStatusTextId(IDS_SETTINGS_SIM_FAILURE);
  state_ = STATE_IDLE;
  return true;
}

void SettingsView::SetStatusText(const std::string& text) {
  if (!status_) return;
  if (!status_->IsEnabled()) status_->Enable();
  const wxString now = ToWx(text);
  if (status_->GetLabel() != now) status_->SetLabel(now);
}

void SettingsView::SetStatusTextId(uint32_t stringId) {
  if (!status_) return;
  SetStatusText(LoadResString(stringId));
}

std::string SettingsView::StatusText() const { return status_ ? FromWx(status_->GetLabel()) : std::string(); }

void SettingsView::DisableControls() {
  if (!doc_) return;
  for (wxWindow* child : GetChildren()) {
    if (SkippedByDisable(child->GetId())) continue;
    DisableControl(*doc_, child->GetId(), child);
  }
}

void SettingsView::DisableWindow(wxWindow* window) {
  if (!window || !window->IsEnabled()) return;
  // The focus moves on before the window is disabled; a disabled window that still held it would
  // leave the keyboard without a target.
  if (wxWindow::FindFocus() == window) OnNextDlgCtl(nullptr);
  window->Disable();
}

void SettingsView::DisableControl(CGuiDoc&, int, wxWindow* window) { DisableWindow(window); }

void SettingsView::EnableControls() {
  if (!doc_) return;
  for (wxWindow* child : GetChildren()) {
    if (SkippedByEnable(child->GetId())) continue;
    EnableControl(*doc_, child->GetId(), child);
  }
}

void SettingsView::EnableControl(CGuiDoc&, int, wxWindow* window) {
  if (window && !window->IsEnabled()) window->Enable();
}

// With these defaults a pane reads nothing and does not count as modified, so Apply stays
// disabled. AddApplyRequests answers true, which sends the apply list as it stands.
void SettingsView::AddRetrieveRequests(CGuiDoc&) {}
bool SettingsView::IsModified(CGuiDoc&) { return false; }
void SettingsView::UpdateControls(CGuiDoc&) {}
bool SettingsView::AddApplyRequests(CGuiDoc&) { return true; }
void SettingsView::OnApplied(CGuiDoc&) {}

void SettingsView::Retrieve() {
  state_ = STATE_RETRIEVING;
  // When the pane reads by itself and the cached data is valid, its controls are not disabled and
  // no message shows. The list is still submitted, because OnRetrieveDone is what fills the
  // controls.
  if (autoRetrieve_ && retrieveList_.AllValid()) {
    SetStatusText("");
  } else {
    SetStatusTextId(IDS_SETTINGS_RETRIEVING);
    DisableControls();
  }
  SubmitRetrieve(retrieveList_);
}

void SettingsView::OnApply() {
  if (!doc_) return;
  state_ = STATE_APPLYING;
  SetStatusTextId(IDS_SETTINGS_UPDATING);
  // State and text are set first because an override may prompt or set a more exact state, as the
  // SIM-lock pane does with STATE_PUK_APPLY. The controls are disabled only afterwards. False,
  // such as after a cancelled prompt, puts the pane back to ready.
  if (!AddApplyRequests(*doc_)) {
    SetStatusText("");
    EnableControls();
    state_ = STATE_READY;
    return;
  }
  DisableControls();
  SubmitApply(applyList_);
}

void SettingsView::SubmitRetrieve(CDalRequestList& list) {
  if (retired_) return;
  list.SetSink(&g_retrieveSink, generation_);
  CDalDataMgr::Queue(list);
}

void SettingsView::SubmitApply(CDalRequestList& list) {
  if (retired_) return;
  list.SetSink(&g_applySink, generation_);
  CDalDataMgr::Queue(list);
}

void SettingsView::PlaySound(const char* name) {
  if (doc_) doc_->Ui().PlaySound(name);
}

// ---- commands

void SettingsView::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == IDC_SETTINGS_APPLY) {
    OnApply();
  } else if (id == IDC_SETTINGS_RETRIEVE) {
    OnRetrieve();
  } else if (HandlesCommand(id)) {
    OnCommand(id);
  } else {
    event.Skip();
  }
}

bool SettingsView::HandlesCommand(int controlId) const {
  return controlId == IDC_SETTINGS_APPLY || controlId == IDC_SETTINGS_RETRIEVE;
}

bool SettingsView::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId != IDC_SETTINGS_APPLY) return false;
  // This runs at idle time, so IsModified must stay quick and free of side effects. It is called
  // only when the pane is ready and has a document.
  control->Enable(state_ == STATE_READY && doc_ && IsModified(*doc_));
  return true;
}

void SettingsView::UpdateCommandUi() {
  for (wxWindow* child : GetChildren()) {
    if (dynamic_cast<wxListBox*>(child)) {
      ColourListBox(child);
      continue;
    }
    if (!dynamic_cast<wxButton*>(child)) continue;
    const int id = child->GetId();
    // A false answer does not yet disable the button. Retrieve (1063) has no rule in the base but
    // HandlesCommand accepts it, so it keeps its state; an id refused by both is disabled.
    if (UpdateCommand(id, child)) continue;
    if (!HandlesCommand(id)) child->Disable();
  }
}

void SettingsView::ColourListBox(wxWindow* list) {
  const wxColour wanted = list->IsEnabled() ? wxNullColour : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const bool has = list->UseBgCol();
  // An invalid wanted colour stands for the default background. An enabled list without a colour
  // of its own, or a disabled one already in the button face, returns here, which avoids a repaint
  // at each idle update.
  if (wanted.IsOk() == has && (!has || list->GetBackgroundColour() == wanted)) return;
  list->SetBackgroundColour(wanted);
  list->Refresh();
}

void SettingsView::OnIdle(wxIdleEvent& event) {
  if (!retired_) UpdateCommandUi();
  event.Skip();
}

void SettingsView::UpdateRetrieveButton(wxWindow* retrieve) {
  if (!retrieve) return;
  bool enable = false;
  if (retrieveButton_ && doc_) {
    if (doc_->IsGsmRegistered()) {
      enable = state_ == STATE_IDLE || state_ == STATE_READY;
      // The flag records that a network text was written, so the line is cleared once on
      // registration and not at each update, which would wipe other messages.
      if (s_networkTextShown) {
        SetStatusText("");
        s_networkTextShown = false;
      }
    } else {
      const int index = NetworkStateTextIndex(doc_->GetRadioState() == kRadioOn, doc_->GetCoverageState(),
                                              doc_->Config().NeverDisplayNoService);
      if (index >= 0) {
        std::vector<std::string> texts;
        LoadStringList(kIdNetworkStateTexts, &texts);
        SetStatusText(static_cast<size_t>(index) < texts.size() ? texts[static_cast<size_t>(index)] : std::string());
        s_networkTextShown = true;
      }
    }
  }
  retrieve->Enable(enable);
}

void SettingsView::OnEditCommand(int commandId) {
  wxWindow* focus = wxWindow::FindFocus();
  if (focus && IsEditControl(focus)) DoEditCommand(focus, commandId);
}

void SettingsView::OnMenuCommand(wxCommandEvent& event) { OnEditCommand(event.GetId()); }
void SettingsView::OnMenuUpdate(wxUpdateUIEvent& event) { UpdateEditCommandUI(event); }

// ---- the category list

void SettingsView::OnSelectCategory(int row) {
  if (!list_ || row < 0 || row >= rows_.Count()) return;
  if (list_->GetSelection() != row) {
    list_->SetSelection(row);
    list_->ScrollRowIntoView(static_cast<size_t>(row));
    OnCategoryChanged(row);
  }
  // OnCategoryChanged may have retired this pane, and a retired pane must not pull the focus from
  // its successor. The active-window test avoids taking the focus while the application is in the
  // background.
  if (!retired_ && wxGetActiveWindow()) list_->SetFocus();
}

void SettingsView::OnCategoryChanged(int row) {
  if (row == selectedRow_ || !host_) return;
  selectedRow_ = row;
  const int currentRow = rows_.RowOf(host_->SettingsCategory());
  // Suppose row 3 is current and row 4 is picked. If the answer is 5, the host switches to the
  // category of row 5; if it is 3, nothing switches and the posted message puts the selection back
  // on 3.
  const int target = SkipToPaneRow(rows_, row, currentRow);
  SettingsHost* host = host_;
  if (target != currentRow) host->SelectSettingsCategory(rows_.CategoryOf(target));
  // This pane may be retired now; the message goes to the pane the host shows.
  host->PostSelectRow(target);
}

void SettingsView::OnListSelected(wxCommandEvent& event) { OnCategoryChanged(event.GetSelection()); }

void SettingsView::OnListClick(wxMouseEvent& event) {
  event.Skip();
  const int row = list_->VirtualHitTest(event.GetY());
  OnCategoryClick(row);
}

void SettingsView::OnCategoryClick(int row) {
  if (!host_ || row < 0) return;
  // The selection made by the same click may already have switched panes. Then the row comes from
  // the host's category and not from the row hit in this old list.
  host_->PostSelectRow(host_->CurrentPane() == this ? row : rows_.RowOf(host_->SettingsCategory()));
}

// ---- focus and painting

void SettingsView::OnNextDlgCtl(wxWindow* target) {
  if (!target) {
    wxWindow* focus = wxWindow::FindFocus();
    // Navigate starts from a direct child of the pane; with the focus elsewhere, the first control
    // able to take it is used. The target then becomes whatever really got the focus.
    if (focus && focus->GetParent() == this) {
      focus->Navigate(wxNavigationKeyEvent::IsForward);
    } else {
      for (wxWindow* child : GetChildren()) {
        if (child->IsShown() && child->IsEnabled() && child->CanAcceptFocus()) {
          child->SetFocus();
          break;
        }
      }
    }
    target = wxWindow::FindFocus();
  } else {
    target->SetFocus();
  }
  if (auto* edit = dynamic_cast<wxTextCtrl*>(target)) edit->SelectAll();
}

// The move is deferred, so it runs after the current focus event has been handled.
void SettingsView::OnChildFocus(wxFocusEvent& event) {
  // The pane itself took the focus: it goes on to a control.
  if (event.GetEventObject() == this) CallAfter([this] { OnNextDlgCtl(nullptr); });
  event.Skip();
}

void SettingsView::OnPaint(wxPaintEvent&) {
  // The paint DC is made even when there is no title to draw, since a wx paint handler has to
  // create one.
  wxPaintDC dc(this);
  if (wxWindow* title = FindWindow(IDC_SETTINGS_TITLE)) DrawFittedTitle(dc, title, this, true);
  if (wxWindow* subtitle = FindWindow(IDC_SETTINGS_SUBTITLE)) DrawFittedTitle(dc, subtitle, this, false);
}

}  // namespace ui
