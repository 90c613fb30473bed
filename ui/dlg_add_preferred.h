// DlgAddPreferred: the card's operator names in a sorted list (template 249), of which the
// user picks the networks to add to the preferred list.
#pragma once

#include <string>
#include <vector>

#include "ui/dlg_base.h"

class CNetworkNames;

namespace ui {

// A name as the dialog's list shows it: a name that starts with a control character gets
// a blank in front, so that it shows and sorts; and back.
std::string ShownNetworkName(const std::string& name);
std::string NetworkNameOfRow(const std::string& shown);

class DlgAddPreferred : public DlgBase {
 public:
  enum : int {
    kTemplateId = 249,
    IDC_NAMES = 1092,
  };
  DlgAddPreferred(wxWindow* parent, const CNetworkNames& names);
  bool IsOk() const { return created_; }

  // After OK: the chosen names, in the list's order.
  std::vector<std::string> m_chosen;

  bool TransferDataFromWindow() override;

 protected:
  void OnInitDialog() override;

 private:
  const CNetworkNames& names_;
  bool created_ = false;
};

}  // namespace ui
