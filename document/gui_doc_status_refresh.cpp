// The periodic status refresh and its completion: the status list (character set, status
// data) queued every 5 s in READY, and what each answer changes in the document's picture
// of the network, the event log, the network info and the operator-name cache. Also the
// refresh of the status display and the tray icon, and the radio command.
#include <cstring>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/field_text.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"

namespace {

// The card's error code for a SIM that the network does not know.
constexpr int32_t kCmeUnregisteredSim = 250;
// The report modes the document wants: +CREG=2 (with the location area), +CGREG=1.
constexpr int32_t kGsmReportMode = 2;
constexpr int32_t kGprsReportMode = 1;
constexpr int kCoverageGprs = 0;
constexpr int32_t kIntentIdle = 0;

// The event log's registration texts, GSM and GPRS alike.
const char* RegistrationText(int32_t status) {
  static const char* const kTexts[] = {"No Service", "Home Network", "Searching", "Denied", "Unknown", "Roaming"};
  if (status < 0) return kTexts[4];
  return kTexts[status > 5 ? 5 : status];
}

}  // namespace

void CGuiDoc::UpdateStatusFromCard() {
  if (state_ != GUIDOC_READY) return;
  if (link_ && !link_->IsDunInitialised()) {
    DebugTrace("UpdateStatusFromCard: Initializing DUN...\n");
    link_->InitDun();
    recentConnectionName_ = link_->GetRecentConnectionName();
    DebugTrace(link_->IsDunInitialised() ? "  DUN Initialization successful\n" : "  DUN Initialization failed\n");
  }
  if (connectionState_ == kConnectionStateUnknown && link_) link_->PostConnectionState();
  if (GetMccMnc().empty()) networkInfo_.UpdateMccMnc();
  if (GetLac().empty()) networkInfo_.UpdateLac();

  const CDalData& status = Item(GUIDOC_ITEM_STATUS);
  if (status.IsPending()) {
    DebugTrace("UpdateStatusFromCard: Data update still pending\n");
    return;
  }
  if (status.getState == DALDATA_VALID) {
    const auto* s = status.response.As<DalStatusMacroRecord>();
    if (s->gsmReg.n != kGsmReportMode) SetGsmRegNotify();
    if (s->gprsReg.n != kGprsReportMode) SetGprsRegNotify(kGprsReportMode);
    // The card stays detached while no connection is wanted.
    if (attachGprsOnConnect_ && GetCoverageState() == kCoverageGprs && reconnectIntent_ == kIntentIdle && link_)
      link_->SetGprsAttach(false);
  }
  // Until the card has taken UCS2, texts are asked for in code page 437.
  const int32_t charset = charsetConfirmed_ ? kCharsetUcs2 : kCharsetPccp437;
  SetParamWord(Item(GUIDOC_ITEM_STATUS_CHARSET).setParams, 0, charset);
  SetParamWord(Item(GUIDOC_ITEM_NET_CHARSET_1).setParams, 0, charset);
  CDalDataMgr::Queue(statusList_);
}

// Runs for every outcome of the status list: after a failed get the data manager has
// zeroed the answer, and the picture follows it (no signal, no registration).
bool CGuiDoc::OnStatusData(int32_t, int32_t, DalContext, int32_t status) {
  if (status == kDalStatusDiscarded) return true;
  const DalStatusMacroRecord& now = *Item(GUIDOC_ITEM_STATUS).response.As<DalStatusMacroRecord>();
  gprsRegStatus_ = now.gprsReg.status;
  if (status == kCmeUnregisteredSim) {
    platform::PostMessage(ui_.MainWindow(), WM_GUIDOC_EVENT, GUIDOC_EV_SIM_UNREGISTERED, 0);
    return true;
  }
  DalStatusMacroRecord& last = *lastStatus_.As<DalStatusMacroRecord>();
  LogStatusChanges(now, last);
  std::memcpy(&last, &now, sizeof last);
  DebugTrace("RSSI: %d%% (%d dBm)\n", now.quality * 100 / 31, 2 * now.quality - 113);

  if (now.functionality != radioState_) {
    radioState_ = now.functionality;
    platform::PostMessage(ui_.MainWindow(), WM_GUIDOC_EVENT, GUIDOC_EV_OP_STATE_CHANGED, 0);
  }
  RefreshStatus();
  return true;
}

// The network info takes the operator part before the operator is logged and cached, so
// both name the network of this answer, not the one before it.
void CGuiDoc::LogStatusChanges(const DalStatusMacroRecord& now, const DalStatusMacroRecord& last) {
  if (eventLog_ && now.functionality != last.functionality)
    eventLog_->LogNumber(LOG_RADIO_STATE, static_cast<unsigned>(now.functionality));
  if (eventLog_ && now.gsmReg.status != last.gsmReg.status)
    eventLog_->LogText(LOG_GSM_REGISTRATION, RegistrationText(now.gsmReg.status));
  if (eventLog_ && now.gprsReg.status != last.gprsReg.status)
    eventLog_->LogText(LOG_GPRS_REGISTRATION, RegistrationText(now.gprsReg.status));

  const bool operatorChanged = FieldText(now.op.name) != FieldText(last.op.name);
  if (auto* op = networkInfo_.response.As<DalOperatorPart>()) {
    *op = now.op;
    networkInfo_.getState = DALDATA_VALID;
    networkInfo_.OnUpdate();
  }

  operatorCache_.Store();
  if (eventLog_ && operatorChanged) eventLog_->LogText(LOG_NETWORK_OPERATOR, GetOperatorName());
}

void CGuiDoc::RefreshStatus() {
  if (CStatusViewUi* view = ui_.StatusView()) {
    view->RefreshAll();
    if (ui_.IsStatusViewActive()) PostUpdateAllViews();
  }
  UpdateTrayIcon();
}

void CGuiDoc::UpdateTrayIcon() {
  ui_.UpdateTrayTip(radioState_ == kRadioOn, GetSignalBars(), GetCoverageState(), GetCoverageRegStatus(),
                    connectionState_, GetConnectionName());
  if (wireless_) wireless_->UpdateTrayIcon();
}

void CGuiDoc::OnConnectionChanged() {
  if (state_ != GUIDOC_READY) return;
  if (CStatusViewUi* view = ui_.StatusView()) view->UpdateCardStatus();
  if (ui_.IsStatusViewActive()) PostUpdateAllViews();
  UpdateTrayIcon();
}

void CGuiDoc::SetRadio(bool on) {
  const int32_t state = on ? kRadioOn : kRadioOff;
  if (link_) link_->SetOpState(state);
  radioState_ = state;
  Item(GUIDOC_ITEM_STATUS).getState = DALDATA_UNINITIALIZED;
  UpdateStatusFromCard();
  RefreshStatus();
}
