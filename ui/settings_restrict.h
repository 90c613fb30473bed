// The call-barring pane ("Restrict calls"): the five barring programmes of the network for
// one service class, chosen by the settings category (19 voice, 20 fax, 21 data), each a
// facility lock of the document, and the change of the barring password. Every change
// asks for the password; what is typed is wiped from the requests once the card has
// answered.
#pragma once

#include <array>

#include "ui/settings_view.h"

namespace ui {

// The check boxes of the document's facility locks, first to fifth (AO, OI, OX, AI, IR).
inline constexpr std::array<int, 5> kBarringChecks = {1077, 1078, 1079, 1080, 1045};

// Wipes the barring codes from every set and password-change block of the five locks.
void WipeBarringCodes(CGuiDoc& doc);

class SettingsRestrict : public SettingsView {
 public:
  static constexpr uint32_t kTemplateId = 144;
  enum : int { IDC_CHANGE_PASSWORD = 1085 };
  // The state of a password change.
  enum : int32_t { STATE_CHANGING_PASSWORD = 5 };

  // `category`: 19 voice, 20 fax, 21 data.
  SettingsRestrict(CGuiDoc* doc, int category);
  ~SettingsRestrict() override;

  void OnApplyDone() override;
  bool OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  void EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  bool IsModified(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;
  bool UpdateCommand(int controlId, wxWindow* control) override;
  bool HandlesCommand(int controlId) const override;
  void OnCommand(int controlId) override;

  // Asks for the old and new password and sends the change to each of the five locks.
  void OnChangePassword();
  int32_t ServiceClass() const { return serviceClass_; }

 private:
  void TakeControls();
  // A password change of the list in progress already went through.
  bool PasswordChanged(CGuiDoc& doc) const;

  int category_;
  int32_t serviceClass_;
  std::array<bool, 5> chosen_{};
  std::array<bool, 5> loaded_{};
  CDalRequestList passwordList_;
};

}  // namespace ui
