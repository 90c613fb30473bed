/*
 * Ties the three radio buttons to the document's phone-lock item. The retrieved status selects a
 * button; an apply asks for the code and turns the chosen button into a mode, and OnApplied then
 * stores the matching status in the cached answer. Changing the code is a separate path with its
 * own item and request list, told apart by STATE_CODE_CHANGE. Both paths leave codes in the
 * document's set parameters, and a failure wipes them before anything else happens.
 */
#include "ui/settings_phone_lock.h"

#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "document/gui_doc.h"
#include "document/gui_doc_items.h"

namespace ui {

namespace {

constexpr uint32_t kIdsPrompt = 32890;      // caption;label
constexpr uint32_t kIdsChangeCode = 32806;  // "Change the Phone Lock code"
constexpr int32_t kLockFacility = 0;        // "PS" of the "+CLCK" list
constexpr int32_t kCodeFacility = 0;        // "PS" of the "+CPWD" list
constexpr int32_t kCmeWrongPassword = 16;

constexpr int kCodeItem = GUIDOC_ITEM_LOCK_CODE_1;  // the first lock-code item: the phone-lock code

CDalData& LockItem(CGuiDoc& doc) { return doc.Item(GUIDOC_ITEM_PHONE_LOCK); }

}  // namespace

SettingsPhoneLock::SettingsPhoneLock(CGuiDoc* doc)
    : SettingsLockPane(kTemplateId, doc, {IDC_ON, IDC_OFF, IDC_AUTOMATIC}) {}

void SettingsPhoneLock::AddRetrieveRequests(CGuiDoc& doc) {
  CDalData& item = LockItem(doc);
  SetParamWord(item.getParams, 0, kLockFacility);
  RetrieveList().AddGetOptional(&item);
  // Only the fixed arguments are set here. AddApplyRequests fills in the mode and the password
  // later and doesn't add the item again, so clearing the apply list in between would leave
  // nothing to send.
  if (auto* set = item.setParams.As<DalLockSetArgs>()) {
    set->facility = kLockFacility;
    set->serviceClass = 0;
  }
  // The set stays in the apply list for the life of the pane.
  ApplyList().AddSet(&item);
}

void SettingsPhoneLock::UpdateControls(CGuiDoc& doc) { LoadRadio(PhoneLockRadioOf(FirstLockStatus(LockItem(doc)))); }

bool SettingsPhoneLock::AddApplyRequests(CGuiDoc& doc) {
  CPasswordAnswer answer = AskCode(kIdsPrompt, -1);
  // A cancelled prompt stops the apply before the radio choice or the set arguments are touched.
  if (!answer.ok) return false;
  TakeRadio();
  auto* set = LockItem(doc).setParams.As<DalLockSetArgs>();
  if (!set) return false;
  // Kept in a member because OnApplied needs the mode after the requests have finished, when it
  // updates the cached status.
  writtenMode_ = PhoneLockModeOf(chosen_);
  set->facility = kLockFacility;
  set->mode = writtenMode_;
  set->serviceClass = 0;
  CopyCodeField(set->password, sizeof set->password, answer.code);
  return true;
}

void SettingsPhoneLock::OnApplied(CGuiDoc& doc) {
  // A code change leaves the lock as it was.
  if (CompletedState() != STATE_CODE_CHANGE) SetFirstLockStatus(LockItem(doc), PhoneLockStatusOf(writtenMode_));
  loaded_ = PhoneLockRadioOf(FirstLockStatus(LockItem(doc)));
}

void SettingsPhoneLock::OnChangeCode() {
  CChangePinAnswer answer;
  CDalData* item = AskCodeChange(kIdsChangeCode, -1, kCodeItem, kCodeFacility, &answer);
  if (!item) return;
  // A list of its own keeps the lock's set, which stays in ApplyList, from being sent along with
  // the code change.
  CDalRequestList list;
  list.AddSet(item);
  SubmitStep(list);
}

void SettingsPhoneLock::WipeCodes() {
  CGuiDoc* doc = Document();
  if (!doc) return;
  // The codes lie in items owned by the document, not in the pane, so each field has to be cleared
  // there: the lock's password and the old and new code of a change.
  if (auto* set = LockItem(*doc).setParams.As<DalLockSetArgs>()) WipeCodeField(set->password, sizeof set->password);
  if (auto* args = doc->Item(kCodeItem).setParams.As<DalLockPasswordArgs>()) {
    WipeCodeField(args->oldPassword, sizeof args->oldPassword);
    WipeCodeField(args->newPassword, sizeof args->newPassword);
  }
}

bool SettingsPhoneLock::OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  // Wiping comes first so that it covers every path below; a retry asks for the code again and
  // fills the fields anew.
  WipeCodes();
  if (rspId != DAL_RSP_CME_ERROR || status != kCmeWrongPassword)
    return SettingsLockPane::OnApplyFailed(cmdId, rspId, context, status);
  ReportWrongCode();
  // The state tells which operation was refused, so the same one is started again: the code change
  // or the apply.
  if (State() == STATE_CODE_CHANGE) {
    OnChangeCode();
  } else {
    OnApply();
  }
  return true;
}

bool SettingsPhoneLock::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId != IDC_CHANGE_CODE) return SettingsLockPane::UpdateCommand(controlId, control);
  // Outside the ready state the button is disabled, so a second code change can't be started from
  // it while one is under way.
  control->Enable(State() == STATE_READY);
  return true;
}

bool SettingsPhoneLock::HandlesCommand(int controlId) const {
  return controlId == IDC_CHANGE_CODE || SettingsLockPane::HandlesCommand(controlId);
}

void SettingsPhoneLock::OnCommand(int controlId) {
  if (controlId == IDC_CHANGE_CODE) OnChangeCode();
}

}  // namespace ui
