// DlgInformation: the Information dialog (template 302, command 32974). It shows the
// program's and the card's identity and the connection at once, asks the data manager for
// the card's numbers (and the HSCSD speed of a CSD call) and shows them when they come.
// One dialog at a time is registered for the answers; an answer that comes after the
// dialog closed finds none and does nothing.
#pragma once

#include "document/dal_request.h"
#include "ui/dlg_base.h"
#include "ui/information_lines.h"

class CGuiDoc;

namespace ui {

class DlgInformation : public DlgBase {
 public:
  enum : int {
    kTemplateId = 302,
    IDC_PROGRAM_VERSION = 1285,
    IDC_DRIVER_VERSION = 1286,
    IDC_MODEM_MODEL = 1287,
    IDC_MODEM_VERSION = 1288,
    IDC_SERIAL_NUMBER = 1289,
    IDC_SUBSCRIBER_ID = 1290,
    IDC_ICCID = 1291,
    IDC_SERVICE_CENTRE = 1292,
    IDC_VOICE_NUMBER = 1293,
    IDC_VOICE_MAIL = 1294,
    IDC_APN = 1295,
    IDC_IP_ADDRESS = 1296,
    IDC_DNS_ADDRESS = 1297,
    IDC_LAST_STATUS = 1298,
    IDC_APN_LABEL = 1302,
  };

  DlgInformation(wxWindow* parent, CGuiDoc& doc);
  ~DlgInformation() override;
  bool IsOk() const { return created_; }

  // The numbers (and the HSCSD speed) from the items' answers, then the controls.
  void Refresh();
  const InformationModel& Model() const { return model_; }

  bool TransferDataToWindow() override;
  // The dialog no longer hears of the answers once it has ended.
  void EndModal(int result) override;

  // The dialog that the answers go to; null when none is open.
  static DlgInformation* Open();

 protected:
  void OnInitDialog() override;

 private:
  InformationModel model_;
  CDalRequestList requests_;
  bool created_ = false;
};

// The data manager's sink for the dialog's requests: the open dialog refreshes.
CDalResultSink& InfoDialogSink();

// Command 32974: the Information dialog, modal on `parent`.
void ShowInformation(wxWindow* parent, CGuiDoc& doc);

}  // namespace ui
