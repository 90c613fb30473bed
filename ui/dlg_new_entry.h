// DlgNewEntry: the name and number of a phone-book entry (template 169), for the frame's
// Add New and the phone-book view's Modify.
#pragma once

#include <string>

#include "ui/dlg_base.h"

namespace ui {

class DlgNewEntry : public DlgBase {
 public:
  enum : int {
    kTemplateId = 169,
    IDC_NAME = 1135,
    IDC_NUMBER = 1136,
    kNameMaxChars = 18,
    kNumberMaxChars = 20,
    kNumberCharsId = 32823,  // "0123456789+*#"
  };

  explicit DlgNewEntry(wxWindow* parent);
  bool IsOk() const { return created_; }

  void SetName(const std::string& name) { m_name = name; }
  void SetNumber(const std::string& number) { m_number = number; }
  // A non-empty caption replaces the template's when the dialog opens.
  void SetCaption(const std::string& caption) { m_caption = caption; }

  std::string m_name;
  std::string m_number;
  std::string m_caption;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnChangeName(wxCommandEvent& event);
  void OnChangeNumber(wxCommandEvent& event);
  void UpdateOkButton();

  bool created_ = false;
};

// Opens the dialog with the caption (empty: the template's) and the name and number; on OK
// they take what was typed and the result is true.
bool EditPhoneBookEntry(wxWindow* parent, const std::string& caption, std::string* name, std::string* number);

}  // namespace ui
