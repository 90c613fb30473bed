#include "ui/dlg_information.h"

#include <wx/stattext.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "ui/res_format.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

DlgInformation* g_open = nullptr;

class InformationSink final : public CDalResultSink {
 public:
  bool OnResult(int32_t, int32_t, DalContext, int32_t) override {
    if (DlgInformation* open = DlgInformation::Open()) open->Refresh();
    return true;
  }
};

void SetLine(wxWindow* dialog, int id, const std::string& text) {
  if (auto* line = dynamic_cast<wxControl*>(dialog->FindWindow(id))) line->SetLabelText(ToWx(text));
}

}  // namespace

CDalResultSink& InfoDialogSink() {
  static InformationSink sink;
  return sink;
}

DlgInformation* DlgInformation::Open() { return g_open; }

DlgInformation::DlgInformation(wxWindow* parent, CGuiDoc& doc) : DlgBase(kTemplateId), model_(doc) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) DebugTrace("DlgInformation: %s", error.c_str());
  else SetTitle(ToWx(FillPlaceholders(FromWx(GetTitle()), {doc.Config().Title})));
}

DlgInformation::~DlgInformation() {
  if (g_open == this) g_open = nullptr;
}

void DlgInformation::EndModal(int result) {
  if (g_open == this) g_open = nullptr;
  DlgBase::EndModal(result);
}

void DlgInformation::OnInitDialog() {
  model_.Load();
  g_open = this;
  if (model_.BuildRequests(&requests_)) {
    requests_.SetSink(&InfoDialogSink(), 0);
    CDalDataMgr::Queue(requests_);
  } else {
    model_.Refresh();
  }
  TransferDataToWindow();
}

void DlgInformation::Refresh() {
  model_.Refresh();
  TransferDataToWindow();
}

bool DlgInformation::TransferDataToWindow() {
  const InformationLines& l = model_.lines;
  const struct {
    int id;
    const std::string& text;
  } lines[] = {
      {IDC_PROGRAM_VERSION, l.programVersion}, {IDC_DRIVER_VERSION, l.driverVersion},
      {IDC_MODEM_MODEL, l.modemModel},         {IDC_MODEM_VERSION, l.modemVersion},
      {IDC_SERIAL_NUMBER, l.serialNumber},     {IDC_SUBSCRIBER_ID, l.subscriberId},
      {IDC_ICCID, l.iccid},                    {IDC_VOICE_NUMBER, l.voiceNumber},
      {IDC_SERVICE_CENTRE, l.serviceCentre},   {IDC_VOICE_MAIL, l.voiceMail},
      {IDC_APN, l.apn},                        {IDC_IP_ADDRESS, l.ipAddress},
      {IDC_DNS_ADDRESS, l.dnsAddress},         {IDC_LAST_STATUS, l.lastStatus},
  };
  for (const auto& line : lines) SetLine(this, line.id, line.text);
  if (!l.apnLabel.empty()) SetLine(this, IDC_APN_LABEL, l.apnLabel);
  if (auto* status = dynamic_cast<wxStaticText*>(FindWindow(IDC_LAST_STATUS))) status->Wrap(status->GetSize().x);
  return true;
}

void ShowInformation(wxWindow* parent, CGuiDoc& doc) {
  DlgInformation dialog(parent, doc);
  if (dialog.IsOk()) dialog.DoModal();
}

}  // namespace ui
