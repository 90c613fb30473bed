// SettingsView: the base of the settings panes. A pane is a child panel made from its
// template; the base owns what every pane shares: the category list on the left (its rows
// by configuration, drawn by the pane, with the skipping of header and separator rows),
// the painted title, the blue status line, the Retrieve and Apply buttons, the two request
// lists through which the pane reads and writes card data, and the small state machine that
// disables the controls while the card works and reports the outcome.
//
// A pane says which data items it reads and writes and how its controls map onto them by
// overriding the virtual operations below (AddRetrieveRequests, UpdateControls, IsModified,
// AddApplyRequests, OnApplied, and EnableControl where a control depends on the card).
// Exactly one pane is current at a time: SettingsHost makes the pane of the chosen
// category and retires the old one. Replies reach a pane only through the two shared result
// sinks, and only while the pane is current and the list's context is its generation.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <string>

#include "document/dal_request.h"
#include "document/dal_result_sink.h"
#include "ui/settings_categories.h"

class CGuiDoc;
class wxStaticText;
class wxUpdateUIEvent;

namespace ui {

class SettingsHost;
class SettingsCategoryList;

// The message by which the category list asks the shown settings pane to select a row
// (the word parameter); served as SettingsHost::PostSelectRow.
inline constexpr int WM_SETTINGS_SELECTROW = 0x0400 + 6;

// Control ids every pane template shares.
enum : int {
  IDC_SETTINGS_TITLE = 1039,
  IDC_SETTINGS_SUBTITLE = 1040,
  IDC_SETTINGS_CATEGORIES = 1062,
  IDC_SETTINGS_RETRIEVE = 1063,
  IDC_SETTINGS_APPLY = 1072,
  IDC_SETTINGS_STATUS = 1211,
};

// Texts of the status line.
enum : uint32_t {
  IDS_SETTINGS_SIM_FAILURE = 2534,
  IDS_SETTINGS_UPDATING = 32790,
  IDS_SETTINGS_RETRIEVING = 32791,
  IDS_SETTINGS_BAD_PASSWORD = 32819,
};

// The sounds a pane asks the UI port for.
inline constexpr const char* kSoundExclamation = "SystemExclamation";
inline constexpr const char* kSoundDefault = "SystemDefault";

class SettingsView : public wxPanel {
 public:
  // Pane states.
  enum : int32_t {
    STATE_IDLE = 0,        // no data shown (initial, or the last retrieve failed)
    STATE_RETRIEVING = 1,  // a retrieve list is queued
    STATE_READY = 2,       // data shown, controls enabled
    STATE_APPLYING = 3,    // an apply list is queued
  };

  // The pane becomes the current one and the generation moves on. `doc` may be null (a
  // pane without a document shows its template and does nothing else).
  SettingsView(uint32_t templateId, CGuiDoc* doc);
  ~SettingsView() override;
  SettingsView(const SettingsView&) = delete;
  SettingsView& operator=(const SettingsView&) = delete;

  // Makes the window from the template on `host` (the host is also the pane's parent).
  // False, with the reason in `error`, when the template is missing or broken.
  bool Create(SettingsHost* host, std::string* error = nullptr);

  // Fills the category list, selects the current category's row, prepares the request lists,
  // and reads the data at once when the template has no Retrieve button.
  virtual void OnInitialUpdate();

  // The host retires the pane when another takes its place: it stops being current (the
  // generation moves on, so its lists' answers are dropped) and submits nothing more. The
  // window itself is destroyed later, outside the pane's own handlers.
  void Retire();
  bool IsRetired() const { return retired_; }
  // The generation this pane made current: its lists' context, and its identity.
  uint32_t PaneGeneration() const { return generation_; }

  // ---- the operations a pane overrides (the defaults are the base behaviour)
  virtual void OnApplyDone();
  // True stops the rest of the list.
  virtual bool OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  virtual void OnRetrieveDone();
  virtual bool OnRetrieveFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  virtual void SetStatusText(const std::string& text);
  virtual void SetStatusTextId(uint32_t stringId);
  virtual void DisableControls();
  virtual void DisableWindow(wxWindow* window);
  virtual void DisableControl(CGuiDoc& doc, int controlId, wxWindow* window);
  virtual void EnableControls();
  virtual void EnableControl(CGuiDoc& doc, int controlId, wxWindow* window);
  virtual void AddRetrieveRequests(CGuiDoc& doc);
  virtual bool IsModified(CGuiDoc& doc);
  virtual void UpdateControls(CGuiDoc& doc);
  // False: nothing is to be sent.
  virtual bool AddApplyRequests(CGuiDoc& doc);
  virtual void Retrieve();
  virtual void OnDocumentUpdate() {}
  virtual void OnApplied(CGuiDoc& doc);

  // ---- commands and their update rules
  // Apply (1072) and Retrieve (1063).
  void OnApply();
  void OnRetrieve() { Retrieve(); }
  // The idle update of the pane's buttons: each button's update rule runs, and a push
  // button that has neither a rule nor a command handler is disabled. A disabled list box
  // gets the button face as its background, an enabled one the usual colours.
  void UpdateCommandUi();
  // The update rule of button `controlId`; false when the pane has none for it. The base
  // has the Apply rule: enabled in the ready state while the controls are modified.
  virtual bool UpdateCommand(int controlId, wxWindow* control);
  // Whether the pane handles the command of button `controlId` (Apply and Retrieve in the
  // base); a pane that adds a button answers for it and handles it in OnCommand.
  virtual bool HandlesCommand(int controlId) const;
  virtual void OnCommand(int controlId) { (void)controlId; }
  // The rule of a Retrieve button that needs network service: enabled in the idle and
  // ready states while the card is registered on GSM, otherwise disabled with the network
  // state in the status line.
  void UpdateRetrieveButton(wxWindow* retrieve);
  // The Edit-menu commands on the focused edit control, and their menu states.
  void OnEditCommand(int commandId);

  // ---- the category list
  // Selects, focuses and shows `row` when it is not selected (as the list's own selection
  // change then does, it lands on a pane row and may switch the category).
  void OnSelectCategory(int row);
  // A row became selected in the list (by the user, or by OnSelectCategory).
  void OnCategoryChanged(int row);
  // A click in the list (after the selection it made).
  void OnCategoryClick(int row);
  const CategoryRows& Rows() const { return rows_; }
  int GetCategoryRow(int index) const { return rows_.RowOf(index); }
  SettingsCategoryList* CategoryList() const { return list_; }

  // ---- the focus move of the dialog keys: with no target to the tab stop after the
  // focused control, else to `target`; an edit that takes the focus has its text selected.
  void OnNextDlgCtl(wxWindow* target);

  // ---- state
  int32_t State() const { return state_; }
  CGuiDoc* Document() const { return doc_; }
  uint32_t TemplateId() const { return templateId_; }
  bool AutoRetrieve() const { return autoRetrieve_; }
  // The status line's text (empty without a status control).
  std::string StatusText() const;
  CDalRequestList& RetrieveList() { return retrieveList_; }
  CDalRequestList& ApplyList() { return applyList_; }

  // The pane that is current now (null: none), and the generation of the pane lists.
  static SettingsView* Current() { return s_pCurrent; }
  static uint32_t Generation() { return s_nGeneration; }
  // The two shared sinks of the pane lists.
  static CDalResultSink& RetrieveSink();
  static CDalResultSink& ApplySink();

 protected:
  void SetState(int32_t state) { state_ = state; }
  // Queues the list with its sink and the pane's generation (nothing once retired).
  void SubmitRetrieve(CDalRequestList& list);
  void SubmitApply(CDalRequestList& list);
  // Asks the UI port for a sound.
  void PlaySound(const char* name);
  SettingsHost* Host() const { return host_; }

 private:
  friend class SettingsResultSink;
  void OnPaint(wxPaintEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnListSelected(wxCommandEvent& event);
  void OnListClick(wxMouseEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnMenuCommand(wxCommandEvent& event);
  void OnMenuUpdate(wxUpdateUIEvent& event);
  void OnChildFocus(wxFocusEvent& event);
  void FillCategoryList();
  static void ColourListBox(wxWindow* list);
  void ReplaceCategoryList();

  static SettingsView* s_pCurrent;
  static uint32_t s_nGeneration;
  static bool s_networkTextShown;

  wxWindow* retrieveButton_ = nullptr;  // 1063, when the template has one
  wxStaticText* status_ = nullptr;      // 1211
  CDalRequestList retrieveList_;
  CDalRequestList applyList_;
  SettingsCategoryList* list_ = nullptr;  // 1062
  CategoryRows rows_;
  int32_t state_ = STATE_IDLE;
  bool autoRetrieve_ = false;

  uint32_t templateId_;
  CGuiDoc* doc_;
  SettingsHost* host_ = nullptr;
  uint32_t generation_;  // the generation this pane made current
  bool retired_ = false;
  int selectedRow_ = -1;
};

}  // namespace ui
