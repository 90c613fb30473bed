// The Connection Wizard's pages (templates 134, 141 or 284, 142, 138, 137, 140).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/dun_wizard.h"

class wxComboBox;
class wxTextCtrl;

namespace ui {

// The enums in these page classes are scoped to their class and have int as underlying type, so an
// id goes to an int parameter without a cast, and two pages may reuse a number.
class WizardIntro : public WizardBase {
 public:
  enum : int {
    IDC_CREATE = 1005, IDC_NAME = 1006, IDC_MODIFY = 1007, IDC_DELETE = 1008, IDC_CONNECTIONS = 1010
  };
  explicit WizardIntro(DUNWizard& wizard);
  void OnCreated() override;
  void OnSetActive() override;
  bool OnKillActive(int direction) override;
  int Choice() const;
  // The connection the page names: the new name, or the chosen connection's.
  std::string ConnectionName() const;

 private:
  void UpdateButtons();
  bool activated_ = false;
  // Starts as create, so the value is defined before the page has first been shown.
  int activeChoice_ = kWizardCreate;
  std::string activeName_;
  // Holds its own copies of the strings, not references into another object's list.
  std::vector<std::string> storedNames_;
};

class WizardType : public WizardBase {
 public:
  enum : int { IDC_GPRS = 1011, IDC_CSD = 1012, IDC_CSD_TEXT = 1183, IDC_GPRS_TEXT = 1184, IDC_OPERATOR = 1092 };
  explicit WizardType(DUNWizard& wizard);
  void OnCreated() override;
  void OnSetActive() override;
  bool OnKillActive(int direction) override;
  bool IsGprs() const { return gprs_; }
  // Returns a reference to the page's own string: copy it if it must outlive the page or a later
  // change of operator_.
  const std::string& OperatorName() const { return operator_; }

 private:
  void FillOperators();
  void OnRadio(bool gprs);
  bool gprs_ = true;
  std::string operator_;
  bool activeGprs_ = true;
  std::string activeNetwork_;
};

class WizardAPN : public WizardBase {
 public:
  // IDC_ADVANCED is 1017 here and in WizardPhone as well, so look the control up from its own
  // page: a search by number across the whole wizard could find the other one.
  enum : int { IDC_APN = 1257, IDC_SECONDARY_APN = 1306, IDC_USE_SECONDARY = 1307, IDC_ADVANCED = 1017 };
  explicit WizardAPN(DUNWizard& wizard);
  // Decides from the record passed in and, being const, leaves the page's own members alone.
  // WizardUser overrides it too; the other pages here keep WizardBase's answer.
  bool IsPageSkipped(const DunConnectionProfile& record) const override;
  void OnCreated() override;
  void OnSetActive() override;
  bool OnKillActive(int direction) override;
};

class WizardPhone : public WizardBase {
 public:
  enum : int { IDC_USE_COUNTRY = 1026, IDC_COUNTRY = 1027, IDC_NUMBER = 1028, IDC_AREA_CODE = 1029, IDC_ADVANCED = 1017 };
  explicit WizardPhone(DUNWizard& wizard);
  void OnCreated() override;
  void OnSetActive() override;
  bool OnKillActive(int direction) override;

 private:
  void LoadCountries();
  void EnableByCheck();
  void UpdateButtons();
  bool countriesShown_ = false;
};

class WizardUser : public WizardBase {
 public:
  enum : int { IDC_USER = 1023, IDC_PASSWORD = 1024, IDC_DOMAIN = 1025, IDC_DOMAIN_LABEL = 1171, IDC_SAVE_PASSWORD = 1305 };
  explicit WizardUser(DUNWizard& wizard);
  bool IsPageSkipped(const DunConnectionProfile& record) const override;
  void OnCreated() override;
  void OnSetActive() override;
  bool OnKillActive(int direction) override;
};

// Overrides OnSetActive but neither OnCreated nor OnKillActive, so creation and leaving follow
// WizardBase.
class WizardFinal : public WizardBase {
 public:
  enum : int { IDC_SAVE_TEXT = 1168, IDC_DELETE_TEXT = 1169 };
  explicit WizardFinal(DUNWizard& wizard);
  void OnSetActive() override;
};

// Keeps only the `allowed` characters in the edit (`lead` only in first place; 0: no such
// character), keeping the caret where it was among the characters that stay.
void FilterNumberEdit(wxTextCtrl* edit, std::string_view allowed, char lead);

}  // namespace ui
