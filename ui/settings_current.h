// The current-network pane: the networks the card sees (a scan started with Retrieve),
// each listed with its state, and the registration on one of them by hand or the return to
// automatic network selection.
#pragma once

#include <vector>

#include "ui/network_panes_logic.h"
#include "ui/settings_view.h"

class wxListBox;
class wxCheckBox;

namespace ui {

class SettingsCurrent : public SettingsView {
 public:
  enum : int {
    IDC_NETWORKS = 1092,
    IDC_AUTOMATIC = 1089,
  };
  static constexpr uint32_t kTemplateId = 149;
  static constexpr uint32_t kIdStatusWords = 32928;  // "Unknown;Available;Current;Forbidden;"
  // The coverage state of a refused registration.
  static constexpr int kCoverageDenied = 5;

  explicit SettingsCurrent(CGuiDoc* doc) : SettingsView(kTemplateId, doc) {}

  void OnInitialUpdate() override;
  bool OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  bool OnRetrieveFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  void EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;
  // The update rule of the Retrieve button: after a refused registration it stays usable
  // in the idle and ready states; otherwise it needs network service.
  virtual void OnUpdateRetrieve(wxWindow* retrieve);

  bool UpdateCommand(int controlId, wxWindow* control) override;
  // Apply: in the ready state, for a selected network that is not forbidden, or for
  // automatic selection with no row selected. Whether anything changed is not asked.
  void OnUpdateApply(wxWindow* apply);
  // The automatic check box was clicked.
  void OnAutomatic();

  const std::vector<ScanRow>& Rows() const { return rows_; }
  int CurrentEntry() const { return currentEntry_; }
  bool LoadedAutomatic() const { return loadedAutomatic_; }
  bool RegistrationFailed() const { return registrationFailed_; }

 private:
  // The check box into the member; the list follows it (disabled with no selection while
  // automatic, else enabled with the current network's row selected).
  void SyncSelection();
  // The scan entry of the selected row; null when no row is selected.
  const ScanRow* SelectedRow() const;

  wxListBox* list_ = nullptr;
  wxCheckBox* automaticBox_ = nullptr;
  std::vector<ScanRow> rows_;  // the list box's rows, in order
  bool automatic_ = false;     // as chosen
  bool loadedAutomatic_ = false;
  int currentEntry_ = -1;
  bool registrationFailed_ = false;
};

}  // namespace ui
