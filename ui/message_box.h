// The manager's own message box: a dialog (not a native box) with an icon, the text and
// the buttons of a Windows message-box style, so that a forced close (CloseThreadPopups)
// can end it like any other dialog. It runs through RunModal.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

namespace ui {

// Style bits beyond those of document/gui_doc_ui.h (the Windows numbers).
inline constexpr uint32_t kMbYesNoCancel = 0x03;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconInformation = 0x40;
inline constexpr uint32_t kMbDefButton2 = 0x100;
inline constexpr uint32_t kMbDefButton3 = 0x200;
// The id of the box's text (automation reads it there): the highest id the toolkit takes.
inline constexpr int kMessageBoxTextId = 32766;

class MessageBoxDialog : public wxDialog {
 public:
  // Buttons by the low four bits (OK, OK Cancel, Yes No Cancel, Yes No; others: OK), the
  // icon by bits 0xF0, the default button by 0xF00. The buttons' ids are their answers.
  MessageBoxDialog(wxWindow* parent, const std::string& text, const std::string& caption, uint32_t style);

  // The answer of Escape and of a close: Cancel when there is one, OK for a box with OK
  // only; a Yes/No box has none (the user must choose), except that a forced close (a
  // close that cannot be refused) answers No.
  int CloseAnswer() const { return closeAnswer_; }

 private:
  void OnButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  int closeAnswer_ = 0;
};

// Shows the box modally (RunModal) and returns the answer (IDOK, IDCANCEL, IDYES, IDNO).
int ShowMessageBox(wxWindow* parent, const std::string& text, const std::string& caption, uint32_t style);

}  // namespace ui
