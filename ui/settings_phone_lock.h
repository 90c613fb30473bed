// The phone-lock pane: the card's own lock ("PS") on, off, or set at every SIM change, with
// the lock's code asked at each apply, and the change of that code. A wrong code says so in
// the status line and a box, and asks again.
#pragma once

#include "ui/settings_lock_pane.h"

namespace ui {

class SettingsPhoneLock : public SettingsLockPane {
 public:
  enum : int {
    IDC_ON = 1081,
    IDC_OFF = 1082,
    IDC_AUTOMATIC = 1089,
    IDC_CHANGE_CODE = 1043,
  };
  static constexpr uint32_t kTemplateId = 146;

  explicit SettingsPhoneLock(CGuiDoc* doc);

  bool OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;
  bool UpdateCommand(int controlId, wxWindow* control) override;
  bool HandlesCommand(int controlId) const override;
  void OnCommand(int controlId) override;

  // "Change Phone Code...": the old and the new code, sent at once.
  void OnChangeCode();

 private:
  void WipeCodes() override;
  int32_t writtenMode_ = 0;
};

}  // namespace ui
