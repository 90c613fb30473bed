// The Connection Wizard: a wizard sheet that creates, modifies or deletes one stored
// connection. It works on one connection profile, its working record, filled from the
// operator's default entries or from the store and edited page by page; Finish hands it to
// the connection store of the dial-up layer. Six pages (Intro, Type, APN, Phone, User,
// Final) are walked in one of three sequences (GPRS, CSD, delete); pages that the
// record's skip bits name are left out.
#pragma once

#include <wx/wizard.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dun/connection_profile.h"
#include "dun/country_list.h"
#include "ui/dun_wizard_logic.h"

class CModemConfig;

namespace ui {

class DUNWizard;

// The base of the wizard's pages: built from a template of the resource library; Back and
// Next go through the wizard's own stepping, which asks each page whether it is left out.
class WizardBase : public wxWizardPage {
 public:
  WizardBase(DUNWizard& wizard, WizardPageId id, uint32_t templateId);
  // Makes the page's window from its template; false when the template does not load.
  bool CreatePage();

  WizardPageId Id() const { return id_; }
  // The page is left out of the sequence for this record (never, unless a page says so).
  virtual bool IsPageSkipped(const DunConnectionProfile& record) const;
  // The page becomes the current one: it shows the working record and sets the buttons.
  virtual void OnSetActive() {}
  // The page is left by a step (+1 Next, -1 Back): it stores what it holds. False keeps
  // the wizard on the page.
  virtual bool OnKillActive(int direction) {
    (void)direction;
    return true;
  }

  wxWizardPage* GetPrev() const override;
  wxWizardPage* GetNext() const override;
  // The wizard moves the pages itself; wx's own transfers do nothing.
  bool TransferDataToWindow() override { return true; }
  bool TransferDataFromWindow() override { return true; }
  bool Validate() override { return true; }

 protected:
  // Enables Back and Next (or Finish) while the page is showing.
  void SetWizardButtons(bool back, bool next);
  // The page's window is made: it binds its controls' events.
  virtual void OnCreated() {}
  template <class T>
  T* Ctrl(int id) const {
    return dynamic_cast<T*>(FindWindow(id));
  }
  DUNWizard& wizard_;

 private:
  void OnPaint(wxPaintEvent& event);
  WizardPageId id_;
  uint32_t templateId_;
};

class DUNWizard : public wxWizard {
 public:
  struct Hooks {
    // The main frame is being closed by force: Cancel asks nothing.
    std::function<bool()> isForcedClose;
    // After a Finish that the store took: the status view's connection list is filled
    // again and every view updated (the frame's part).
    std::function<void()> onFinished;
  };

  // Creates the sheet with the caption of string 32802 and its six pages, and reads the
  // names of the default lists. IsOk() is false when a page template does not load.
  DUNWizard(wxWindow* parent, const CModemConfig& config, Hooks hooks = {});
  ~DUNWizard() override;
  bool IsOk() const { return ok_; }

  // Shows the first page; the modal run then goes through RunModal (DoModal does both).
  void Start();
  // The modal run: IDOK after a Finish, IDCANCEL otherwise.
  int DoModal();

  // The Intro page's choice and name, the Type page's choice and operator.
  int Choice() const;
  bool IsCreate() const { return Choice() == kWizardCreate; }
  bool IsModify() const { return Choice() == kWizardModify; }
  bool IsDelete() const { return Choice() == kWizardDelete; }
  bool IsGprs() const;
  std::string GetSelectedConnection() const;
  std::string GetOperatorName() const;

  // Steps through the current sequence (+1 Next, -1 Back).
  void NextPage() { StepPage(+1); }
  void PrevPage() { StepPage(-1); }
  // The page a step from `from` reaches; null when it leaves the sequence.
  WizardBase* StepTarget(WizardPageId from, int direction) const;
  // Stores the result (delete, modify or create with the name of the Intro page). False,
  // after telling the user, when the store refuses it.
  bool Finish();

  // The working record and what fills it.
  DunConnectionProfile& Record() { return record_; }
  const DunConnectionProfile& Record() const { return record_; }
  void LoadDefaultProfile(const std::string& operatorName);
  void LoadCsdTemplates(const std::string& operatorName);
  void InitGprsProfile();
  void LoadCsdProfile(int lineType);
  const std::vector<DunConnectionProfile>& CsdRecords() const { return csdRecords_; }
  const std::vector<std::string>& DefaultNames(bool csd) const { return csd ? csdNames_ : gprsNames_; }

  // The country list of remote access (loaded at the first call, at most 256 rows); the
  // result of that load.
  const std::vector<DunCountryRow>& CountryList(int* result = nullptr);

  // The advanced settings of the working record (the APN and phone pages' "Advanced..."):
  // whether there are any to open, and opening them modally.
  bool HasAdvanced() const { return true; }
  // The GPRS or CSD sheet by the record's type; IDOK when it changed the record.
  int ShowAdvanced();

  const CModemConfig& Config() const { return config_; }
  WizardBase* Page(WizardPageId id) const;
  // Asks string `id` in a box with OK over the wizard.
  void ShowError(uint32_t stringId);

 private:
  void StepPage(int direction);
  void OnButton(wxCommandEvent& event);
  void OnCancelAsked(wxWizardEvent& event);
  void OnClose(wxCloseEvent& event);

  const CModemConfig& config_;
  Hooks hooks_;
  bool ok_ = false;
  std::vector<WizardBase*> pages_;  // children of the sheet, in sheet order
  DunConnectionProfile record_{};
  std::vector<std::string> gprsNames_;
  std::vector<std::string> csdNames_;
  DunConnectionProfile defaultGprs_{};
  std::vector<DunConnectionProfile> csdRecords_;
  std::vector<DunCountryRow> countries_;
  bool countriesLoaded_ = false;
  int countryResult_ = 0;
};

// Runs the wizard modally on `parent` (the main frame's "Connection Wizard" command); the
// wizard's result (IDOK after a Finish, IDCANCEL when cancelled or when it does not build).
int RunConnectionWizard(wxWindow* parent, const CModemConfig& config, const DUNWizard::Hooks& hooks);

}  // namespace ui
