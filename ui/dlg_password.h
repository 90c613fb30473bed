// The card-code prompts. DlgPassword asks for one code (a PIN, a PUK at start-up, the
// phone-lock code, the barring password); DlgChangePin for an old code, or a PUK, and a new
// code typed twice. Both accept digits only, show the question icon and, with attempts
// left of 1 or more, the count of PIN attempts above the codes. What is typed is never
// traced; the edits are emptied and the members wiped when the dialog goes.
#pragma once

#include <cstdint>
#include <string>

#include "document/gui_doc_ui.h"
#include "ui/dlg_base.h"

namespace ui {

// The attempts sentence: "Last attempt ..." (string 32939) below 2, else string 32949
// with the count; empty below 1.
std::string AttemptsText(int attempts);

class DlgPassword : public DlgBase {
 public:
  enum : int {
    kTemplateId = 164,
    kTemplateWithAttemptsId = 286,
    IDC_CODE = 1088,
    IDC_LABEL = 1101,
    IDC_ATTEMPTS = 1270,
    kMaxCode = 8,
  };

  // Template 164, or 286 with the attempts line when `attempts` is 1 or more.
  DlgPassword(const std::string& title, const std::string& label, int attempts, wxWindow* parent);
  ~DlgPassword() override;
  bool IsOk() const { return created_; }

  CSecretText m_code;  // read after OK

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 protected:
  // Title, attempts line, label; the dialog comes to the front (it may open while the
  // program is in the background).
  void OnInitDialog() override;

 private:
  std::string title_;
  std::string label_;
  int attempts_;
  bool created_ = false;
};

class DlgChangePin : public DlgBase {
 public:
  enum : int {
    kTemplateId = 161,
    kTemplateWithAttemptsId = 285,
    IDC_OLD_CODE = 1097,
    IDC_NEW_CODE = 1098,
    IDC_CONFIRM_CODE = 1099,
    IDC_OLD_LABEL = 1213,
    IDC_NEW_LABEL = 1214,
    IDC_CONFIRM_LABEL = 1215,
    IDC_ATTEMPTS = 1270,
    kMaxCode = 8,
    kMaxPuk = 16,
  };

  // Titled with string `titleId`. In PUK mode the old code is the PUK (16 digits), labelled
  // `pukLabel` (empty: "SIM PUK code:"), and the new codes are a new PIN. OK hands the old
  // and the new code to `oldCode` and `newCode` once the confirmation matches.
  DlgChangePin(uint32_t titleId, CSecretText* oldCode, CSecretText* newCode, bool pukMode, int attempts,
               wxWindow* parent, const std::string& pukLabel = std::string());
  ~DlgChangePin() override;
  bool IsOk() const { return created_; }

  // Reads the codes; a confirmation that differs from the new code shows the "Error" box,
  // hands nothing on, and keeps the dialog open.
  bool TransferDataFromWindow() override;

 protected:
  void OnInitDialog() override;

 private:
  void ClearEdits();

  std::string title_;
  CSecretText* oldCode_;
  CSecretText* newCode_;
  bool pukMode_;
  int attempts_;
  std::string pukLabel_;
  bool created_ = false;
};

// The document's prompts, one call each for the frame's UI port: the dialog on `parent`
// (null: none); OK gives what was typed, Cancel (or a dialog that does not build) not ok.
CPasswordAnswer PromptPassword(wxWindow* parent, const std::string& title, const std::string& label, int attempts);
CChangePinAnswer PromptChangePin(wxWindow* parent, uint32_t titleId, const std::string& pukLabel, bool pukMode,
                                 int attempts);

}  // namespace ui
