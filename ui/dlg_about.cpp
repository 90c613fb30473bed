#include "ui/dlg_about.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>
#include <string>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "ui/custom_logo.h"
#include "ui/file_version_text.h"
#include "ui/modal_loop.h"
#include "ui/res_format.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdsAboutCaption = 57671;  // "About %1"

// A label static becomes its own text, a blank and the value.
void AppendValue(wxWindow* dialog, int id, const std::string& value) {
  if (wxWindow* line = dialog->FindWindow(id)) line->SetLabel(line->GetLabel() + " " + wxControl::EscapeMnemonics(ToWx(value)));
}

}  // namespace

DlgAbout::DlgAbout(wxWindow* parent, const CGuiDoc& doc) : TemplateDialog(kTemplateId), doc_(doc) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) DebugTrace("DlgAbout: %s", error.c_str());
}

void DlgAbout::OnInitDialog() {
  const CModemConfig& config = doc_.Config();
  SetTitle(ToWx(FillPlaceholders(LoadResString(kIdsAboutCaption), {config.Title})));
  AppendValue(this, IDC_PROGRAM_VERSION, FileVersionText());

  const struct {
    int id;
    std::string value;
  } device[] = {
      {IDC_DRIVER_VERSION, doc_.GetDriverVersion()}, {IDC_MODEM_MODEL, doc_.GetModel()},
      {IDC_MODEM_VERSION, doc_.GetSoftwareRevision()}, {IDC_SERIAL_NUMBER, doc_.GetSerialNumber()},
      {IDC_SUBSCRIBER_ID, doc_.GetImsi()},         {IDC_ICCID, doc_.GetSimSerialNumber()},
  };
  const bool ready = doc_.GetState() == GUIDOC_READY;
  for (const auto& line : device) {
    if (ready) {
      AppendValue(this, line.id, line.value);
    } else if (wxWindow* w = FindWindow(line.id)) {
      w->SetLabel(wxString());
    }
  }

  std::error_code ec;
  logo_ = LoadCustomLogo(std::filesystem::current_path(ec), {"Logos\\AboutLogo.bmp", "Logos\\About.bmp"},
                         "Loaded custom AboutBox Logo");
  if (logo_.IsOk()) {
    if (auto* picture = dynamic_cast<wxStaticBitmap*>(FindWindow(IDC_LOGO))) picture->SetBitmap(logo_);
  }

  if (auto* line = dynamic_cast<wxControl*>(FindWindow(IDC_LINK))) line->SetLabelText(ToWx(config.SupportURL));
  link_.SubclassDlgItem(IDC_LINK, this);
}

void ShowAboutBox(wxWindow* parent, const CGuiDoc& doc) {
  DlgAbout dialog(parent, doc);
  if (dialog.IsOk()) RunModal(dialog);
}

}  // namespace ui
