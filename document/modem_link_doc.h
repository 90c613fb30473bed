// What the modem link needs of its document: the configuration and preferences it reads,
// the items it fills or queues, document events and the views' refresh, and the document
// calls that card answers and events turn into. The document implements it; the link
// holds a pointer that is null while no document exists. Graphical thread only, except
// where a call says otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "dal/dal_codec.h"
#include "dal/dal_sms_record.h"
#include "document/dal_data.h"
#include "document/gui_doc_ui.h"

class CModemConfig;
class COptions;

class CModemLinkDoc {
 public:
  virtual ~CModemLinkDoc() = default;

  // The model configuration (modems.ini) and the user's preferences.
  virtual CModemConfig& Config() = 0;
  virtual const COptions& Options() = 0;
  // The application's name, the caption of its message boxes.
  virtual void SetAppName(const std::string& name) = 0;

  // Posts a GUIDOC_EV_* event to the document's queue (through the main window).
  virtual void PostEvent(int32_t event) = 0;
  // Posts WM_UPDATE_ALL_VIEWS to the main window, when there is one.
  virtual void PostUpdateAllViews() = 0;

  // The document's items that the link reads and fills.
  virtual CDalData& PinStatusItem() = 0;
  virtual CDalData& PinPukRemainingItem() = 0;
  virtual CDalData& NetworkInfoItem() = 0;  // the long-form operator item

  // Card answers.
  virtual void SetRadioState(int32_t state) = 0;  // 1 on, 4 off (as +CFUN)
  virtual void SetSerialNumber(const std::string& text) = 0;
  virtual void SetSoftwareRevision(const std::string& text) = 0;
  virtual void SetModel(const std::string& text) = 0;
  virtual void SetSubscriberId(const std::string& imsi) = 0;
  virtual void SetSimInfoState(int32_t state) = 0;  // 4: received
  virtual void SetSimSerialNumber(const std::string& iccid) = 0;
  virtual void SetProviderName(const std::string& name) = 0;
  virtual void SetProviderNamePresent(bool present) = 0;
  virtual void SetPhonebookMem(int32_t used, int32_t total) = 0;
  virtual void UpdateMessageSent(bool success, int32_t rspId, int32_t error) = 0;
  virtual void SetVoiceMailIndication(bool on) = 0;
  virtual void OnConnectionStatus(int32_t status) = 0;
  virtual void SetFlashVerdict(int32_t verdict) = 0;
  virtual void SetGprsRegistration(int32_t status) = 0;
  virtual void SetProgress(int32_t position, int32_t range) = 0;

  // What the link's commands read of the document.
  virtual bool AttachGprsOnConnect() = 0;       // the document's copy of the setting
  virtual bool IsCharacterSetConfirmed() = 0;   // the card took the UCS2 character set
  virtual std::string GetServiceCenterNumber() = 0;
  virtual void SetDriverVersion(const std::string& text) = 0;

  // Error answers and completions outside the data manager.
  virtual void ResetPhonebookMem() = 0;
  virtual void SmsConfigFailed() = 0;
  virtual void RequestSmsConfig() = 0;  // the SMS configuration sequence goes on

  // Card events.
  virtual void OnSmsIndication(int32_t simIndex) = 0;
  virtual void ShowClass0Message(const DalSmsRecord& message) = 0;
  virtual void ReadStatusReport(int32_t index) = 0;
  virtual void ShowCellBroadcast(const DalCellBroadcastPage& page) = 0;

  // ---- the connection glue: the Connect prompt and the connection state that the link's
  // connect waits on. The defaults stand for a document without windows or connection
  // handling: the prompt is cancelled and no connection is being brought up.
  // DlgConnect for the connection, opened with the stored user name and an empty password.
  virtual CConnectAnswer PromptConnect(const std::string& connectionName, const std::string& userName) {
    (void)connectionName, (void)userName;
    return {};
  }
  // The connection state (string list 32883 index: 2 Initializing, 12 Waiting for GPRS,
  // 13 unknown).
  virtual int32_t GetConnectionState() { return 13; }
  // The card's last GPRS registration status (+CGREG: 1 home, 3 denied, 5 roaming).
  virtual int32_t GetGprsRegistration() { return 0; }
  virtual bool IsGprsRegistered() {
    const int32_t status = GetGprsRegistration();
    return status == 1 || status == 5;
  }
  // The connection state's handling runs again (a held dial could not start).
  virtual void OnConnectionStateChanged() {}
  // Bytes sent, bytes received and duration of the current connection back to zero.
  virtual void ResetConnectionStatistics() {}
};
