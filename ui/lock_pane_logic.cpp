/*
 * Turns the user's lock choices and codes into set blocks on the document's items, and turns the
 * results back into pane state. A retrieve puts the gets in the caller's list and UpdateControls
 * then reads the loaded radio from the item. On an apply the host calls AddApplyRequests, which
 * prompts and fills the blocks; code changes and unblocking build a list of their own and go
 * through SubmitStep. Both routes end in OnApplyResult, where state_ tells a failure handler which
 * prompt to repeat.
 */
#include "ui/lock_pane_logic.h"

#include <cstring>
#include <vector>

#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "document/gui_doc_items.h"

namespace ui {

namespace {

constexpr uint32_t kIdsSimFailure = 2534;
constexpr uint32_t kIdsUpdatingSim = 32790;
constexpr uint32_t kIdsWrongPassword = 32819;
constexpr uint32_t kIdsLastAttempt = 32939;
constexpr uint32_t kIdsPhoneLockPrompt = 32890;  // caption;label
constexpr uint32_t kIdsSimLockPrompt = 32891;    // caption;label
constexpr uint32_t kIdsChangePhoneCode = 32806;
constexpr uint32_t kIdsChangePin = 32807;
constexpr uint32_t kIdsEnterPuk = 32896;

// Facility indexes of the "+CLCK" and "+CPWD" lists.
constexpr int32_t kLockPhone = 0;  // "PS"
constexpr int32_t kLockSim = 1;    // "SC"
// These indexes belong to a different list from the two above: "SC" is 1 for a lock set but 2 for
// a password change, so the constants must not be swapped.
constexpr int32_t kPswdPhone = 0;  // "PS"
constexpr int32_t kPswdSim = 2;    // "SC"

constexpr int kPhoneLockItem = GUIDOC_ITEM_PHONE_LOCK;
constexpr int kSimLockItem = GUIDOC_ITEM_SIM_LOCK;
constexpr int kPhoneCodeItem = GUIDOC_ITEM_LOCK_CODE_1;  // the phone-lock code
constexpr int kPinItem = GUIDOC_ITEM_LOCK_CODE_1 + 1;   // the PIN
constexpr int kCountersItem = GUIDOC_ITEM_PINPUK_REMAINING;

// An index past the end of the list gives an empty string.
std::string ListItem(uint32_t id, size_t index) {
  std::vector<std::string> items;
  LoadStringList(id, &items);
  return index < items.size() ? items[index] : std::string();
}

// A code into a 200-byte text field: at most 199 characters (codes are digits).
template <size_t N>
void CopyCode(char (&field)[N], const CSecretText& code) {
  // Clearing the whole field first wipes the tail of a longer earlier code and leaves a
  // terminating zero: with N = 200 at most 199 bytes are copied, so the last stays 0.
  std::memset(field, 0, N);
  std::memcpy(field, code.Text().data(), std::min(code.Text().size(), N - 1));
}

DalLockPayload* LockStatus(CDalData& item) { return item.response.As<DalLockPayload>(); }

// A missing or empty response reads as 0, which both panes show as Off.
int32_t FirstStatus(CDalData& item) {
  const DalLockPayload* p = LockStatus(item);
  return p && p->count > 0 ? p->entry[0].status : 0;
}

void SetFirstStatus(CDalData& item, int32_t status) {
  if (DalLockPayload* p = LockStatus(item)) {
    // FirstStatus ignores an entry while count is 0, so the count is raised along with the value.
    if (p->count < 1) p->count = 1;
    p->entry[0].status = status;
  }
}

// A code change's set block: the "+CPWD" facility, the old and the new code.
CDalData& FillCodeChange(CDalData& item, int32_t facility, const CChangePinAnswer& answer) {
  auto* args = item.setParams.As<DalLockPasswordArgs>();
  args->facility = facility;
  CopyCode(args->oldPassword, answer.oldCode);
  CopyCode(args->newPassword, answer.newCode);
  return item;
}

// The new-PIN item's block: the PUK and the new PIN.
CDalData& FillNewPin(CGuiDoc& doc, const CChangePinAnswer& answer) {
  CDalData& item = doc.Item(GUIDOC_ITEM_NEW_PIN);
  auto* args = item.setParams.As<DalNewPinArgs>();
  CopyCode(args->oldPin, answer.oldCode);
  CopyCode(args->newPin, answer.newCode);
  return item;
}

}  // namespace

// ---- common

void CLockPane::OnApplyResult(int32_t rspId, int32_t status) {
  if (status == kDalStatusComplete) {
    // Runs before the pane is ready, so loaded_ and chosen_ already match the written value when
    // the controls come back.
    OnApplied();
    state_ = kPaneReady;
    host_.SetStatusText(std::string());
    host_.EnableControls();
    return;
  }
  // A discarded request leaves state, status line and controls as they are.
  if (status == kDalStatusDiscarded) return;
  // A handler that returns true may have submitted another step, so state_ and the controls must
  // not be touched after it.
  if (OnApplyFailed(rspId, status)) return;
  state_ = kPaneReady;
  host_.SetStatusText(LoadResString(kIdsSimFailure));
  host_.EnableControls();
}

void CLockPane::ReportWrongCode() {
  const std::string text = LoadResString(kIdsWrongPassword);
  host_.SetStatusText(text);
  host_.ShowMessage(text, MB_OK);
}

// Callers set state_ first, because OnApplyFailed uses it to tell which step failed.
void CLockPane::SubmitStep(const CDalRequestList& list) {
  host_.SetStatusText(LoadResString(kIdsUpdatingSim));
  host_.DisableControls();
  host_.SubmitApply(list);
}

// Re-enabling matters when the dialog was a repeat after a wrong code: SubmitStep had already
// disabled the controls.
void CLockPane::CancelStep() {
  host_.SetStatusText(std::string());
  host_.EnableControls();
  state_ = kPaneReady;
}

// ---- phone lock

int32_t CPhoneLockPane::ModeOf(int radio) {
  switch (radio) {
    case kOn: return 10;
    case kOff: return 0;
    default: return 1;
  }
}

int CPhoneLockPane::RadioOf(int32_t status) {
  if (status == 0) return kOff;
  if (status == 1) return kAutomatic;
  return kOn;
}

void CPhoneLockPane::AddRetrieveRequests(CDalRequestList* list) {
  CDalData& item = doc_.Item(kPhoneLockItem);
  SetParamWord(item.getParams, 0, kLockPhone);
  list->AddGetOptional(&item);
  auto* set = item.setParams.As<DalLockSetArgs>();
  set->facility = kLockPhone;
  set->serviceClass = 0;
  // The phone lock's apply list is built here, once per retrieve; AddApplyRequests only refills
  // the item's block. Clearing first keeps a second retrieve from adding the set twice.
  applyList_.Clear();
  applyList_.AddSet(&item);
}

void CPhoneLockPane::UpdateControls() {
  loaded_ = RadioOf(FirstStatus(doc_.Item(kPhoneLockItem)));
  chosen_ = loaded_;
}

bool CPhoneLockPane::AddApplyRequests() {
  CPasswordAnswer answer =
      host_.PromptPassword(ListItem(kIdsPhoneLockPrompt, 0), ListItem(kIdsPhoneLockPrompt, 1), -1);
  if (!answer.ok) return false;
  auto* set = doc_.Item(kPhoneLockItem).setParams.As<DalLockSetArgs>();
  // Kept so that OnApplied records the mode that was sent, whatever chosen_ holds by then.
  writtenMode_ = ModeOf(chosen_);
  set->facility = kLockPhone;
  set->mode = writtenMode_;
  set->serviceClass = 0;
  CopyCode(set->password, answer.code);
  return true;
}

void CPhoneLockPane::OnApplied() {
  // The set's modes and the reported statuses differ for On: mode 10 is stored as status 2, which
  // RadioOf maps back to kOn; 0 and 1 stay the same.
  SetFirstStatus(doc_.Item(kPhoneLockItem), writtenMode_ == 0 ? 0 : writtenMode_ == 10 ? 2 : 1);
  UpdateControls();
}

void CPhoneLockPane::OnChangeCode() {
  CChangePinAnswer answer = host_.PromptChangePin(kIdsChangePhoneCode, false, -1);
  if (!answer.ok) {
    CancelStep();
    return;
  }
  state_ = kPaneCodeChange;
  CDalRequestList list;
  list.AddSet(&FillCodeChange(doc_.Item(kPhoneCodeItem), kPswdPhone, answer));
  SubmitStep(list);
}

bool CPhoneLockPane::OnApplyFailed(int32_t rspId, int32_t status) {
  if (rspId != DAL_RSP_CME_ERROR || status != 16) return false;
  ReportWrongCode();
  // A failed code change asks for the codes again; a failed lock set goes back through the host's
  // Apply, which prompts for the password anew.
  if (state_ == kPaneCodeChange) {
    OnChangeCode();
  } else {
    state_ = kPaneReady;
    host_.Apply();
  }
  return true;
}

// ---- SIM lock

bool CSimLockPane::CountersUnsupported() const {
  return doc_.Item(kCountersItem).getState == DALDATA_UNSUPPORTED;
}

int CSimLockPane::PinAttempts() const {
  const CDalData& counters = doc_.Item(kCountersItem);
  const auto* p = counters.response.As<DalIntsPayload>();
  // -1 means unknown, so callers must keep it apart from a real count of 0.
  return counters.IsValid() && p ? p->value[0] : -1;
}

void CSimLockPane::WarnLastAttempt() { host_.ShowMessage(LoadResString(kIdsLastAttempt), MB_ICONEXCLAMATION); }

void CSimLockPane::AddRetrieveRequests(CDalRequestList* list) {
  CDalData& item = doc_.Item(kSimLockItem);
  SetParamWord(item.getParams, 0, kLockSim);
  list->AddGetOptional(&item);
  if (!CountersUnsupported()) list->AddGet(&doc_.Item(kCountersItem));
}

void CSimLockPane::UpdateControls() {
  loaded_ = FirstStatus(doc_.Item(kSimLockItem)) == 1 ? kOn : kOff;
  chosen_ = loaded_;
}

void CSimLockPane::FillLockSet(const CSecretText& code) {
  auto* set = doc_.Item(kSimLockItem).setParams.As<DalLockSetArgs>();
  writtenMode_ = chosen_ == kOn ? 1 : 0;
  set->facility = kLockSim;
  set->mode = writtenMode_;
  set->serviceClass = 0;
  CopyCode(set->password, code);
}

bool CSimLockPane::AddApplyRequests() {
  // Unlike the phone lock's, this list is rebuilt on each apply, since its contents depend on
  // pukNeeded_ and on whether the counters are supported.
  applyList_.Clear();
  CDalData& counters = doc_.Item(kCountersItem);
  CSecretText code;
  if (pukNeeded_) {
    CChangePinAnswer answer = host_.PromptChangePin(kIdsEnterPuk, true, -1);
    if (!answer.ok) return false;
    // Replaces the applying state set by the host, so that a wrong PUK leads back to the PUK
    // prompt and not to the PIN prompt.
    state_ = kPanePukApply;
    applyList_.AddSet(&FillNewPin(doc_, answer));
    if (!CountersUnsupported()) applyList_.AddGet(&counters);
    // The lock set follows the new-PIN set in the list, so it must carry the new PIN. The move
    // comes after FillNewPin, which still needs the code.
    code = std::move(answer.newCode);
  } else {
    const int attempts = PinAttempts();
    // Warns at 0 or 1 but not at -1, where the count is unknown.
    if (attempts >= 0 && attempts <= 1) WarnLastAttempt();
    CPasswordAnswer answer =
        host_.PromptPassword(ListItem(kIdsSimLockPrompt, 0), ListItem(kIdsSimLockPrompt, 1), attempts);
    if (!answer.ok) return false;
    code = std::move(answer.code);
  }
  FillLockSet(code);
  CDalData& lock = doc_.Item(kSimLockItem);
  if (CountersUnsupported()) {
    applyList_.AddSet(&lock);
  } else {
    applyList_.AddGet(&counters);
    applyList_.AddSet(&lock);
    applyList_.AddGet(&counters);
  }
  return true;
}

void CSimLockPane::OnApplied() {
  SetFirstStatus(doc_.Item(kSimLockItem), writtenMode_ == 1 ? 1 : 0);
  UpdateControls();
}

void CSimLockPane::OnChangePin() {
  int attempts = PinAttempts();
  if (attempts >= 0 && attempts < 2) WarnLastAttempt();
  // The dialog gets only a positive count or -1: 2 is passed on as 2, while 0 becomes -1.
  if (attempts < 1) attempts = -1;
  CChangePinAnswer answer = host_.PromptChangePin(kIdsChangePin, false, attempts);
  if (!answer.ok) {
    CancelStep();
    return;
  }
  state_ = kPaneCodeChange;
  CDalData& pin = FillCodeChange(doc_.Item(kPinItem), kPswdSim, answer);
  // The lock set runs after the PIN change, so its block takes the new PIN. This also sets
  // writtenMode_, from which OnApplied derives the status.
  FillLockSet(answer.newCode);
  CDalData& counters = doc_.Item(kCountersItem);
  CDalRequestList list;
  if (CountersUnsupported()) {
    list.AddSet(&pin);
  } else {
    list.AddGet(&counters);
    list.AddSet(&pin);
    list.AddSet(&doc_.Item(kSimLockItem));
    list.AddGet(&counters);
  }
  SubmitStep(list);
}

void CSimLockPane::Unblock() {
  CChangePinAnswer answer = host_.PromptChangePin(kIdsEnterPuk, true, -1);
  if (!answer.ok) {
    CancelStep();
    return;
  }
  state_ = kPaneUnblock;
  CDalRequestList list;
  list.AddSet(&FillNewPin(doc_, answer));
  if (!CountersUnsupported()) list.AddGet(&doc_.Item(kCountersItem));
  SubmitStep(list);
}

bool CSimLockPane::OnApplyFailed(int32_t rspId, int32_t status) {
  if (rspId != DAL_RSP_CME_ERROR || (status != 12 && status != 16)) return false;
  ReportWrongCode();
  if (status == 12) {
    // These steps run outside the host's Apply, so the PUK is asked for directly; an ordinary
    // apply is restarted in PUK mode so the lock set is still sent.
    if (state_ == kPaneCodeChange || state_ == kPaneUnblock) {
      Unblock();
    } else {
      // Raised only around Apply, which calls AddApplyRequests and so reads the flag; clearing it
      // afterwards makes the next apply ask for the PIN again.
      pukNeeded_ = true;
      host_.Apply();
      pukNeeded_ = false;
    }
    return true;
  }
  // A wrong code costs an attempt: the next prompt shows the count that is left.
  CDalData& counters = doc_.Item(kCountersItem);
  // Lowers the held count, for example from 3 to 2. It stops at 0, as a negative count would read
  // as unknown.
  if (auto* p = counters.response.As<DalIntsPayload>(); p && p->value[0] > 0) --p->value[0];
  switch (state_) {
    case kPaneCodeChange:
      OnChangePin();
      break;
    case kPaneUnblock:
      Unblock();
      break;
    case kPanePukApply:
      pukNeeded_ = true;
      host_.Apply();
      pukNeeded_ = false;
      break;
    default:
      host_.Apply();
      break;
  }
  return true;
}

}  // namespace ui
