// The preferred-networks pane: the SIM's ordered list of preferred networks, shown by name
// through the document's network-name table; names are added from that table
// (DlgAddPreferred), moved up and down, removed, and the whole list written back slot by
// slot, the slots it no longer uses emptied.
#pragma once

#include <string>
#include <vector>

#include "ui/network_panes_logic.h"
#include "ui/settings_view.h"

class wxListBox;

namespace ui {

class SettingsPrefer : public SettingsView {
 public:
  enum : int {
    IDC_LIST = 1147,
    IDC_ADD = 1091,
    IDC_MOVE_UP = 1237,
    IDC_MOVE_DOWN = 1238,
    IDC_REMOVE = 1090,
  };
  static constexpr uint32_t kTemplateId = 150;

  explicit SettingsPrefer(CGuiDoc* doc) : SettingsView(kTemplateId, doc) {}

  void OnInitialUpdate() override;
  void OnRetrieveDone() override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  bool IsModified(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;

  bool HandlesCommand(int controlId) const override;
  bool UpdateCommand(int controlId, wxWindow* control) override;
  void OnCommand(int controlId) override;
  void OnAdd();
  void OnMoveUp() { Move(true); }
  void OnMoveDown() { Move(false); }
  void OnRemove();

  // The names loaded from the SIM, in slot order, and the list box's rows now.
  const std::vector<std::string>& Loaded() const { return loaded_; }
  std::vector<std::string> ListedNames() const;
  std::vector<int> SelectedRows() const;
  // The SIM's slot count (0 while unknown).
  int Slots() const;
  // Whether the button's action is allowed now.
  bool CanDo(int controlId) const;

 private:
  void Move(bool up);
  // The rows into the list box, with these rows selected.
  void ShowRows(const std::vector<std::string>& rows, const std::vector<int>& selected);

  wxListBox* list_ = nullptr;
  std::vector<std::string> loaded_;
  std::vector<PreferredWrite> written_;  // the writes of the apply under way
};

}  // namespace ui
