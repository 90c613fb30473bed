// The document as its modem link sees it: the link's CModemLinkDoc calls handed to the
// CGuiDoc methods of the same names, with the application's configuration and preferences
// (which the document itself only reads) and the document's event post.
#pragma once

#include "document/modem_link_doc.h"

class CGuiDoc;

class CGuiDocLinkPort final : public CModemLinkDoc {
 public:
  // All three outlive the port.
  CGuiDocLinkPort(CGuiDoc& doc, CModemConfig& config, COptions& options)
      : doc_(doc), config_(config), options_(options) {}

  CModemConfig& Config() override { return config_; }
  const COptions& Options() override { return options_; }
  void SetAppName(const std::string& name) override;
  void PostEvent(int32_t event) override;
  void PostUpdateAllViews() override;
  CDalData& PinStatusItem() override;
  CDalData& PinPukRemainingItem() override;
  CDalData& NetworkInfoItem() override;
  void SetRadioState(int32_t state) override;
  void SetSerialNumber(const std::string& text) override;
  void SetSoftwareRevision(const std::string& text) override;
  void SetModel(const std::string& text) override;
  void SetSubscriberId(const std::string& imsi) override;
  void SetSimInfoState(int32_t state) override;
  void SetSimSerialNumber(const std::string& iccid) override;
  void SetProviderName(const std::string& name) override;
  void SetProviderNamePresent(bool present) override;
  void SetPhonebookMem(int32_t used, int32_t total) override;
  void UpdateMessageSent(bool success, int32_t rspId, int32_t error) override;
  void SetVoiceMailIndication(bool on) override;
  void OnConnectionStatus(int32_t status) override;
  void SetFlashVerdict(int32_t verdict) override;
  void SetGprsRegistration(int32_t status) override;
  void SetProgress(int32_t position, int32_t range) override;
  bool AttachGprsOnConnect() override;
  bool IsCharacterSetConfirmed() override;
  std::string GetServiceCenterNumber() override;
  void SetDriverVersion(const std::string& text) override;
  void ResetPhonebookMem() override;
  void SmsConfigFailed() override;
  void RequestSmsConfig() override;
  void OnSmsIndication(int32_t simIndex) override;
  void ShowClass0Message(const DalSmsRecord& message) override;
  void ReadStatusReport(int32_t index) override;
  void ShowCellBroadcast(const DalCellBroadcastPage& page) override;
  // The connect prompt is the UI port's DlgConnect.
  CConnectAnswer PromptConnect(const std::string& connectionName, const std::string& userName) override;
  int32_t GetConnectionState() override;
  // The connection management's answers to the link's connect.
  int32_t GetGprsRegistration() override;
  void OnConnectionStateChanged() override;
  void ResetConnectionStatistics() override;

 private:
  CGuiDoc& doc_;
  CModemConfig& config_;
  COptions& options_;
};
