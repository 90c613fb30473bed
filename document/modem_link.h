// The modem link: the document's one client of the DAL. It finds the card among the
// present modem devices, loads that model's configuration section, opens the DAL on the
// configured control interface, starts the dial-up layer, and carries every DAL response
// and event back to the document on the graphical thread. It also runs the two start-up
// conversations that the document's state machine drives through it: the NOP
// synchronisation and the PIN-status query.
//
// Threads: dalNotifyCallback (a DAL thread) and dunStatusCallback (a dial-up thread) only
// post to the main window; everything else runs on the graphical thread, with no locks.
// Records are taken off the DAL's queue only on the graphical thread, and each is freed
// exactly once: by the dispatch, or by the hook that claims it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dal/dal_records.h"
#include "document/dal_data.h"
#include "document/dal_link.h"
#include "document/dal_request.h"
#include "document/dal_result_sink.h"
#include "document/gui_doc_parts.h"
#include "document/modem_link_doc.h"
#include "dun/connection_profile.h"

class CSmsMessage;

// The command id DunSetup reports when it left no command outstanding.
inline constexpr int32_t kDunNoSetupCommand = 96;

class CModemLink : public CGuiDocLink {
 public:
  // Builds the NOP item; no hooks, not opened, dial-up layer not started.
  explicit CModemLink(CModemLinkDoc* doc);
  // Stops the dial-up layer (or frees its default lists when it never started), then
  // closes the DAL.
  ~CModemLink() override;

  // The document goes (null) or comes. Records that arrive without a document are freed.
  void SetDocument(CModemLinkDoc* doc);

  // Finds and opens the card; true when the DAL opened. No supported modem: false, and
  // nothing else is done. A link that is open already closes its DAL first (after handing
  // on the records still queued), so a re-opened card gets a fresh DAL.
  bool Open() override;
  // Whether the card is there (its control interface opens and a supported modem is
  // installed), without opening the DAL.
  bool Probe();
  // Starts the dial-up layer for the matched modem; also retried by the status refresh.
  void InitDun() override;

  // On WM_DAL_NOTIFY: takes every record off the DAL's queue and dispatches each.
  void PumpEvents() override;
  // Dispatches one record (and frees it unless a hook claims it).
  void dalEventCallback(DalRspEvtRecord* record);

  void SetResponseHook(ResponseHook hook) override { responseHook_ = hook; }
  // Sees the SIM toolkit events (18 to 29) before the response hook.
  void SetStkHook(ResponseHook hook) override { stkHook_ = hook; }

  // One DAL command with its argument block (class word 0); the DAL's result.
  int SendCommand(int32_t cmdId, const void* params, uint32_t size) override;

  // The link's own commands: each fills one command record (zeroed, with its class word)
  // and returns the DAL's result (0 = queued); nothing waits for the card. Records that
  // carry a code are wiped after the send and never traced.
  int ResetCard() override;
  int SetDownloadMode() override;
  int EnterPin(const std::string& code) override;
  // The PUK (or the old code) and the new PIN.
  int SetNewPin(const std::string& oldCode, const std::string& newPin) override;
  int GetPhonebookMemSelect();
  // Fragment `fragment` of the message as an SMS-SUBMIT block; DAL_ERR_BAD_COMMAND (nothing
  // sent) for a fragment the message does not have.
  int SendSms(const CSmsMessage& message, int fragment) override;
  int SetSmsStorageType(int32_t storage);
  int SetSmsNotifyStatus(bool broadcastOn) override;
  // Clears the broadcast selection, then, when enabled, selects the message identifiers
  // (digits, "," and "-" only: anything else is dropped); the result of the last send.
  int SetCbmSelectedTypes(const std::string& messageIds, bool enable) override;
  int SetSmsConfig(int32_t a, int32_t b) override;
  int ModSmsMsgStatus(int32_t index) override;
  int GetVoiceMailStatus(int32_t mode) override;
  int SetGprsAttach(bool attach) override;
  // State 1 on, 4 off; switching on with GPRS attach on connect sends SetSmsConfig(3, 1) first.
  int SetOpState(int32_t state) override;
  int GetOpState() override;
  // Serial number, software revision and model; results ignored; returns 0.
  int GetFwVersion() override;
  // IMSI, the UCS2 character set once it is confirmed, provider name and ICCID; then the
  // driver version goes to the document. Returns 1.
  int RequestSimInfo() override;
  int OpenPassthrough(const std::string& imagePath, int32_t flashType, const std::string& passthroughName,
                      const std::string& legacyName) override;
  int ClosePassthrough() override;
  int FirmwareDownload() override;
  // Whether every character of the text has a GSM default-alphabet code.
  static bool IsGsmText(const std::string& text);

  // Results of the link's own request lists; true when done with the result.
  bool OnRequestResult(int32_t cmdId, int32_t rspId, int32_t status);
  // Queues the NOP set (three attempts in all); returns 0.
  int SynchronizeDal() override;
  // Queues the PIN-status query (with the attempts left first, once they are known to be
  // answered); returns 0.
  int QueuePinStatus() override;
  // Turns the PIN status answer into a document event, then refreshes the views.
  void PostPinStatusEvent();

  // Error answers, command completions and the automatic connect, as the dispatch hands
  // them on.
  void HandleError(const DalRspEvtRecord* record, int32_t rspId);
  void OnCommandComplete(int32_t cmdId);
  // What every completion then does for the connection: a connect waiting for the set-up
  // command goes on.
  void OnCommandDone(int32_t cmdId);
  void CheckAutoConnect() override;

  // ---- the connection glue: the stored connections, the connect with its prompt and the
  // dial held back for the card's set-up and GPRS attach, and the dial-up layer's status.
  // The names of the stored GPRS or CSD connections (at most 100); the dial-up layer's result.
  int GetGprsConnectionNames(std::vector<std::string>* names) override;
  int GetCsdConnectionNames(std::vector<std::string>* names) override;
  // Stores the flagged default connections, GPRS then CSD; the result of the CSD one.
  int InstallDefaultConnections() override;
  bool DeleteConnection(const std::string& name);
  bool CreateConnection(const std::string& name, bool gprs);
  bool GetConnection(const std::string& name, DunConnectionProfile* profile) override;
  bool SetConnection(const std::string& name, const DunConnectionProfile* profile) override;
  bool Disconnect() override;
  // The entry names of the default GPRS or CSD list (at most 300); their number.
  int ListDefaultConnections(std::vector<std::string>* names, bool csd);
  // The default-list entries of a name into the link's scratch profiles.
  bool GetDefaultGprsConnection(const std::string& name);
  bool GetDefaultCsdConnections(const std::string& name);
  const DunConnectionProfile& DefaultGprsProfile() const { return defaultGprsProfile_; }
  const DunConnectionProfile* DefaultCsdProfiles() const { return defaultCsdProfiles_; }
  int DefaultCsdCount() const { return defaultCsdCount_; }

  // Connects a stored connection: asks for the user name and password first when the
  // profile does not save its password and `prompt` allows it, then prepares the card and
  // dials once the set-up command has completed and (with GPRS attach on connect) the card
  // is registered for GPRS. 0 dial started or held; 10 prompt cancelled; 1 the dial
  // failed at once; any other dial-up layer code. A password typed at the prompt is held in
  // memory only, for every dial of that connection, until one is typed for another.
  int Connect(const std::string& name, bool prompt) override;
  // Connection status 0, then the dial of the current connection; true when it started.
  bool DialCurrent();
  bool IsAutoConnectPending() const override { return waitingForSetup_ || waitingForAttach_; }
  // The name of the connection being dialled or dialled last.
  const std::string& ConnectionName() const { return connectionName_; }
  // A dial-up status code to the document's connection handling, on this thread.
  void ReportConnectionStatus(int status) override;
  // Asks the dial-up layer whether a connection is up and posts 4 (connected) or 5.
  void PostConnectionState() override;
  // The connection dialled last, as the store recorded it (empty when none).
  std::string GetRecentConnectionName() override;
  // "Error <code>: <text>" for the dial-up layer's last error (or "Error <code>" without a
  // text).
  std::string GetErrorText() override;
  // The running connection's bytes each way and its duration in milliseconds; 0 on
  // success, else the dial-up layer's code (nothing is changed).
  int GetConnectionStatistics(uint32_t* bytesSent, uint32_t* bytesReceived, uint32_t* durationMs) override;

  bool IsOpened() const { return opened_; }
  bool IsDunInitialised() const override { return dunInitialised_; }
  int NopRetries() const { return nopRetries_; }
  CDalData& NopItem() { return nopItem_; }

 private:
  CDalRequestList NopList();
  // Sends one record with the class word and the argument block (copied, size bounded by
  // the argument area), then wipes the copy.
  int Send(int32_t classWord, int32_t cmdId, const void* args, size_t size);
  template <class T>
  int Send(int32_t classWord, int32_t cmdId, const T& args) {
    return Send(classWord, cmdId, &args, sizeof args);
  }

  CModemLinkDoc* doc_;
  bool opened_ = false;
  bool dunInitialised_ = false;
  int32_t setupCommand_ = kDunNoSetupCommand;
  bool waitingForSetup_ = false;
  bool waitingForAttach_ = false;
  // The SMS send in flight has had its reference (+CMGS) or its error.
  bool smsSendAnswered_ = false;
  std::string connectionName_;
  CDalData nopItem_;
  int nopRetries_ = 0;
  ResponseHook responseHook_ = nullptr;
  ResponseHook stkHook_ = nullptr;

  // ---- the connection glue
  // The password typed at the last answered Connect prompt and the connection it was typed
  // for: memory only, wiped when replaced and with the link.
  std::string typedFor_;
  CSecretText typedPassword_;
  DunConnectionProfile defaultGprsProfile_{};
  DunConnectionProfile defaultCsdProfiles_[10]{};
  int defaultCsdCount_ = 0;
};

// The DAL send that the link's commands go through: dalSendCmd, unless a test stands in
// for it. Graphical thread only.
using ModemLinkSendProc = int (*)(const DalCmdRecord* record);
// Replaces it (null restores dalSendCmd); returns the one it replaces.
ModemLinkSendProc SetModemLinkSend(ModemLinkSendProc proc);

// The result sink of the link's own lists: the context is the link.
class CModemLinkSink final : public CDalResultSink {
 public:
  bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  static CModemLinkSink& Instance();
};

// The first present modem whose friendly name contains a section name of modems.ini (from
// index 1 on: entry 0, the Default section, never matches), in device order, then section
// order: its friendly name goes to *friendlyName and the section name is returned. None:
// both empty.
std::string findModem(const std::vector<std::string>& sections, std::string* friendlyName);

// The DAL's notification procedure: posts WM_DAL_NOTIFY to the main window (dropped while
// there is none; the records wait for the next notification). Does nothing else.
void dalNotifyCallback(DalRspEvtRecord* record);
// The dial-up layer's status callback: posts WM_DUN_NOTIFY with the status while a link
// with a document exists.
void dunStatusCallback(int status);
