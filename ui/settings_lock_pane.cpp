/*
 * Keeps a lock pane's radio choice as an index into radios_ and runs the code prompts and their
 * separate apply steps. A step asks for codes, puts them into an item's set block and submits its
 * own list with the controls disabled. When a list ends, OnApplyDone wipes the codes and notes
 * which state finished before the base class goes on.
 */
#include "ui/settings_lock_pane.h"

#include <wx/radiobut.h>

#include <algorithm>
#include <cstring>

#include "common/modem_config.h"
#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "document/dal_request.h"
#include "document/gui_doc.h"
#include "ui/dlg_password.h"
#include "ui/message_box.h"

namespace ui {

namespace {

std::string ListItem(uint32_t id, size_t index) {
  std::vector<std::string> items;
  LoadStringList(id, &items);
  return index < items.size() ? items[index] : std::string();
}

}  // namespace

int32_t PhoneLockModeOf(int radio) {
  switch (radio) {
    case kPhoneLockOn: return 10;
    case kPhoneLockOff: return 0;
    default: return 1;
  }
}

int PhoneLockRadioOf(int32_t status) {
  if (status == 0) return kPhoneLockOff;
  if (status == 1) return kPhoneLockAutomatic;
  return kPhoneLockOn;
}

// Matches PhoneLockRadioOf: On sends mode 10, which becomes status 2 and loads as On again.
int32_t PhoneLockStatusOf(int32_t mode) { return mode == 0 ? 0 : mode == 10 ? 2 : 1; }

int32_t FirstLockStatus(CDalData& item) {
  const auto* p = item.response.As<DalLockPayload>();
  return p && p->count > 0 ? p->entry[0].status : 0;
}

// An empty answer gets a count of 1, as FirstLockStatus would otherwise ignore the stored status
// and return 0.
void SetFirstLockStatus(CDalData& item, int32_t status) {
  if (auto* p = item.response.As<DalLockPayload>()) {
    if (p->count < 1) p->count = 1;
    p->entry[0].status = status;
  }
}

// A size of 0 must leave early, since size - 1 would wrap round. Clearing first leaves a
// terminating zero: a field of 9 takes at most 8 characters.
void CopyCodeField(char* field, size_t size, const CSecretText& code) {
  if (size == 0) return;
  std::memset(field, 0, size);
  std::memcpy(field, code.Text().data(), std::min(code.Text().size(), size - 1));
}

void WipeCodeField(char* field, size_t size) {
  // Volatile writes have to be carried out even though nothing reads the field afterwards.
  volatile char* p = field;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

SettingsLockPane::SettingsLockPane(uint32_t templateId, CGuiDoc* doc, std::vector<int> radios)
    : SettingsView(templateId, doc), radios_(std::move(radios)) {}

void SettingsLockPane::OnInitialUpdate() {
  for (int id : radios_) {
    if (wxWindow* radio = FindWindow(id)) radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { TakeRadio(); });
  }
  SettingsView::OnInitialUpdate();
}

void SettingsLockPane::TakeRadio() {
  for (size_t value = 0; value < radios_.size(); ++value) {
    auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(radios_[value]));
    if (radio && radio->GetValue()) {
      chosen_ = static_cast<int>(value);
      return;
    }
  }
}

// A value outside the group is still stored in both members, so the pane counts as unmodified
// while no radio is changed.
void SettingsLockPane::LoadRadio(int value) {
  loaded_ = chosen_ = value;
  if (value < 0 || static_cast<size_t>(value) >= radios_.size()) return;
  if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(radios_[static_cast<size_t>(value)])))
    radio->SetValue(true);
}

bool SettingsLockPane::IsModified(CGuiDoc&) {
  TakeRadio();
  return chosen_ != loaded_;
}

void SettingsLockPane::OnApplyDone() {
  WipeCodes();
  // Must be saved before the base call, which returns the pane to ready; OnApplied could not tell
  // the steps apart otherwise.
  completedState_ = State();
  SettingsView::OnApplyDone();
}

CPasswordAnswer SettingsLockPane::AskCode(uint32_t promptListId, int attempts) {
  return PromptPassword(this, ListItem(promptListId, 0), ListItem(promptListId, 1), attempts);
}

CChangePinAnswer SettingsLockPane::AskChange(uint32_t titleId, bool pukMode, int attempts) {
  return PromptChangePin(this, titleId, std::string(), pukMode, attempts);
}

// Only fills the block and sets the state; the caller still has to submit the returned item. The
// codes stay in the block until WipeCodes runs.
CDalData* SettingsLockPane::AskCodeChange(uint32_t titleId, int attempts, int itemId, int32_t facility,
                                          CChangePinAnswer* answer) {
  *answer = AskChange(titleId, false, attempts);
  if (!answer->ok) {
    CancelStep();
    return nullptr;
  }
  SetState(STATE_CODE_CHANGE);
  if (!Document()) return nullptr;
  CDalData& item = Document()->Item(itemId);
  auto* args = item.setParams.As<DalLockPasswordArgs>();
  if (!args) return nullptr;
  args->facility = facility;
  CopyCodeField(args->oldPassword, sizeof args->oldPassword, answer->oldCode);
  CopyCodeField(args->newPassword, sizeof args->newPassword, answer->newCode);
  return &item;
}

void SettingsLockPane::ShowBox(const std::string& text, uint32_t style) {
  ShowMessageBox(this, text, Document() ? Document()->Config().Title : std::string(), style);
}

void SettingsLockPane::ReportWrongCode() {
  const std::string text = LoadResString(IDS_SETTINGS_BAD_PASSWORD);
  SetStatusText(text);
  ShowBox(text, MB_OK);
}

// Takes the step's own list, so the pane's regular apply list is not involved.
void SettingsLockPane::SubmitStep(CDalRequestList& list) {
  SetStatusTextId(IDS_SETTINGS_UPDATING);
  DisableControls();
  SubmitApply(list);
}

void SettingsLockPane::CancelStep() {
  SetStatusText("");
  EnableControls();
  SetState(STATE_READY);
}

}  // namespace ui
