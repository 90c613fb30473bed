// The objects the document owns whose own modules stand apart from the document core: the
// modem link, the WLAN radio object, the SIM toolkit engine's attachment, the mailboxes
// and the phone books. Each
// enters as the narrow part that the core calls (so far: saving, loading, the link's
// pumps), made by a CGuiDocMaker in the order the document asks for them. The modules that
// own the behaviour implement these parts; tests make recording ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dal/dal_ids.h"
#include "document/dal_link.h"
#include "document/phone_book_file.h"
#include "document/phone_book_sim.h"
#include "document/usage_record.h"

class CGuiDoc;
struct DunConnectionProfile;
class CSmsFolder;
class CSmsMessage;
class COptions;
struct DalPhbkEntry;

// The modem link as the document core uses it: the data manager's link, plus the pumps of
// DAL records and dial-up status and the SIM-information request.
class CGuiDocLink : public CDalLink {
 public:
  // Takes every DAL record waiting and dispatches it (graphical thread).
  virtual void PumpEvents() = 0;
  // Hands one dial-up status code to the document's connection handling.
  virtual void ReportConnectionStatus(int status) = 0;
  // Asks the card for IMSI, provider name and ICCID.
  virtual int RequestSimInfo() = 0;
  // The running connection's bytes each way and its duration in milliseconds from the
  // dial-up layer; 0 on success, else the dial-up layer's code (nothing is changed).
  virtual int GetConnectionStatistics(uint32_t* bytesSent, uint32_t* bytesReceived, uint32_t* durationMs) {
    (void)bytesSent, (void)bytesReceived, (void)durationMs;
    return 1;
  }
  // Installs the hook that sees the SIM toolkit events (18 to 29) before the response hook
  // (null removes it); a link that carries no toolkit events ignores it.
  virtual void SetStkHook(ResponseHook hook) { (void)hook; }

  // ---- SMS sending
  // Sends fragment `fragment` of the message (DAL_CMD_SEND_SMS_MSG); the DAL's result, 0
  // when queued. A link that cannot send answers "not open".
  virtual int SendSms(const CSmsMessage& message, int fragment) {
    (void)message, (void)fragment;
    return DAL_ERR_NOT_OPEN;
  }
  // The SMS configuration the card gets before a full message list (DAL_CMD_SET_SMS_CONFIG).
  virtual int SetSmsConfig(int32_t a, int32_t b) {
    (void)a, (void)b;
    return DAL_ERR_NOT_OPEN;
  }

  // ---- cell-broadcast reception, as the preferences switch it: the SMS notification
  // setting and the broadcast selection. A link that cannot send answers "not open".
  virtual int SetSmsNotifyStatus(bool broadcastOn) {
    (void)broadcastOn;
    return DAL_ERR_NOT_OPEN;
  }
  virtual int SetCbmSelectedTypes(const std::string& messageIds, bool enable) {
    (void)messageIds, (void)enable;
    return DAL_ERR_NOT_OPEN;
  }

  // ---- the card's start that the state machine drives. The defaults are a link without a
  // card: nothing opens, and every command that needs the DAL reports it not open (7).
  // Finds and opens the card; true when the DAL opened.
  virtual bool Open() { return false; }
  // Queues the NOP synchronisation; always 0.
  virtual int SynchronizeDal() { return 0; }
  // Asks for serial number, software revision and model; always 0.
  virtual int GetFwVersion() { return 0; }
  // Queues the PIN-status query; always 0.
  virtual int QueuePinStatus() { return 0; }
  // The firmware commands; the DAL's result (0 = sent).
  virtual int OpenPassthrough(const std::string& imagePath, int32_t flashType, const std::string& passthroughName,
                              const std::string& legacyName) {
    (void)imagePath, (void)flashType, (void)passthroughName, (void)legacyName;
    return 7;
  }
  virtual int ClosePassthrough() { return 7; }
  virtual int FirmwareDownload() { return 7; }
  virtual int SetDownloadMode() { return 7; }
  // The connection dialled last, as the dial-up layer's store names it (empty: none).
  virtual std::string GetRecentConnectionName() { return {}; }

  // ---- network status and the connection lists (the defaults are a link without a card
  // or a dial-up layer: nothing is sent, results report failure, lists are empty)
  virtual bool IsDunInitialised() const { return true; }
  // Starts the dial-up layer again after it failed to start.
  virtual void InitDun() {}
  // Radio on (1) or off (4); the DAL's result.
  virtual int SetOpState(int32_t state) {
    (void)state;
    return 1;
  }
  virtual int SetGprsAttach(bool attach) {
    (void)attach;
    return 1;
  }
  // The stored connection names of a kind; the dial-up layer's result.
  virtual int GetGprsConnectionNames(std::vector<std::string>* names) {
    names->clear();
    return 1;
  }
  virtual int GetCsdConnectionNames(std::vector<std::string>* names) {
    names->clear();
    return 1;
  }
  virtual int InstallDefaultConnections() { return 0; }
  // Asks the dial-up layer for the connection's state again; its answer comes back as a
  // connection status.
  virtual void PostConnectionState() {}

  // ---- connection management: the connects, the hang-up and the stored profiles they
  // read (the defaults are a link without a dial-up layer: nothing dials or reads)
  // Connects a stored connection, `prompt` allowing the Connect dialog: 0 dial started or
  // held, 10 prompt cancelled, else a failure.
  virtual int Connect(const std::string& name, bool prompt) {
    (void)name, (void)prompt;
    return 1;
  }
  // Hangs up the connection; true when the dial-up layer took it.
  virtual bool Disconnect() { return false; }
  // The stored profile of a connection, and its replacement; true when done.
  virtual bool GetConnection(const std::string& name, DunConnectionProfile* profile) {
    (void)name, (void)profile;
    return false;
  }
  virtual bool SetConnection(const std::string& name, const DunConnectionProfile* profile) {
    (void)name, (void)profile;
    return false;
  }
  // The dial-up layer's last error as the status line shows it.
  virtual std::string GetErrorText() { return {}; }
  // A connect waits for the card's set-up or GPRS attach; the wait goes on or ends.
  virtual bool IsAutoConnectPending() const { return false; }
  virtual void CheckAutoConnect() {}
  // ---- SMS receiving and configuration
  // Marks the message at that SIM index read on the card (DAL_CMD_MOD_SMS_MSG_STATUS).
  virtual int ModSmsMsgStatus(int32_t index) {
    (void)index;
    return DAL_ERR_NOT_OPEN;
  }
  // Asks the card for its voice-mail status (DAL_CMD_GET_VOICE_MAIL_STATUS).
  virtual int GetVoiceMailStatus(int32_t mode) {
    (void)mode;
    return DAL_ERR_NOT_OPEN;
  }
  // ---- PIN entry, the radio query and the shutdown's commands that the state machine
  // drives (the defaults are a link without a card: nothing is sent, 7 "not open")
  // The typed code goes to the card; the link wipes its copy after the send.
  virtual int EnterPin(const std::string& code) {
    (void)code;
    return 7;
  }
  // The PUK (or the old code) and the new PIN.
  virtual int SetNewPin(const std::string& oldCode, const std::string& newPin) {
    (void)oldCode, (void)newPin;
    return 7;
  }
  // Asks for the radio state (+CFUN); the answer comes back as OP_STATE.
  virtual int GetOpState() { return 7; }
  virtual int ResetCard() { return 7; }
};

// A mailbox: the SIM inbox (in memory) or one of the mailbox files.
class CGuiDocMailbox {
 public:
  virtual ~CGuiDocMailbox() = default;
  // True when the folder is on disk as it is in memory (the SIM inbox: always).
  virtual bool Save() = 0;
  // The folder of messages behind the mailbox; null for one that keeps none.
  virtual CSmsFolder* Folder() { return nullptr; }
};

// The phone books: the SIM book and the file book (an empty path saves the file book to
// its own file).
using CGuiDocPhoneBook = CPhoneBook;

class CWirelessDoc;

// The WLAN radio object: the document names, loads and saves its usage record ("WLAN").
class CGuiDocWireless {
 public:
  virtual ~CGuiDocWireless() = default;
  // Null while the object keeps none.
  virtual CUsageRecord* UsageRecord() { return nullptr; }
  // After the document handed the tray its card state: the WLAN part of the tray icon.
  virtual void UpdateTrayIcon() {}
  // True exactly while a GPRS connection of the card is up.
  virtual void SetGprsActive(bool active) { (void)active; }
  // The settings' 802.11 pane: starts the adapter's configuration.
  virtual void LaunchConfigApplet() {}
  // The radio control of the adapter (the status view's WLAN panel reads it); null while
  // the object keeps none.
  virtual CWirelessDoc* RadioControl() { return nullptr; }
  // The frame's 802.11 radio command: whether the adapter's radio is on, and switching it.
  virtual bool IsWlanRadioOn() { return false; }
  virtual void SetWlanRadio(bool on) { (void)on; }
};

// The SIM toolkit engine's attachment: initialised with the document, hooked into the
// link, detached last.
class CGuiDocStk {
 public:
  virtual ~CGuiDocStk() = default;
  virtual void StkInit(CGuiDoc& doc) = 0;
  virtual void StkAttach(CGuiDocLink& link) = 0;
  virtual void StkShutdown() = 0;
  // Ends an open SIM dialogue at shutdown (an engine without one ignores it).
  virtual void StkEndSession() {}
};

// Folder kinds of the mailboxes: received messages, outgoing messages.
enum : int {
  SMS_FOLDER_RECEIVED = 0,
  SMS_FOLDER_OUTGOING = 1,
};

// Builds the owned objects; each call makes a new one. None talks to the card.
class CGuiDocMaker {
 public:
  virtual ~CGuiDocMaker() = default;
  virtual std::unique_ptr<CGuiDocLink> MakeModemLink(CGuiDoc& doc) = 0;
  virtual std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc& doc) = 0;
  // The engine's attachment (one engine for the program).
  virtual CGuiDocStk& SimToolkit() = 0;
  virtual std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) = 0;
  virtual std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int folderKind) = 0;
  virtual std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc& doc) = 0;
  // The file book, loaded from `path`.
  virtual std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) = 0;

  // The user's preferences, which the application owns and the document reads and saves
  // (the default: one set of built-in defaults for the process).
  virtual COptions& Options();
};
