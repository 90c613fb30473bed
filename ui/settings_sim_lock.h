// The SIM-lock pane: the SIM's PIN request on or off, the PIN change, and the unblocking of
// a blocked PIN with the PUK. The PIN attempts left are read before and after each set, a
// last attempt is warned of, a wrong PIN counts the cached attempts down so that the next
// prompt shows what is left, and a blocked PIN (CME 12) leads to the PUK and a new PIN.
#pragma once

#include "ui/settings_lock_pane.h"

namespace ui {

class SettingsSimLock : public SettingsLockPane {
 public:
  enum : int {
    IDC_ON = 1081,
    IDC_OFF = 1082,
    IDC_CHANGE_PIN = 1084,
    IDC_CHANGE_PIN2 = 1076,
    IDC_PIN2_TEXT = 1210,
  };
  enum Radio : int { kOn = 0, kOff = 1 };
  static constexpr uint32_t kTemplateId = 147;

  explicit SettingsSimLock(CGuiDoc* doc);

  bool OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;
  bool UpdateCommand(int controlId, wxWindow* control) override;
  bool HandlesCommand(int controlId) const override;
  void OnCommand(int controlId) override;

  // "Change PIN Code...": the old and the new PIN; the PIN request is set again with it.
  void OnChangePin();
  // The PUK and a new PIN for a blocked PIN.
  void Unblock();

  // The PIN attempts left as the counters item holds them; -1 while it is not valid.
  int PinAttempts() const;
  bool PukNeeded() const { return pukNeeded_; }

 private:
  void WipeCodes() override;
  bool CountersUnsupported() const;
  CDalData& Counters() const;
  // The SIM-lock set block: the "SC" facility, mode 1 for On else 0, the code, class 0.
  void FillLockSet(const CSecretText& code);
  // The new-PIN item with the PUK and the new PIN.
  CDalData& FillNewPin(const CChangePinAnswer& answer);
  void WarnLastAttempt();
  // A wrong PIN costs an attempt.
  void CountDownAttempts();
  // The apply again, asking for the PUK.
  void ApplyWithPuk();

  bool pukNeeded_ = false;
  int32_t writtenMode_ = 0;
};

}  // namespace ui
