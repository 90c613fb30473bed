/*
 * Shows the call-barring locks for voice, fax or data, one service class per pane. One number n
 * links everything: the check box kBarringChecks[n], the document's FacilityLock(n), and the
 * entries n of loaded_ and chosen_. An apply asks for the password and sends a set for each lock
 * whose status is known for the class. A password change runs under STATE_CHANGING_PASSWORD with
 * its own list, passwordList_. Both operations end in OnApplyDone or OnApplyFailed, which read the
 * state to tell them apart and wipe the codes from the document.
 */
#include "ui/settings_restrict.h"

#include <wx/checkbox.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "document/gui_doc.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdsPasswordPrompt = 32864;
constexpr uint32_t kIdsTitles = 32865;
constexpr uint32_t kIdsSubtitles = 32866;
constexpr uint32_t kIdsChangePassword = 32805;
constexpr uint32_t kIdsOptionsDisabled = 32784;
constexpr int32_t kCmeWrongPassword = 16;

std::string ListItem(const std::vector<std::string>& items, int index) {
  // An index outside the list gives an empty text, so a string resource with too few parts leaves
  // a label blank instead of reading past the end.
  return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : std::string();
}

int LockOfCheck(int controlId) {
  // The position in kBarringChecks is the lock number, so the order of that array must match the
  // document's numbering of the locks.
  const auto it = std::find(kBarringChecks.begin(), kBarringChecks.end(), controlId);
  return it == kBarringChecks.end() ? -1 : static_cast<int>(it - kBarringChecks.begin());
}

bool InList(const CDalRequestList& list, const CDalData* item) {
  // Compares addresses, not contents: the question is whether this very item was queued.
  return std::any_of(list.requests.begin(), list.requests.end(), [item](const CDalRequest& r) { return r.item == item; });
}

}  // namespace

// The codes are held in the document's parameter blocks and would outlive the pane. All three
// service classes are covered whichever pane calls, and an item that doesn't exist is skipped.
// explicit_bzero is used because a compiler may drop a plain memset whose result is never read.
void WipeBarringCodes(CGuiDoc& doc) {
  for (int n = 0; n < kFacilityLockCount; ++n) {
    CFacilityLock& lock = doc.FacilityLock(n);
    for (int32_t cls : {SERVICE_CLASS_VOICE, SERVICE_CLASS_FAX, SERVICE_CLASS_DATA})
      if (CDalData* set = lock.ItemForClass(cls))
        if (auto* args = set->setParams.As<DalLockSetArgs>()) explicit_bzero(args->password, sizeof args->password);
    if (auto* args = lock.PasswordItem().setParams.As<DalLockPasswordArgs>()) {
      explicit_bzero(args->oldPassword, sizeof args->oldPassword);
      explicit_bzero(args->newPassword, sizeof args->newPassword);
    }
  }
}

SettingsRestrict::SettingsRestrict(CGuiDoc* doc, int category)
    : SettingsView(kTemplateId, doc), category_(category), serviceClass_(SERVICE_CLASS_VOICE) {
  DebugTrace("SettingsRestrict: normal constructor called\n");
}

SettingsRestrict::~SettingsRestrict() { DebugTrace("SettingsRestrict: destructor called\n"); }

void SettingsRestrict::AddRetrieveRequests(CGuiDoc& doc) {
  // Sets the service class that the other methods use; until this runs it is voice, whatever the
  // category. It must come before the controls are enabled or filled.
  switch (category_) {
    case SETTINGS_RESTRICT_FAX: serviceClass_ = SERVICE_CLASS_FAX; break;
    case SETTINGS_RESTRICT_DATA: serviceClass_ = SERVICE_CLASS_DATA; break;
    default: serviceClass_ = SERVICE_CLASS_VOICE; break;
  }
  for (int n = 0; n < kFacilityLockCount; ++n) doc.FacilityLock(n).AddGetStatus(RetrieveList());
  // Voice gives 0, and the fax and data positions follow from their category values, so the parts
  // of both string resources must stand in the order of the categories.
  const int index = category_ - SETTINGS_RESTRICT_VOICE;
  std::vector<std::string> items;
  LoadStringList(kIdsTitles, &items);
  if (wxWindow* title = FindWindow(IDC_SETTINGS_TITLE)) title->SetLabel(ToWx(ListItem(items, index)));
  LoadStringList(kIdsSubtitles, &items);
  if (wxWindow* sub = FindWindow(IDC_SETTINGS_SUBTITLE)) sub->SetLabel(ToWx(ListItem(items, index)));
  Refresh();
}

void SettingsRestrict::EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) {
  const int n = LockOfCheck(controlId);
  if (n < 0) {
    SettingsView::EnableControl(doc, controlId, window);
    return;
  }
  // A box is usable only when the lock's status for this class is known; IsModified and
  // AddApplyRequests apply the same test.
  window->Enable(doc.FacilityLock(n).IsClassKnown(serviceClass_));
}

void SettingsRestrict::TakeControls() {
  // A check box that isn't found leaves its entry of chosen_ as it was.
  for (size_t n = 0; n < kBarringChecks.size(); ++n)
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kBarringChecks[n]))) chosen_[n] = check->GetValue();
}

void SettingsRestrict::UpdateControls(CGuiDoc& doc) {
  for (int n = 0; n < kFacilityLockCount; ++n) loaded_[n] = doc.FacilityLock(n).IsClassLocked(serviceClass_);
  // Starting from equal arrays means that a lock without a check box never shows up as a change.
  chosen_ = loaded_;
  for (size_t n = 0; n < kBarringChecks.size(); ++n)
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kBarringChecks[n]))) check->SetValue(chosen_[n]);
}

bool SettingsRestrict::IsModified(CGuiDoc& doc) {
  TakeControls();
  for (int n = 0; n < kFacilityLockCount; ++n)
    if (doc.FacilityLock(n).IsClassKnown(serviceClass_) && chosen_[n] != loaded_[n]) return true;
  return false;
}

bool SettingsRestrict::AddApplyRequests(CGuiDoc& doc) {
  std::vector<std::string> prompt;
  LoadStringList(kIdsPasswordPrompt, &prompt);
  const CPasswordAnswer answer = doc.Ui().DlgPassword(ListItem(prompt, 0), ListItem(prompt, 1), 0);
  // Cancelling leaves before the apply list is cleared or a code is stored.
  if (!answer.ok) return false;
  TakeControls();
  // Removes the sets of the previous apply. One password is asked for and goes into the set of
  // every lock queued here, including those whose box wasn't changed.
  ApplyList().Clear();
  for (int n = 0; n < kFacilityLockCount; ++n) {
    CFacilityLock& lock = doc.FacilityLock(n);
    if (lock.IsClassKnown(serviceClass_))
      lock.AddSetStatus(ApplyList(), serviceClass_, chosen_[n] ? 1 : 0, answer.code.Text());
  }
  return true;
}

void SettingsRestrict::OnApplyDone() {
  // Done before the branch, so the codes are wiped after a password change as well as after an
  // apply.
  if (Document()) WipeBarringCodes(*Document());
  if (State() == STATE_CHANGING_PASSWORD) {
    // The password changes write nothing into the cached answers.
    SetStatusText("");
    SetState(STATE_READY);
    EnableControls();
    return;
  }
  SettingsView::OnApplyDone();
}

void SettingsRestrict::OnApplied(CGuiDoc& doc) {
  // Only the locks whose set this apply sent: a class the network does not offer keeps
  // its answer.
  for (int n = 0; n < kFacilityLockCount; ++n) {
    CFacilityLock& lock = doc.FacilityLock(n);
    if (InList(ApplyList(), lock.ItemForClass(serviceClass_))) lock.MarkClassUnknown(serviceClass_);
    loaded_[n] = lock.IsClassLocked(serviceClass_);
  }
  // This method can also run when some of the requests failed; the status line then says so.
  if (ApplyList().AnyFailed()) SetStatusTextId(kIdsOptionsDisabled);
}

// True once a lock's password item queued in passwordList_ has been set successfully.
// OnChangePassword resets setState first, so a success from an earlier change doesn't count.
bool SettingsRestrict::PasswordChanged(CGuiDoc& doc) const {
  for (int n = 0; n < kFacilityLockCount; ++n) {
    const CDalData& item = doc.FacilityLock(n).PasswordItem();
    if (InList(passwordList_, &item) && item.setState == DALDATA_VALID) return true;
  }
  return false;
}

bool SettingsRestrict::OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  CGuiDoc* doc = Document();
  if (!doc) return true;
  // Remembered now because the state is set back to ready before the retry below has to choose
  // between the two operations.
  const bool changing = State() == STATE_CHANGING_PASSWORD;
  // Suppose a change from 1111 to 2222 succeeds for the first lock and the second then refuses
  // 1111: that refusal is expected and ends the change. If the first lock itself refuses, nothing
  // has been changed yet and the user is asked again below.
  if (changing && rspId == DAL_RSP_CME_ERROR && status == kCmeWrongPassword && PasswordChanged(*doc)) {
    // The programmes share one password and an earlier change of this list set it: the
    // old password no longer holds for the rest, and the change is done.
    DebugTrace("SettingsRestrict: the barring password is shared, the change is done\n");
    WipeBarringCodes(*doc);
    SetStatusText("");
    SetState(STATE_READY);
    EnableControls();
    return true;
  }
  // Wiped before the base class or the message box takes over, so the refused codes don't stay in
  // the document while the box is open.
  WipeBarringCodes(*doc);
  if (rspId != DAL_RSP_CME_ERROR || status != kCmeWrongPassword)
    return SettingsView::OnApplyFailed(cmdId, rspId, context, status);
  SetStatusTextId(IDS_SETTINGS_BAD_PASSWORD);
  doc->Ui().MessageBox(IDS_SETTINGS_BAD_PASSWORD, MB_OK);
  SetState(STATE_READY);
  if (changing) {
    OnChangePassword();
  } else {
    OnApply();
  }
  return true;
}

void SettingsRestrict::OnChangePassword() {
  CGuiDoc* doc = Document();
  if (!doc) return;
  CChangePinAnswer answer = doc->Ui().DlgChangePin(kIdsChangePassword, std::string(), false, 0);
  // A cancelled dialog must restore the ready state and the controls itself, as no request follows
  // whose end would do it. This matters after a refused password, when the dialog is opened from
  // OnApplyFailed.
  if (!answer.ok) {
    SetStatusText("");
    SetState(STATE_READY);
    EnableControls();
    return;
  }
  // Set before the list is submitted, because OnApplyDone and OnApplyFailed recognise a password
  // change by this state.
  SetState(STATE_CHANGING_PASSWORD);
  passwordList_.Clear();
  for (int n = 0; n < kFacilityLockCount; ++n) {
    CFacilityLock& lock = doc->FacilityLock(n);
    lock.PasswordItem().setState = DALDATA_UNINITIALIZED;  // the outcome of this change only
    lock.AddSetPassword(passwordList_, answer.oldCode.Text(), answer.newCode.Text());
  }
  SetStatusTextId(IDS_SETTINGS_UPDATING);
  // The controls stay disabled while the change runs; the end of it, in OnApplyDone or
  // OnApplyFailed, enables them again.
  DisableControls();
  SubmitApply(passwordList_);
}

bool SettingsRestrict::HandlesCommand(int controlId) const {
  return controlId == IDC_CHANGE_PASSWORD || SettingsView::HandlesCommand(controlId);
}

bool SettingsRestrict::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId == IDC_CHANGE_PASSWORD) {
    // Enabled in the ready state only, so the button can't start a password change during an apply
    // or another change.
    control->Enable(State() == STATE_READY);
    return true;
  }
  if (controlId == IDC_SETTINGS_RETRIEVE) {
    UpdateRetrieveButton(control);
    return true;
  }
  return SettingsView::UpdateCommand(controlId, control);
}

void SettingsRestrict::OnCommand(int controlId) {
  if (controlId == IDC_CHANGE_PASSWORD) OnChangePassword();
}

}  // namespace ui
