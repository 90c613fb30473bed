/*
 * Relays the calls of the port to the document behind doc_, so that a caller can work with the
 * port instead of CGuiDoc itself. Values and notices go in through the setters and handlers, and a
 * few queries bring document state back. The item accessors return references, so what a caller
 * writes there lands in the document's own cached data. These bodies keep no state and make no
 * decisions; the rules belong to the document.
 */
#include "document/gui_doc_link_port.h"

#include "document/gui_doc.h"

void CGuiDocLinkPort::SetAppName(const std::string& name) { doc_.SetAppName(name); }
// Static in CGuiDoc, so the event is not addressed through doc_ as the other calls are.
void CGuiDocLinkPort::PostEvent(int32_t event) { CGuiDoc::PostEvent(event); }
// Only posts a message to the main window, so the views are not yet updated when this returns.
void CGuiDocLinkPort::PostUpdateAllViews() { doc_.PostUpdateAllViews(); }
CDalData& CGuiDocLinkPort::PinStatusItem() { return doc_.Item(GUIDOC_ITEM_PIN_STATUS); }
CDalData& CGuiDocLinkPort::PinPukRemainingItem() { return doc_.Item(GUIDOC_ITEM_PINPUK_REMAINING); }
// Reached through its own accessor, not by an item number as the two above.
CDalData& CGuiDocLinkPort::NetworkInfoItem() { return doc_.NetworkInfo(); }
void CGuiDocLinkPort::SetRadioState(int32_t state) { doc_.SetRadioState(state); }
void CGuiDocLinkPort::SetSerialNumber(const std::string& text) { doc_.SetSerialNumber(text); }
void CGuiDocLinkPort::SetSoftwareRevision(const std::string& text) { doc_.SetSoftwareRevision(text); }
void CGuiDocLinkPort::SetModel(const std::string& text) { doc_.SetModel(text); }
void CGuiDocLinkPort::SetSubscriberId(const std::string& imsi) { doc_.SetImsi(imsi); }
void CGuiDocLinkPort::SetSimInfoState(int32_t state) { doc_.SetSimInfoState(state); }
void CGuiDocLinkPort::SetSimSerialNumber(const std::string& iccid) { doc_.SetSimSerialNumber(iccid); }
void CGuiDocLinkPort::SetProviderName(const std::string& name) { doc_.SetProviderName(name); }
void CGuiDocLinkPort::SetProviderNamePresent(bool present) { doc_.SetProviderNamePresent(present); }
void CGuiDocLinkPort::SetPhonebookMem(int32_t used, int32_t total) { doc_.SetPhonebookMem(used, total); }
void CGuiDocLinkPort::UpdateMessageSent(bool success, int32_t rspId, int32_t error) {
  doc_.UpdateMessageSent(success, rspId, error);
}
void CGuiDocLinkPort::SetVoiceMailIndication(bool on) { doc_.SetVoiceMailIndication(on); }
// The document's handler only traces the status for now; the same holds for SetGprsRegistration
// below.
void CGuiDocLinkPort::OnConnectionStatus(int32_t status) { doc_.OnConnectionStatus(status); }
// OnPassthroughOpened decides by the document's verdict, so it has to be reported before that
// event is handled.
void CGuiDocLinkPort::SetFlashVerdict(int32_t verdict) { doc_.SetFlashVerdict(verdict); }
void CGuiDocLinkPort::SetGprsRegistration(int32_t status) { doc_.SetGprsRegistration(status); }
// OnDownloadProgress hands the document's position and range to the progress window, if one is
// open.
void CGuiDocLinkPort::SetProgress(int32_t position, int32_t range) { doc_.SetProgress(position, range); }
bool CGuiDocLinkPort::AttachGprsOnConnect() { return doc_.AttachGprsOnConnect(); }
// The document confirms the set in OnCharacterSetDone only if the start-up item ended valid; a
// completed list is not enough.
bool CGuiDocLinkPort::IsCharacterSetConfirmed() { return doc_.IsCharacterSetConfirmed(); }
std::string CGuiDocLinkPort::GetServiceCenterNumber() { return doc_.GetServiceCenterNumber(); }
// Goes straight to the document's user interface, and the answer returns to the caller without
// being stored here.
CConnectAnswer CGuiDocLinkPort::PromptConnect(const std::string& connectionName, const std::string& userName) {
  return doc_.Ui().DlgConnect(connectionName, userName);
}
int32_t CGuiDocLinkPort::GetConnectionState() { return doc_.GetConnectionState(); }
void CGuiDocLinkPort::SetDriverVersion(const std::string& text) { doc_.SetDriverVersion(text); }
void CGuiDocLinkPort::ResetPhonebookMem() { doc_.ResetPhonebookMem(); }
void CGuiDocLinkPort::SmsConfigFailed() { doc_.SmsConfigFailed(); }
void CGuiDocLinkPort::RequestSmsConfig() { doc_.RequestSmsConfig(); }
void CGuiDocLinkPort::OnSmsIndication(int32_t simIndex) { doc_.OnSmsIndication(simIndex); }
void CGuiDocLinkPort::ShowClass0Message(const DalSmsRecord& message) { doc_.ShowClass0Message(message); }
void CGuiDocLinkPort::ReadStatusReport(int32_t index) { doc_.ReadStatusReport(index); }
void CGuiDocLinkPort::ShowCellBroadcast(const DalCellBroadcastPage& page) { doc_.ShowCellBroadcast(page); }
int32_t CGuiDocLinkPort::GetGprsRegistration() { return doc_.GetGprsRegistration(); }
void CGuiDocLinkPort::OnConnectionStateChanged() { doc_.OnConnectionStateChanged(); }
void CGuiDocLinkPort::ResetConnectionStatistics() { doc_.ResetConnectionStatistics(); }
