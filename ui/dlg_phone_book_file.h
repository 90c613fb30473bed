// DlgExport and DlgImport: the current phone book to and from a CSV file (templates 166 and
// 167), for the frame's Export and Import commands.
#pragma once

#include <string>

#include "ui/dlg_base.h"

class CGuiDoc;

namespace ui {

class PhoneBookViewAccess;

// The two dialogs' common part: a pair of radio buttons (the choice), the file-name edit
// (1120) with its browse button (1121), and the action button, enabled exactly while a
// file name is there.
class PhoneBookFileDialog : public DlgBase {
 public:
  enum : int { IDC_FILE_NAME = 1120, IDC_BROWSE = 1121 };
  bool IsOk() const { return created_; }

  std::string m_fileName;
  int m_choice = -1;  // the radio pair: 0 the first button; below 0 becomes 0 when it opens

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 protected:
  PhoneBookFileDialog(uint32_t templateId, int firstChoiceId, int actionId, uint32_t browseTitleId, bool open,
                      wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);
  void OnInitDialog() override;
  // The action button (Export, Import).
  virtual void OnAction() = 0;

  CGuiDoc& doc_;
  PhoneBookViewAccess& view_;

 private:
  void UpdateButton();

  int firstChoiceId_;
  int actionId_;
  uint32_t browseTitleId_;
  bool open_;
  bool created_ = false;
};

class DlgExport : public PhoneBookFileDialog {
 public:
  enum : int {
    kTemplateId = 166,
    IDC_ALL = 1118,
    IDC_SELECTED = 1119,
    IDC_EXPORT = 1124,
    kBrowseTitleId = 32813,
    kWriteFailedId = 32983,
  };
  DlgExport(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);

  // The items choice: 0 All, 1 Selected Items.
  int& m_items = m_choice;

 protected:
  // Writes the book (or its selected entries); a file that cannot be written is reported
  // and the dialog stays open.
  void OnAction() override;
};

class DlgImport : public PhoneBookFileDialog {
 public:
  enum : int {
    kTemplateId = 167,
    IDC_REPLACE = 1116,
    IDC_MERGE = 1117,
    IDC_IMPORT = 1123,
    kBrowseTitleId = 32814,
    kNotPhoneBookId = 32979,
    kSimFullId = 32910,
  };
  // The import choice m_choice: 0 Replace, 1 Merge.
  DlgImport(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);

 protected:
  void OnAction() override;
};

// The frame's commands: the dialog over the view's current book; its result (IDOK after an
// export or import, IDCANCEL when closed or when the dialog does not build).
int ExportPhoneBookDialog(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);
int ImportPhoneBookDialog(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);

}  // namespace ui
