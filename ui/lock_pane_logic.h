// The logic of the two lock panes of the settings view, without a window: the phone lock
// (the card's "PS" facility: On, Off, Automatic) with its code change, and the SIM lock
// (the "SC" facility: the PIN request on or off) with the PIN change and the unblocking with
// the PUK, the PIN attempts read around each set, and the wrong-code (CME 16) and
// blocked-PIN (CME 12) paths. The panes' windows bind their radios and buttons to these and
// give them the pane base's services through CLockPaneHost.
#pragma once

#include <cstdint>
#include <string>

#include "document/dal_request.h"
#include "document/gui_doc_ui.h"

class CGuiDoc;

namespace ui {

// Pane states: those of every settings pane, and the lock panes' own.
enum : int {
  kPaneReady = 2,       // retrieved, waiting for the user
  kPaneApplying = 3,    // the apply list is under way
  kPanePukApply = 4,    // the SIM-lock apply runs after a PUK entry
  kPaneCodeChange = 5,  // a code change runs (phone code or PIN)
  kPaneUnblock = 6,     // an unblocking with the PUK runs
};

// What a lock pane uses of its pane base and of the dialogs.
class CLockPaneHost {
 public:
  virtual ~CLockPaneHost() = default;
  virtual CPasswordAnswer PromptPassword(const std::string& title, const std::string& label, int attempts) = 0;
  virtual CChangePinAnswer PromptChangePin(uint32_t titleId, bool pukMode, int attempts) = 0;
  // A message box with the application's title.
  virtual void ShowMessage(const std::string& text, uint32_t style) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void EnableControls() = 0;
  virtual void DisableControls() = 0;
  // Queues the list through the data manager with the pane's apply sink, whose results
  // come back to OnApplyResult.
  virtual void SubmitApply(const CDalRequestList& list) = 0;
  // The base's apply: state 3, then the pane's AddApplyRequests (which may set a state of
  // its own); when that returns true, SubmitApply of the pane's apply list, otherwise the
  // pane is ready again with nothing sent.
  virtual void Apply() = 0;
};

class CLockPane {
 public:
  CLockPane(CGuiDoc& doc, CLockPaneHost& host) : doc_(doc), host_(host) {}
  virtual ~CLockPane() = default;

  int State() const { return state_; }
  void SetState(int state) { state_ = state; }
  int Chosen() const { return chosen_; }
  int Loaded() const { return loaded_; }
  // The user chose radio `value`.
  void Choose(int value) { chosen_ = value; }
  bool IsModified() const { return chosen_ != loaded_; }
  CDalRequestList& ApplyList() { return applyList_; }

  // The pane's part of the base's apply: prompts and fills the apply list; false when the
  // user cancelled (nothing is sent).
  virtual bool AddApplyRequests() = 0;
  virtual void OnApplied() = 0;
  // True when the pane handled the failure.
  virtual bool OnApplyFailed(int32_t rspId, int32_t status) = 0;

  // The result of an apply list as the pane's apply sink hands it on: complete (-2) runs
  // OnApplied; a failure goes to OnApplyFailed, else the base's handling ("SIM Failure").
  // The pane is ready again unless a failure handler started another step.
  void OnApplyResult(int32_t rspId, int32_t status);

 protected:
  // The wrong-code notice: the status line and a box.
  void ReportWrongCode();
  // Starts a step's own list (code change, unblocking): "Updating SIM card. Please wait."
  void SubmitStep(const CDalRequestList& list);
  // A dialog cancelled in the middle of a step: the pane is ready, the status line empty.
  void CancelStep();

  CGuiDoc& doc_;
  CLockPaneHost& host_;
  int state_ = kPaneReady;
  int chosen_ = -1;
  int loaded_ = -1;
  CDalRequestList applyList_;
};

class CPhoneLockPane final : public CLockPane {
 public:
  enum Radio : int { kOn = 0, kOff = 1, kAutomatic = 2 };

  using CLockPane::CLockPane;

  // The optional get of the phone-lock status; the lock set joins the apply list for good.
  void AddRetrieveRequests(CDalRequestList* list);
  // The loaded radio from the status (0 Off, 1 Automatic, any other On); chosen = loaded.
  void UpdateControls();
  bool AddApplyRequests() override;
  void OnApplied() override;
  bool OnApplyFailed(int32_t rspId, int32_t status) override;
  // "Change Phone Code...".
  void OnChangeCode();
  bool CanChangeCode() const { return state_ == kPaneReady; }

  // The set's mode of a radio: 10 On, 0 Off, 1 Automatic.
  static int32_t ModeOf(int radio);
  // The radio of a lock status: 0 Off, 1 Automatic, any other On.
  static int RadioOf(int32_t status);

 private:
  int32_t writtenMode_ = 0;
};

class CSimLockPane final : public CLockPane {
 public:
  enum Radio : int { kOn = 0, kOff = 1 };

  using CLockPane::CLockPane;

  // The optional get of the SIM-lock status, and of the PIN/PUK counters unless they are
  // unsupported.
  void AddRetrieveRequests(CDalRequestList* list);
  // Status 1 On, anything else Off; chosen = loaded.
  void UpdateControls();
  bool AddApplyRequests() override;
  void OnApplied() override;
  bool OnApplyFailed(int32_t rspId, int32_t status) override;
  // "Change PIN Code...", enabled while ready with On chosen.
  void OnChangePin();
  bool CanChangePin() const { return state_ == kPaneReady && chosen_ == kOn; }
  // The PUK and a new PIN for a blocked PIN.
  void Unblock();

  // The PIN attempts left as the counters item holds them; -1 while it is not valid.
  int PinAttempts() const;
  bool PukNeeded() const { return pukNeeded_; }

 private:
  bool CountersUnsupported() const;
  // The SIM-lock set block: facility "SC", mode 1 for On else 0, the code, class 0.
  void FillLockSet(const CSecretText& code);
  void WarnLastAttempt();

  bool pukNeeded_ = false;
  int32_t writtenMode_ = 0;
};

}  // namespace ui
