// The PIN check of the card's start: the PIN status answers, the SIM PIN, phone-lock and
// PUK prompts, the device-locked question and SIM busy. Typed codes go to the link and are
// wiped as soon as they are sent; no code is ever traced.
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"

namespace {

constexpr uint32_t kIdsLastPinAttempt = 32939;
constexpr uint32_t kIdsSimLockPrompt = 32891;    // list: caption
constexpr uint32_t kIdsPhoneLockPrompt = 32890;  // list: caption;label
constexpr uint32_t kIdsEnterPuk = 32896;
constexpr uint32_t kIdsDeviceLocked = 2523;
constexpr uint32_t kIdsDeviceLockedText = 32831;
constexpr uint32_t kIdsUnlockWith = 2514;

// A list with too few entries gives an empty string, so a prompt still opens, only without that
// text.
std::string ListItem(uint32_t listId, size_t index) {
  std::vector<std::string> list;
  LoadStringList(listId, &list);
  return index < list.size() ? list[index] : std::string();
}

// The kind of code, then ":", its first letter upper-cased.
std::string PromptLabel(int32_t pinStatus) {
  // The added ":" keeps the label from being empty, so label[0] exists even when the kind has no
  // text. The unsigned char cast matters because toupper is undefined for negative char values.
  std::string label = CGuiDoc::GetPinKindText(pinStatus) + ":";
  label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

void FillIn(std::string& text, const std::string& value) {
  // The search resumes behind the inserted value, so a value that itself contains "%1" is not
  // expanded again and cannot loop forever.
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + value.size()))
    text.replace(at, 2, value);
}

}  // namespace

// Each row gives the event, the first and last state it applies to, and the handler. While waiting
// for a busy SIM, only "ready" and "busy" have rows in this group.
CGuiDoc::TransitionGroup CGuiDoc::PinTransitions() {
  static const Transition rows[] = {
      {GUIDOC_EV_PIN_STATUS_READY, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnPinReady},
      {GUIDOC_EV_PIN_STATUS_READY, GUIDOC_WAITSIMREADY, GUIDOC_WAITSIMREADY, &CGuiDoc::OnPinReady},
      {GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnSimPinWanted},
      {GUIDOC_EV_PIN_STATUS_WAIT_PH_SIM_PIN, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnPhonePinWanted},
      {GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnPukWanted},
      {GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS,
       &CGuiDoc::OnPersonalCodeWanted},
      {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnSimBusy},
      {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY, GUIDOC_WAITSIMREADY, GUIDOC_WAITSIMREADY, &CGuiDoc::OnSimBusy},
      {GUIDOC_EV_PIN_STATUS_BAD_PUK, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnBadPuk},
      {GUIDOC_EV_PIN_STATUS_NO_SIM, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnNoSim},
  };
  return {rows, std::size(rows)};
}

// Gives -1 when no answer payload is held.
int32_t CGuiDoc::PinStatusCode() {
  const auto* answer = Item(GUIDOC_ITEM_PIN_STATUS).response.As<DalIntPayload>();
  return answer ? answer->value : -1;
}

// The state moves on only once the radio query is sent; its answer arrives as GUIDOC_EV_OP_STATE
// and is handled in OnOpState.
void CGuiDoc::OnPinReady() {
  if (CardLink().GetOpState() != 0) {
    FailStep("Get radio state");
    return;
  }
  state_ = GUIDOC_GETOPSTATE;
}

void CGuiDoc::OnSimPinWanted() { PromptSimPin(); }

void CGuiDoc::PromptSimPin() {
  // -1 tells the prompt that the number of attempts left is not known.
  int attempts = -1;
  const CDalData& remaining = Item(GUIDOC_ITEM_PINPUK_REMAINING);
  const auto* left = remaining.response.As<DalIntsPayload>();
  if (remaining.IsValid() && left) {
    attempts = left->value[0];
    // With 3 attempts left the prompt opens directly; with 1 the warning has to be dismissed
    // first.
    if (attempts <= 1) ui_.MessageBox(kIdsLastPinAttempt, MB_ICONEXCLAMATION);
  }
  const std::string caption = ListItem(kIdsSimLockPrompt, 0);
  // Set before the dialog opens, so anything that looks at the state while the user types sees
  // that a prompt is up.
  state_ = GUIDOC_GETPINDIALOG;
  CPasswordAnswer answer = ui_.DlgPassword(caption, PromptLabel(PinStatusCode()), attempts);
  SendPin(answer);
}

void CGuiDoc::OnPhonePinWanted() {
  DebugTrace("===== Prompt for Phone PIN =====\n");
  state_ = GUIDOC_GETPINDIALOG;
  // The remaining-attempts item is not consulted for the phone lock: -1 is passed and no
  // last-attempt warning appears.
  CPasswordAnswer answer =
      ui_.DlgPassword(ListItem(kIdsPhoneLockPrompt, 0), ListItem(kIdsPhoneLockPrompt, 1), -1);
  SendPin(answer);
}

// Takes the answer by reference so that wiping clears the caller's object and not a copy.
// Cancelling the prompt ends the start as a normal termination.
void CGuiDoc::SendPin(CPasswordAnswer& answer) {
  if (!answer.ok) {
    answer.code.Wipe();
    state_ = GUIDOC_TERMINATED_NORMAL;
    return;
  }
  const int sent = CardLink().EnterPin(answer.code.Text());
  // Wiped before the result is looked at, so success and failure both leave the code cleared.
  answer.code.Wipe();
  // The status query is queued only if the code went out. Its answer decides what follows: a
  // "ready" leads to the radio query, another PIN request opens the prompt again.
  if (sent != 0 || CardLink().QueuePinStatus() != 0) {
    FailStep("Enter PIN");
    return;
  }
  state_ = GUIDOC_GETPINSTATUS;
}

void CGuiDoc::OnPukWanted() {
  state_ = GUIDOC_GETPINDIALOG;
  CChangePinAnswer answer = ui_.DlgChangePin(kIdsEnterPuk, PromptLabel(PinStatusCode()), true, -1);
  if (!answer.ok) {
    state_ = GUIDOC_TERMINATED_NORMAL;
    return;
  }
  // The old-code field carries the PUK here, and the new-code field the PIN that is to replace the
  // blocked one.
  const int sent = CardLink().SetNewPin(answer.oldCode.Text(), answer.newCode.Text());
  answer.oldCode.Wipe();
  answer.newCode.Wipe();
  if (sent != 0 || CardLink().QueuePinStatus() != 0) {
    FailStep("Enter PUK");
    return;
  }
  state_ = GUIDOC_GETPINSTATUS;
}

// A personalisation code already asked about goes straight to the PIN prompt.
void CGuiDoc::OnPersonalCodeWanted() {
  const int32_t code = PinStatusCode();
  if (code != lastPersonalCode_) {
    // Remembered before the user answers, so a question that was cancelled also counts as asked.
    lastPersonalCode_ = code;
    std::string text = LoadResString(kIdsDeviceLockedText);
    FillIn(text, config_.Name);
    std::string unlock = LoadResString(kIdsUnlockWith);
    FillIn(unlock, GetPinKindText(code));
    state_ = GUIDOC_GETPINDIALOG;
    // Only OK goes on to the prompt; any other result ends the start without a code being
    // requested.
    if (ui_.MessageBoxText(text + "\n\n" + unlock, config_.Name + " - " + LoadResString(kIdsDeviceLocked),
                           MB_OKCANCEL) != IDOK) {
      state_ = GUIDOC_TERMINATED_NORMAL;
      return;
    }
  }
  PromptSimPin();
}

// Sends no query itself. The state is left when a later PIN status reports ready, while another
// busy answer lands here again.
void CGuiDoc::OnSimBusy() {
  DebugTrace("RunStateMachine: SIM busy, waiting for retry\n");
  state_ = GUIDOC_WAITSIMREADY;
}

// Ends the start without a new prompt, unlike a PUK request, which opens one.
void CGuiDoc::OnBadPuk() { state_ = GUIDOC_TERMINATED_BAD_PUK; }

void CGuiDoc::OnNoSim() { state_ = GUIDOC_TERMINATED_NO_SIM; }
