/*
 * Turns the SIM's PIN request on or off, changes the PIN and unblocks a blocked one. Each
 * operation prompts for codes, copies them into the argument blocks of document items and queues
 * those items. When the card refuses a code, OnApplyFailed wipes the blocks and picks the
 * operation to start again from the error and the pane state. The mode sent is kept in
 * writtenMode_, from which OnApplied updates the cached lock status.
 */
#include "ui/settings_sim_lock.h"

#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "document/gui_doc_items.h"

namespace ui {

namespace {

constexpr uint32_t kIdsPrompt = 32891;       // caption;label
constexpr uint32_t kIdsChangePin = 32807;    // "Change the PIN code"
constexpr uint32_t kIdsEnterPuk = 32896;     // "Enter the PUK code"
constexpr uint32_t kIdsLastAttempt = 32939;  // "Last attempt to enter PIN before requiring PUK."
constexpr int32_t kLockFacility = 1;         // "SC" of the "+CLCK" list
constexpr int32_t kCodeFacility = 2;         // "SC" of the "+CPWD" list
constexpr int32_t kCmePukRequired = 12;
constexpr int32_t kCmeWrongPassword = 16;

constexpr int kPinItem = GUIDOC_ITEM_LOCK_CODE_1 + 1;  // the second lock-code item: the PIN

CDalData& LockItem(CGuiDoc& doc) { return doc.Item(GUIDOC_ITEM_SIM_LOCK); }

}  // namespace

SettingsSimLock::SettingsSimLock(CGuiDoc* doc) : SettingsLockPane(kTemplateId, doc, {IDC_ON, IDC_OFF}) {}

CDalData& SettingsSimLock::Counters() const { return Document()->Item(GUIDOC_ITEM_PINPUK_REMAINING); }

bool SettingsSimLock::CountersUnsupported() const { return Counters().getState == DALDATA_UNSUPPORTED; }

int SettingsSimLock::PinAttempts() const {
  if (!Document()) return -1;
  const CDalData& counters = Counters();
  const auto* p = counters.response.As<DalIntsPayload>();
  return counters.IsValid() && p ? p->value[0] : -1;
}

void SettingsSimLock::WarnLastAttempt() { ShowBox(LoadResString(kIdsLastAttempt), MB_ICONEXCLAMATION); }

// The facility goes into the query parameters before the item joins the list. Counters already
// known as unsupported are not asked for again.
void SettingsSimLock::AddRetrieveRequests(CGuiDoc& doc) {
  CDalData& item = LockItem(doc);
  SetParamWord(item.getParams, 0, kLockFacility);
  RetrieveList().AddGetOptional(&item);
  if (!CountersUnsupported()) RetrieveList().AddGet(&Counters());
  for (int id : {IDC_PIN2_TEXT, IDC_CHANGE_PIN2})
    if (wxWindow* w = FindWindow(id)) w->Hide();
}

void SettingsSimLock::UpdateControls(CGuiDoc& doc) { LoadRadio(FirstLockStatus(LockItem(doc)) == 1 ? kOn : kOff); }

// Takes the mode from chosen_, so TakeRadio must have run before, either in AddApplyRequests or in
// the update rule of the change button.
void SettingsSimLock::FillLockSet(const CSecretText& code) {
  auto* set = LockItem(*Document()).setParams.As<DalLockSetArgs>();
  if (!set) return;
  writtenMode_ = chosen_ == kOn ? 1 : 0;
  set->facility = kLockFacility;
  set->mode = writtenMode_;
  set->serviceClass = 0;
  CopyCodeField(set->password, sizeof set->password, code);
}

CDalData& SettingsSimLock::FillNewPin(const CChangePinAnswer& answer) {
  CDalData& item = Document()->Item(GUIDOC_ITEM_NEW_PIN);
  if (auto* args = item.setParams.As<DalNewPinArgs>()) {
    CopyCodeField(args->oldPin, sizeof args->oldPin, answer.oldCode);
    CopyCodeField(args->newPin, sizeof args->newPin, answer.newCode);
  }
  return item;
}

bool SettingsSimLock::AddApplyRequests(CGuiDoc& doc) {
  TakeRadio();
  ApplyList().Clear();
  CSecretText code;
  if (pukNeeded_) {
    CChangePinAnswer answer = AskChange(kIdsEnterPuk, true, -1);
    if (!answer.ok) return false;
    // OnApply has already set STATE_APPLYING. This replaces it, so that OnApplyFailed recognises a
    // refused PUK and leads back to the PUK prompt.
    SetState(STATE_PUK_APPLY);
    ApplyList().AddSet(&FillNewPin(answer));
    if (!CountersUnsupported()) ApplyList().AddGet(&Counters());
    // After the unblock the new PIN is the valid one, so the lock request later in the same list
    // carries it. It is moved out only after FillNewPin has copied it.
    code = std::move(answer.newCode);
  } else {
    const int attempts = PinAttempts();
    if (attempts >= 0 && attempts <= 1) WarnLastAttempt();
    CPasswordAnswer answer = AskCode(kIdsPrompt, attempts);
    if (!answer.ok) return false;
    code = std::move(answer.code);
  }
  FillLockSet(code);
  CDalData& lock = LockItem(doc);
  if (CountersUnsupported()) {
    ApplyList().AddSet(&lock);
  } else {
    ApplyList().AddGet(&Counters());
    ApplyList().AddSet(&lock);
    ApplyList().AddGet(&Counters());
  }
  return true;
}

void SettingsSimLock::OnApplied(CGuiDoc& doc) {
  SetFirstLockStatus(LockItem(doc), writtenMode_ == 1 ? 1 : 0);
  loaded_ = FirstLockStatus(LockItem(doc)) == 1 ? kOn : kOff;
}

void SettingsSimLock::OnChangePin() {
  int attempts = PinAttempts();
  if (attempts >= 0 && attempts < 2) WarnLastAttempt();
  // A count of 1 goes to the prompt as 1, while 0 and the unknown -1 both go as -1. With 0 the
  // warning has still been shown.
  if (attempts < 1) attempts = -1;
  CChangePinAnswer answer;
  CDalData* pin = AskCodeChange(kIdsChangePin, attempts, kPinItem, kCodeFacility, &answer);
  if (!pin) return;
  // Where the lock request is sent, it follows the PIN change in the list, so it must carry the
  // new PIN: by then the old one no longer holds.
  FillLockSet(answer.newCode);
  CDalRequestList list;
  if (CountersUnsupported()) {
    list.AddSet(pin);
  } else {
    list.AddGet(&Counters());
    list.AddSet(pin);
    list.AddSet(&LockItem(*Document()));
    list.AddGet(&Counters());
  }
  SubmitStep(list);
}

void SettingsSimLock::Unblock() {
  CChangePinAnswer answer = AskChange(kIdsEnterPuk, true, -1);
  if (!answer.ok) {
    CancelStep();
    return;
  }
  SetState(STATE_UNBLOCK);
  if (!Document()) return;
  CDalRequestList list;
  list.AddSet(&FillNewPin(answer));
  if (!CountersUnsupported()) list.AddGet(&Counters());
  SubmitStep(list);
}

// A failure stops the list, so the counter read queued after the set does not run and the cached
// number is lowered by hand: 3 becomes 2. It stops at 0 and so never reaches the -1 that stands
// for unknown.
void SettingsSimLock::CountDownAttempts() {
  if (auto* p = Counters().response.As<DalIntsPayload>(); p && p->value[0] > 0) --p->value[0];
}

// The flag holds only while OnApply runs AddApplyRequests, so the next ordinary Apply asks for the
// PIN again.
void SettingsSimLock::ApplyWithPuk() {
  pukNeeded_ = true;
  OnApply();
  pukNeeded_ = false;
}

void SettingsSimLock::WipeCodes() {
  CGuiDoc* doc = Document();
  if (!doc) return;
  if (auto* set = LockItem(*doc).setParams.As<DalLockSetArgs>()) WipeCodeField(set->password, sizeof set->password);
  if (auto* args = doc->Item(kPinItem).setParams.As<DalLockPasswordArgs>()) {
    WipeCodeField(args->oldPassword, sizeof args->oldPassword);
    WipeCodeField(args->newPassword, sizeof args->newPassword);
  }
  if (auto* args = doc->Item(GUIDOC_ITEM_NEW_PIN).setParams.As<DalNewPinArgs>()) {
    WipeCodeField(args->oldPin, sizeof args->oldPin);
    WipeCodeField(args->newPin, sizeof args->newPin);
  }
}

bool SettingsSimLock::OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  // Wiping comes before any retry, because a retry fills the same blocks; done afterwards it would
  // erase the codes just typed.
  WipeCodes();
  if (rspId != DAL_RSP_CME_ERROR || (status != kCmePukRequired && status != kCmeWrongPassword))
    return SettingsLockPane::OnApplyFailed(cmdId, rspId, context, status);
  ReportWrongCode();
  const int32_t state = State();
  if (status == kCmePukRequired) {
    // A blocked PIN met during a change or an unblock needs only the PUK step. Met during an
    // apply, the lock request must still follow, so the whole apply is repeated with the PUK.
    if (state == STATE_CODE_CHANGE || state == STATE_UNBLOCK) {
      Unblock();
    } else {
      ApplyWithPuk();
    }
    return true;
  }
  CountDownAttempts();
  switch (state) {
    case STATE_CODE_CHANGE: OnChangePin(); break;
    case STATE_UNBLOCK: Unblock(); break;
    case STATE_PUK_APPLY: ApplyWithPuk(); break;
    default: OnApply(); break;
  }
  return true;
}

bool SettingsSimLock::UpdateCommand(int controlId, wxWindow* control) {
  switch (controlId) {
    case IDC_CHANGE_PIN:
      // The radio is read at each update, so the button follows a choice that is not applied yet.
      TakeRadio();
      control->Enable(State() == STATE_READY && chosen_ == kOn);
      return true;
    case IDC_CHANGE_PIN2:
      control->Disable();
      return true;
    default:
      return SettingsLockPane::UpdateCommand(controlId, control);
  }
}

bool SettingsSimLock::HandlesCommand(int controlId) const {
  return controlId == IDC_CHANGE_PIN || SettingsLockPane::HandlesCommand(controlId);
}

void SettingsSimLock::OnCommand(int controlId) {
  if (controlId == IDC_CHANGE_PIN) OnChangePin();
}

}  // namespace ui
