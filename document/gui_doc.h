// The program's one document: it owns the modem link, every cached item of card data with
// the fixed request lists that refresh them, the state machine's state and event queue, the
// mailboxes and phone books, the operator-name cache, the network names, the usage records
// and the WLAN radio object. It is a plain class: the UI's document template adapts it, and
// it reaches the windows only through its UI port (document/gui_doc_ui.h).
//
// Construction builds the members group by group and never talks to the card; the first
// card traffic follows the start of the state machine. The mailboxes and the operator-name
// cache are saved when the framework closes the document (SaveModified), the usage records
// in the destructor.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/dal_buffer.h"
#include "document/dal_request.h"
#include "document/dal_result_sink.h"
#include "document/facility_lock.h"
#include "document/gui_doc_items.h"
#include "document/gui_doc_parts.h"
#include "document/gui_doc_states.h"
#include "document/gui_doc_ui.h"
#include "document/network_info.h"
#include "document/network_names.h"
#include "document/operator_name_cache.h"

class CModemConfig;
class COptions;
class CSmsFolder;
class CSmsMessage;
class CEventLog;
struct DalStatusMacroRecord;
struct DunConnectionProfile;
struct DalCallFwdEntry;
struct DalCellBroadcastPage;
struct DalSmsRecord;
struct DalStatusReportRecord;

// Categories of the call-divert pane's rows: the service a forward applies to.
enum : int {
  FORWARD_CATEGORY_VOICE = 14,
  FORWARD_CATEGORY_FAX = 15,
  FORWARD_CATEGORY_DATA = 16,
};

// Request states of the SMS and phone-book steps.
enum : int32_t {
  SMS_REQ_NONE = 0,         // not requested yet
  SMS_REQ_OUTSTANDING = 1,  // request outstanding
  SMS_REQ_NEEDED = 2,       // the periodic step asks again
  SMS_REQ_DONE = 4,         // done, the data is valid
  SMS_REQ_FAILED = 5,       // failed for good
};

// The connection state before anything is known (an index past string list 32883).
inline constexpr int32_t kConnectionStateUnknown = 13;
// What the user's connect returns while a connection is already wanted.
inline constexpr int kConnectNotStarted = -1;
// The personalisation code that no PIN status has, so the first prompt always shows.
inline constexpr int32_t kNoPersonalCode = 16;
// Radio states as +CFUN gives them.
inline constexpr int32_t kRadioOn = 1;
inline constexpr int32_t kRadioOff = 4;

class CGuiDoc final : public CNetworkInfoOwner, public COperatorNameSource {
 public:
  // `config` and the parts' maker outlive the document; `demo` is the command-line flag.
  CGuiDoc(CGuiDocUi& ui, CGuiDocMaker& maker, const CModemConfig& config, bool demo);
  ~CGuiDoc() override;
  CGuiDoc(const CGuiDoc&) = delete;
  CGuiDoc& operator=(const CGuiDoc&) = delete;

  // The document of the running program, for code that has none at hand (null while there
  // is none). Cleared by the destructor, and by the frame's final close.
  static CGuiDoc* Current() { return current_.load(); }
  static void ClearCurrent() { current_.store(nullptr); }

  // ---- the framework's document operations
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }
  bool OnNewDocument() { return true; }
  // Saves the mailboxes, the operator-name cache and the file phone book; traces a failure
  // to save the mailboxes and always returns true, so a close never stops on it.
  bool SaveModified();
  // In demo mode saves nothing and returns true. Otherwise saves every mailbox (all of them
  // even when one fails), then the operator-name cache, then the file phone book; returns
  // whether every mailbox was saved.
  bool DoFileSave();

  // The mailbox file `name` + ".mbx", and the phone-book file `name` + ".csv", in the
  // per-user data folder.
  std::string GetMailboxPath(const std::string& name) const;
  std::string GetPhonebookPath(const std::string& name) const;

  // ---- DAL callbacks and small operations
  // On WM_DAL_NOTIFY: the link dispatches every waiting DAL record.
  void PumpDalEvents();
  // On WM_DUN_NOTIFY: one dial-up status code to the connection handling, through the link.
  void OnDunStatus(int status);
  // Once per run: asks the card for the SIM's identity (SIM-information state 0 -> 1).
  void RequestSimInfo();
  // Queues the character-set list (UCS2); its completion confirms the character set.
  bool QueueSetCharacterSet();

  // ---- member sinks of the fixed lists and of the SMS lists (each returns at once on a
  // list discarded at shutdown)
  bool OnStatusData(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  bool OnPhonebookReadDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  bool OnSmsListDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  bool OnCharacterSetDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  bool OnSmsReadDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  bool OnSlotStatusDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);
  // The service centre's get that the outbox queued: once the number is known the outbox
  // goes on at once instead of at the next periodic step.
  bool OnServiceCentreDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);

  // ---- call-forward lookups on the answer of a call-forward get item
  // The first entry of the category's service class (voice 1, fax 4, data 2); null for
  // another category or when the answer holds none.
  static const DalCallFwdEntry* FindForwardEntry(const CDalData& item, int category);
  // An entry exists and its status is not 99.
  static bool IsForwardAvailable(const CDalData& item, int category);
  // The entry's status is 1.
  static bool IsForwardActive(const CDalData& item, int category);
  // When available, the entry's number ("+" put in front for type 145), else string 32789.
  static std::string GetForwardNumberText(const CDalData& item, int category);
  // After a call-forward set: the cached entry of the set's class takes status 99 when the
  // card refused the set as unsupported, else 1 for mode 1 and 0 otherwise, and the set's
  // number and type of number.
  static void ApplyForwardSet(const CDalData& setItem, CDalData& getItem);

  // ---- texts and notices
  // The kind of code a PIN status asks for ("SIM PIN code", its PUK form, ...); empty for
  // a status that asks for none.
  static std::string GetPinKindText(int32_t pinStatus);
  // The name that the phone books give the number (blanks removed): an exact match in the
  // SIM book, then in the file book; else the longer matching ending (the SIM book on a
  // tie); else empty.
  std::string FindContactName(const std::string& number) const;
  // A cell-broadcast page and a class 0 message, each in a modeless window of its own.
  void ShowCellBroadcast(const DalCellBroadcastPage& page);
  void ShowClass0Message(const DalSmsRecord& record);

  // ---- what the list sinks hand on
  // A status report read from the card.
  void OnSmsReceived(const DalStatusReportRecord& report);
  // The SIM message store's size and use: stored, slot status done; the messages view's
  // folder label follows while that view is active.
  void UpdateSimSlotStatusRetrieved(int32_t total, int32_t used);
  // The SIM phone book's size (each cut to 255): memory step done, and the entries step too
  // when there is nothing to read.
  void SetSimPhonebookCapacity(int32_t used, int32_t total);
  // The size request failed: the periodic step asks again.
  void ResetPhonebookMem();
  // The entries were read: entries step done, the views and an open Lookup dialog follow.
  void UpdatePhonebookEntriesRetrieved();
  int32_t GetSimSlotsTotal() const { return simSlotsTotal_; }
  int32_t GetSimSlotsUsed() const { return simSlotsUsed_; }
  void SetPhoneBookShown(int32_t book) { phoneBookShown_ = book; }
  // The book the phone-book commands work on: 0 the SIM book, 1 the saved book.
  int32_t GetPhoneBookShown() const { return phoneBookShown_; }
  // ---- the phone-book view's state, kept across its hiding: the kept flag, the book last
  // chosen (SetPhoneBookShown) and the entry list's two column widths
  bool IsPhoneBookViewStateKept() const { return phoneBookViewStateKept_; }
  void KeepPhoneBookViewState(int width0, int width1) {
    phoneBookViewStateKept_ = true;
    phoneBookColumnWidths_[0] = width0;
    phoneBookColumnWidths_[1] = width1;
  }
  int GetPhoneBookColumnWidth(int column) const { return column == 0 || column == 1 ? phoneBookColumnWidths_[column] : 0; }

  // The status display: the status view and, while it is active, every view.
  void RefreshStatus() override;

  // ---- usage records, indexed by connection type (0 GPRS, 1 CSD)
  // Names and loads GPRS, CSD and the WLAN object's record (constructor).
  void LoadUsage();
  // Adds a connection still up, then saves the three records (destructor).
  void SaveUsage();
  // The connection that was up (state 1) has ended: its final statistics go to the record
  // of the type remembered when it came up; a connection of no known type counts nowhere.
  void AddSessionToUsage();
  // A copy of the record, with the running connection added when it is of this type.
  bool GetUsage(int32_t type, CUsageRecord* out) const;
  // Resets the record; a running connection of this type then counts from now on.
  void ResetUsage(int32_t type);
  // Each second while a connection exists: refreshes the statistics and shows them.
  void UpdateUsage();
  // The type of the connection being brought up, remembered for its accounting.
  void SetConnectionType(int32_t type) { connectionType_ = type; }
  int32_t GetConnectionType() const { return connectionType_; }
  // The connection handling sets the state (string list 32883 index).
  void SetConnectionState(int32_t state) { connectionState_ = state; }
  uint32_t GetBytesSent() const { return bytesSent_; }
  uint32_t GetBytesReceived() const { return bytesReceived_; }
  uint32_t GetDurationMs() const { return durationMs_; }
  // The WLAN object's usage record (the usage summary shows and resets it); null while
  // the object keeps none.
  CUsageRecord* GetWirelessUsage() { return wireless_ ? wireless_->UsageRecord() : nullptr; }

  // ---- accessors
  int32_t GetState() const { return state_; }
  bool IsDemo() const { return demo_; }
  CGuiDocUi& Ui() { return ui_; }
  CGuiDocLink* Link() { return link_.get(); }
  // Item `n` (1 to 43) of the data table.
  CDalData& Item(int n) { return *items_[static_cast<size_t>(n - 1)]; }
  // Barring facility `n` (0 to 4, in the order of kFacilityLockOrder).
  CFacilityLock& FacilityLock(int n) { return *facilityLocks_[static_cast<size_t>(n)]; }
  CNetworkInfo& NetworkInfo() { return networkInfo_; }
  const CDalBuffer& LastStatus() const { return lastStatus_; }
  bool IsCharacterSetConfirmed() const { return charsetConfirmed_; }
  int32_t GetSimInfoState() const { return simInfoState_; }
  void SetSimInfoState(int32_t state) { simInfoState_ = state; }
  int32_t GetConnectionState() const { return connectionState_; }
  int32_t GetRadioState() const { return radioState_; }

  // ---- the network as the card reports it (empty while unknown)
  std::string GetImsi() const override { return imsi_; }
  void SetImsi(const std::string& imsi) { imsi_ = imsi; }
  // The network info's operator text, decoded from the card's alphabet, while valid.
  std::string GetOperatorName() const override;
  // The numeric operator of the network info while valid.
  std::string GetMccMnc() const override;
  // The status data's LAC while valid; when that is empty, the network info's.
  std::string GetLac() const override;
  COperatorNameCache& OperatorNameCache() { return operatorCache_; }
  // The network names table, rebuilt from the operator-list item's answer by its users.
  CNetworkNames& NetworkNames() { return networkNames_; }
  void BuildNetworkNames();

  // ---- network status and the status line
  // The status data's view of the network; each reads the last status answer while it is
  // valid, with the fallback given when it is not.
  // Signal bars 0 to 5 from the RSSI (0 while the signal is not measurable).
  int GetSignalBars() const;
  // Index into string list 32882: 0 GPRS, 1 GSM, 2 no service, 3 searching, 5 registration
  // denied, 6 no status data; always 0 with the preference GprsForceCoverage.
  int GetCoverageState() const;
  // The registration status of that coverage: GPRS for 0, GSM for 1 and 4, else 0.
  int32_t GetCoverageRegStatus() const;
  // +CREG and +CGREG statuses (4, unknown, without valid status data).
  int32_t GetGsmRegStatus() const;
  int32_t GetGprsRegStatus() const;
  // Home network or roaming: GSM from the status data, GPRS from the document's last
  // +CGREG status (status data or card event).
  bool IsGsmRegistered() const;
  bool IsGprsRegistered() const;
  // The card's data-connection state (0 without valid status data).
  int32_t GetCardConnectState() const;
  // The periodic refresh (every 5 s and after a radio switch; in READY only): retries the
  // dial-up layer's start, asks again for a connection state still unknown and for an
  // operator code or location area missing, repairs the registration reports, keeps the
  // card detached while no connection is wanted, and queues the status list unless one is
  // still outstanding.
  void UpdateStatusFromCard();
  // Hands the tray the radio, the signal bars, the coverage with its registration, the
  // connection state and name; then the WLAN radio object its part of the icon.
  void UpdateTrayIcon();
  // In READY: the status view's card status, every view while it is active, the tray icon.
  void OnConnectionChanged();
  // The radio command: switches the card's radio and refreshes the status at once.
  void SetRadio(bool on);
  // Queue the prepared registration-report lists (the GPRS one with its report mode).
  void SetGsmRegNotify();
  void SetGprsRegNotify(int32_t mode);
  // A non-empty text becomes the last message. Without `box` the status text is its first
  // line; with it the status text is emptied and the text shown in an exclamation box.
  void SetStatusMessage(const std::string& text, bool box);
  // Item `index` of a ";" string list (empty past its end), or a string, as the message.
  void SetStatusFromList(uint32_t listId, int index, bool box);
  void SetStatusFromResource(uint32_t stringId, bool box);
  const std::string& GetStatusText() const { return statusText_; }
  const std::string& GetLastMessage() const { return lastMessage_; }

  // ---- connections as the windows ask for them
  // While connected (1) the registry's recent connection name, else the document's.
  std::string GetConnectionName() const;
  // The link's forwarders; the dial-up layer's results.
  int GetGprsConnectionNames(std::vector<std::string>* names);
  int GetCsdConnectionNames(std::vector<std::string>* names);
  int InstallDefaultConnections();
  // The SIM's service-provider name, logged.
  void SetProviderName(const std::string& name);
  const std::string& GetProviderName() const { return providerName_; }

  // ---- the application's services that the document uses (each may be null: without
  // preferences set the parts' maker's are read, without an event log nothing is logged)
  void SetOptions(const COptions* options) { options_ = options; }
  // The preferences in force: those set, else the parts' maker's.
  const COptions& Options() const;
  void SetEventLog(CEventLog* log) { eventLog_ = log; }

  // ---- the settings panes
  // The WLAN radio object (null while the document keeps none).
  CGuiDocWireless* Wireless() { return wireless_.get(); }

  // The fixed request lists and the two further sinks.
  CDalRequestList& StatusList() { return statusList_; }
  CDalRequestList& PhonebookReadList() { return phonebookReadList_; }
  CDalRequestList& SimMessageList() { return simMessageList_; }
  CDalRequestList& CharacterSetList() { return charsetList_; }
  CDalRequestList& GsmRegNotifyList() { return gsmRegList_; }
  CDalRequestList& GprsRegNotifyList() { return gprsRegList_; }
  CDalResultSink& SmsListSink() { return smsListSink_; }
  CDalResultSink& SmsReadSink() { return smsReadSink_; }
  CDalResultSink& SlotStatusSink() { return slotStatusSink_; }
  CDalResultSink& PhonebookSink() { return phonebookSink_; }

  // The preferred-networks pane's write of SIM slot `slot` (1 and up): one set-only item a
  // slot, made on first use and kept for the document's life, so a queued apply list that
  // names it never outlives it and a later apply never moves it.
  CDalData& PreferredNetWrite(int32_t slot);

  // The open Lookup dialog registers itself here while it exists (null: none).
  void SetLookupDialog(CLookupDialogUi* dialog) { lookupDialog_ = dialog; }
  CLookupDialogUi* GetLookupDialog() const { return lookupDialog_; }

  // ---- what the SIM toolkit engine reads
  // The model's configuration the document was made with.
  const CModemConfig& Config() const { return config_; }

  // The phone books (null only while the document is made or goes).
  CPhoneBookSim* SimPhoneBook() { return simPhoneBook_.get(); }
  CPhoneBookFile* FilePhoneBook() { return filePhoneBook_.get(); }

  // SMS and phone-book step states.
  int32_t GetSimMessageListState() const { return simListState_; }
  int32_t GetSlotStatusState() const { return slotStatusState_; }
  int32_t GetPhonebookMemState() const { return phonebookMemState_; }
  int32_t GetPhonebookEntriesState() const { return phonebookEntriesState_; }

  // ---- SMS sending and the periodic SMS step
  // The frame's SMS timer, every 90 seconds: parked lists back to the queue, the SIM slot
  // count, the message list and the phone-book size when needed, the unread messages once
  // the list was read, then the outbox.
  void ProcessSendMessageTimer();
  // Queues a new outgoing message at the end of Unsent (which gives its fragments their
  // ids), saves Unsent and sends what is next. A null message is ignored.
  void SendMessage(std::unique_ptr<CSmsMessage> message);
  // Sends the next fragment of Unsent, one at a time: needs GSM registration and the
  // service centre; passes over messages in error (no attempts left), moving them to the
  // end.
  void ProcessOutBox();
  // Books the card's answer to the fragment in flight: sent (status 3), or unsent with the
  // error's status text; a message with every fragment sent moves to Sent. A failed try
  // costs one attempt; a barred or failed send leaves none. A result with no fragment in
  // flight, or for one no longer in Unsent, is ignored.
  void UpdateMessageSent(bool success, int32_t rspId, int32_t error);
  // The card's service-centre number; "+" in front for an international number (type 145).
  std::string GetServiceCenterNumber();
  // The folder the Messages view shows: 0 SIM inbox, 1 Saved, 2 Sent, 3 Unsent.
  void SetMessagesViewFolder(int32_t folder) { messagesViewFolder_ = folder; }
  int32_t GetMessagesViewFolder() const { return messagesViewFolder_; }
  // What the Messages view keeps across its re-creation: the folder and the widths of its
  // four columns, valid once `kept` is set (when the view was last hidden).
  struct MessagesViewState {
    bool kept = false;
    int32_t folder = 0;
    int32_t columnWidths[4] = {0, 0, 0, 0};
  };
  MessagesViewState& KeptMessagesViewState() { return messagesViewState_; }
  int32_t GetFragmentInFlight() const { return fragmentInFlight_; }
  // The folders behind the mailboxes (null when a mailbox keeps none).
  CSmsFolder* SimInboxFolder() { return simInbox_ ? simInbox_->Folder() : nullptr; }
  CSmsFolder* SentFolder() { return sent_ ? sent_->Folder() : nullptr; }
  CSmsFolder* UnsentFolder() { return unsent_ ? unsent_->Folder() : nullptr; }
  // The Saved mailbox, where the SMS Message window saves a delivered message; false when
  // its file could not be written (or there is no such mailbox).
  CSmsFolder* SavedFolder() { return saved_ ? saved_->Folder() : nullptr; }
  bool SaveSavedMailbox() { return saved_ && saved_->Save(); }
  // The requests of the periodic step: the SIM slot count, the whole SIM message list
  // (the SIM inbox is emptied in memory first), the unread messages (once the list was
  // read) and the SIM phone book's size.
  void RequestSimSlotStatus();
  void RetrieveMessageData();
  void RetrieveUnreadMessages();
  void RequestPhonebookMem();
  // ---- SMS receiving and the SIM's message store
  // A message announced under that SIM index is read (once the whole list was read).
  void ReadSimMessage(int32_t simIndex);
  // Reads again the oldest single read that failed.
  void ReadNextSimMessage();
  // A message read from the SIM: merged into the SIM inbox; "Notify" plays when it grew.
  void OnSimMessageRead(const DalSmsRecord& record);
  // Merges one record into the SIM inbox: a held index is left alone, a corrupt entry
  // (status 99) and the newer of two copies of a part are deleted on the SIM.
  void MergeSimMessage(const DalSmsRecord& record);
  // The whole SIM list was read: list state 4, the Messages view follows.
  void UpdateMessagesRetrieved();
  // Marks the message read, on the card too for a message stored on the SIM.
  void MarkMessageRead(CSmsMessage& message);
  // Deletes the message stored under that SIM index (a list of its own).
  void DeleteSimMessage(int32_t simIndex);
  // The slot usage; false and -1, -1 while the total is below 1.
  bool GetSimSlotStatus(int32_t* total, int32_t* used) const;
  // Whether the SIM's message store is full; the full-store box shows once each time the
  // store fills after start-up.
  bool IsSmsMailboxFull();
  bool HasUnreadMessages() const;
  // Reads the SIM phone book once its size is known.
  void RequestPhonebookEntries();
  int32_t GetSmsConfigState() const { return smsConfigState_; }
  bool IsSetSmsConfigSupported() const { return setSmsConfigSupported_; }
  bool IsMsgStatusUpdateSupported() const { return msgStatusUpdateSupported_; }
  size_t SimReadsToRetry() const { return readsToRetry_.size(); }
  // Ids of the SIM inbox's messages that have no SIM entry (status reports) start here,
  // above every index a SIM store can have.
  static constexpr int32_t kFirstNoSimId = 0x10000;
  // ---- the state machine: its queue of events and the card's start and firmware
  // (gui_doc_machine.cpp, gui_doc_startup.cpp, gui_doc_firmware.cpp)
  // Posts WM_GUIDOC_EVENT (word parameter = the event) to the application's main window;
  // dropped while there is none. The one entry that any thread and any callback may use.
  static void PostEvent(int32_t event);
  // Appends the event at the back of the queue.
  void QueueEvent(int32_t event);
  // Runs the queued events front first, one transition each, until the queue is empty:
  // events that a handler queues run in the same call, after it. A call made while the
  // queue is being run (from inside a handler) returns at once.
  void ProcessEvents();
  // One transition: traces the state and event names, then runs the table's handler for
  // the pair; a pair without one is traced and changes nothing.
  void RunStateMachine(int32_t event);
  // The state is one of the terminated states (17 to 23).
  bool IsTerminated() const;
  // The card's start. Unless `background` is set, opens the card: when it opens, the
  // recent connection name is remembered and BEGIN_INITIALIZE queued (true). Otherwise
  // the state becomes WAIT_CARD (false).
  bool BeginInitialize(bool background);
  void BeginShutdown();    // queues BEGIN_SHUTDOWN
  void SetDownloadMode();  // queues SET_DOWNLOAD_MODE
  void FlashNow();         // queues FW_FLASH_NOW
  // Power suspend: the DAL suspends, the connect request is dropped; true.
  bool Suspend();
  // Power resume: the PIN-status, PIN/PUK-remaining and status items count as never
  // asked, the status display is refreshed, the DAL resumes, RESUME is queued; true.
  bool Resume();
  // Whether to flash now: false while the preference SuppressFwPrompt is set. With
  // `force` a Yes/No box (string 1336), else the firmware-update dialog, whose "don't ask
  // again" box is stored in the preferences (and saved) after either button; a Yes is
  // confirmed with string 1335 (OK/Cancel), and only OK flashes.
  bool PromptFirmwareUpdate(bool force);
  // Opens the firmware progress window (30 steps, string 1333) over the disabled main
  // window, unless one is open.
  void ShowFirmwareProgress();
  size_t QueuedEventCount() const { return events_.size(); }
  bool IsSuspended() const { return suspended_; }
  bool IsResumed() const { return resumed_; }
  int32_t GetFlashVerdict() const { return flashVerdict_; }
  bool IsFlashRequested() const { return flashRequested_; }
  int32_t GetPassthroughCycles() const { return passthroughCycles_; }
  // The main frame's card-absent poll found the card (no "not responding" box then).
  void SetCardDetected(bool detected) { cardDetected_ = detected; }
  bool IsCardDetected() const { return cardDetected_; }
  const std::string& GetRecentConnectionName() const { return recentConnectionName_; }

  // ---- what the modem link hands to the document (through CGuiDocLinkPort)
  void SetAppName(const std::string& name) { appName_ = name; }
  const std::string& GetAppName() const { return appName_; }
  void SetRadioState(int32_t state) { radioState_ = state; }
  void SetSerialNumber(const std::string& text) { serialNumber_ = text; }
  void SetSoftwareRevision(const std::string& text) { softwareRevision_ = text; }
  void SetModel(const std::string& text) { model_ = text; }
  const std::string& GetSerialNumber() const { return serialNumber_; }
  const std::string& GetSoftwareRevision() const { return softwareRevision_; }
  const std::string& GetModel() const { return model_; }
  void SetSimSerialNumber(const std::string& iccid) { iccid_ = iccid; }
  const std::string& GetSimSerialNumber() const { return iccid_; }
  void SetProviderNamePresent(bool present) { providerNamePresent_ = present; }
  void SetDriverVersion(const std::string& text) { driverVersion_ = text; }
  void SetVoiceMailIndication(bool on) { voiceMail_ = on; }
  // The verdict of the passthrough open: 0 current, 1 update available, 2 identity unreadable.
  void SetFlashVerdict(int32_t verdict) { flashVerdict_ = verdict; }
  // The download's progress (position of range), shown at the next FW_DOWNLOAD_UPDATE.
  void SetProgress(int32_t position, int32_t range) {
    progressPos_ = position;
    progressRange_ = range;
  }
  bool AttachGprsOnConnect() const { return attachGprsOnConnect_; }
  // ---- what the status view reads
  bool GetVoiceMailIndication() const { return voiceMail_; }
  // The SIM's provider record asks for the registered network's name to be shown.
  bool IsProviderNamePresent() const { return providerNamePresent_; }
  bool IsDunInitialized() const { return link_ && link_->IsDunInitialised(); }
  // The event log set with SetEventLog (null: none).
  CEventLog* EventLog() const { return eventLog_; }
  // The SMS and connection steps that the link reports to (their own modules give them
  // their behaviour).
  void OnSmsIndication(int32_t simIndex);
  void ReadStatusReport(int32_t index);
  void SmsConfigFailed();
  void RequestSmsConfig();
  void SetPhonebookMem(int32_t used, int32_t total);
  void OnConnectionStatus(int32_t status);
  void SetGprsRegistration(int32_t status);

  // ---- connection management: the user's connect and disconnect, the start-up
  // auto-connect, the connection states that dial-up statuses give, and the reconnect
  // after a drop of a connection the program made (gui_doc_connect.cpp,
  // gui_doc_connection_status.cpp, gui_doc_reconnect.cpp)
  // The user's connect: only while no connection is wanted (otherwise kConnectNotStarted);
  // the link's result.
  int Connect(const std::string& name);
  // The start-up connect of a GPRS connection: dialled by the reconnect tick once there
  // is GPRS coverage.
  void AutoConnect(const std::string& name);
  // The user's disconnect: hangs up, or stops a reconnect that is waiting.
  void Disconnect();
  // The new connection state as the reconnect intent takes it (in READY).
  void OnConnectionStateChanged();
  // A connection the program made has dropped: a counted or forced reconnect, or none.
  void HandleAbnormalDisconnect();
  // The one-second tick: statistics, the reconnect step and its countdown text.
  void OnReconnectTimer();
  void Reconnect();
  // Asks the dial-up layer again when the card's and the document's pictures may differ.
  void CheckCardConnection();
  int32_t GetGprsRegistration() const { return gprsRegStatus_; }
  void ResetConnectionStatistics();
  int32_t GetReconnectIntent() const { return reconnectIntent_; }
  int32_t GetReconnectCountdown() const { return reconnectCountdown_; }
  int32_t GetReconnectAttempts() const { return reconnectAttempts_; }
  uint32_t GetApnFlags() const { return apnFlags_; }
  bool IsAutoConnecting() const { return autoConnect_; }
  // ---- the state machine's shutdown as the frame ends it (gui_doc_shutdown.cpp)
  // The frame's shutdown wait is over: a shutdown still under way stops where it is, as
  // TERMINATED_ERROR, so a late radio answer starts no further radio-off attempt.
  void EndShutdownWait();
  int32_t GetOpenRetries() const { return openRetries_; }

  // ---- what the About and Information dialogs read
  const std::string& GetDriverVersion() const { return driverVersion_; }

 private:
  static std::atomic<CGuiDoc*> current_;

  void BuildLists();
  // WM_UPDATE_ALL_VIEWS to the main window (dropped while there is none).
  void PostUpdateAllViews();
  // The record of a connection type; null for any other value.
  CUsageRecord* UsageOf(int32_t type);
  const CUsageRecord* UsageOf(int32_t type) const;
  // The phone-book view follows a change of the SIM book's size or entries.
  void RefreshPhoneBookView();
  // The SIM book read from an entries answer.
  void FillSimPhoneBook(const CDalData& entries);

  CGuiDocUi& ui_;
  CGuiDocMaker& maker_;
  const CModemConfig& config_;
  const bool demo_;
  bool modified_ = false;

  // ---- machine
  int32_t state_ = GUIDOC_CREATED;
  std::deque<int32_t> events_;
  int32_t openRetries_ = 0;
  bool cardDetected_ = false;
  bool restarting_ = false;  // a restart after the card poll found the card is under way
  int32_t passthroughCycles_ = 0;
  bool flashRequested_ = false;
  int32_t flashVerdict_ = 0;
  CProgressUi* progress_ = nullptr;  // the firmware progress window; cleared when it finishes
  int32_t progressPos_ = 0;
  int32_t progressRange_ = 0;
  int32_t lastPersonalCode_ = kNoPersonalCode;
  bool suspended_ = false;
  bool resumed_ = false;

  // ---- link and radio
  std::unique_ptr<CGuiDocLink> link_;
  std::unique_ptr<CGuiDocWireless> wireless_;
  CGuiDocStk* stk_ = nullptr;  // the engine's attachment, while attached
  int32_t radioState_ = kRadioOff;
  bool attachGprsOnConnect_;

  // ---- card identity
  std::string serialNumber_;
  std::string softwareRevision_;
  std::string model_;
  std::string imsi_;
  std::string iccid_;
  std::string driverVersion_;
  int32_t simInfoState_ = 0;  // 0 not asked, 1 asked, 4 IMSI received
  std::string providerName_;
  bool providerNamePresent_ = false;

  // ---- network
  int32_t gprsRegStatus_ = 0;
  CNetworkInfo networkInfo_;
  COperatorNameCache operatorCache_{*this};
  CNetworkNames networkNames_;
  CDalBuffer lastStatus_;  // the previous status answer; all bits set at first

  // ---- connection
  int32_t connectionState_ = kConnectionStateUnknown;
  int32_t previousConnectionState_ = kConnectionStateUnknown;
  bool connectRequested_ = false;
  int32_t reconnectIntent_ = 0;
  int32_t reconnectCountdown_ = 0;
  int32_t reconnectAttempts_ = 0;
  bool mayReconnect_ = false;
  uint32_t apnFlags_ = 0;
  bool autoConnect_ = false;
  std::string statusText_;
  std::string lastMessage_;
  uint32_t bytesSent_ = 0;
  uint32_t bytesReceived_ = 0;
  uint32_t durationMs_ = 0;
  int32_t connectionType_ = -1;  // of the connection up or coming up; -1 none known
  CUsageRecord gprsUsage_;
  CUsageRecord csdUsage_;
  std::string recentConnectionName_;

  // ---- messages and phone book
  std::unique_ptr<CGuiDocMailbox> simInbox_;
  std::unique_ptr<CGuiDocMailbox> saved_;
  std::unique_ptr<CGuiDocMailbox> sent_;
  std::unique_ptr<CGuiDocMailbox> unsent_;
  std::unique_ptr<CPhoneBookSim> simPhoneBook_;
  std::unique_ptr<CPhoneBookFile> filePhoneBook_;
  int32_t simListState_;
  int32_t slotStatusState_ = SMS_REQ_NONE;
  int32_t phonebookMemState_;
  int32_t phonebookEntriesState_;
  int32_t fragmentInFlight_ = -1;
  int32_t simSlotsTotal_ = -1;
  int32_t simSlotsUsed_ = -1;
  int32_t smsConfigState_ = 0;
  int32_t smsConfigStep_ = 0;
  bool setSmsConfigSupported_ = true;
  bool msgStatusUpdateSupported_ = true;
  bool newMessage_ = false;
  bool voiceMail_ = false;
  std::deque<int32_t> readsInProgress_;
  std::deque<int32_t> readsToRetry_;
  int32_t messagesViewFolder_ = 0;  // 0 SIM inbox, 1 Saved, 2 Sent, 3 Unsent
  MessagesViewState messagesViewState_;
  int32_t phoneBookShown_ = 0;      // 0 SIM book, 1 file book
  bool phoneBookViewStateKept_ = false;
  int phoneBookColumnWidths_[2] = {0, 0};
  CLookupDialogUi* lookupDialog_ = nullptr;

  // ---- settings
  std::unique_ptr<CGuiDocItem> items_[kGuiDocItemCount];
  std::unique_ptr<CFacilityLock> facilityLocks_[kFacilityLockCount];
  // The card took the UCS2 character set (status texts, SIM info and SIM phone-book writes
  // use UCS2 from then on).
  bool charsetConfirmed_ = false;
  std::map<int32_t, std::unique_ptr<CDalData>> preferredNetWrites_;  // by SIM slot
  CDalRequestList statusList_;
  CDalRequestList phonebookReadList_;
  CDalRequestList simMessageList_;
  CDalRequestList charsetList_;
  CDalRequestList gsmRegList_;
  CDalRequestList gprsRegList_;
  CDalMemberSink<CGuiDoc> statusSink_;
  CDalMemberSink<CGuiDoc> phonebookSink_;
  CDalMemberSink<CGuiDoc> smsListSink_;
  CDalMemberSink<CGuiDoc> charsetSink_;
  CDalMemberSink<CGuiDoc> smsReadSink_;
  CDalMemberSink<CGuiDoc> slotStatusSink_;
  CDalMemberSink<CGuiDoc> serviceCentreSink_;

  // ---- SMS sending
  // Sends the fragment at `fragment` of the message at the head of Unsent (the id in
  // flight is set); on a refused send every fragment reads "DAL Failure".
  void SendFragment(CSmsMessage& message, int fragment);
  // The Messages view is active and shows that folder.
  bool MessagesViewShows(int32_t folder);
  // ---- the state machine's table and handlers
  friend class CGuiDocLinkPort;
  using Handler = void (CGuiDoc::*)();
  // One row: the event in each state from `firstState` to `lastState` runs `handler`.
  struct Transition {
    int32_t event;
    int32_t firstState;
    int32_t lastState;
    Handler handler;
  };
  struct TransitionGroup {
    const Transition* rows;
    size_t count;
  };
  // The handler of each key state + GUIDOC_MAXSTATES x event (null: unhandled), built once
  // from the groups of rows.
  static const Handler* TransitionTable();
  static TransitionGroup StartupTransitions();
  static TransitionGroup FirmwareTransitions();
  // The link, or one without a card while the document has none.
  CGuiDocLink& CardLink();
  // Start-up.
  void OnBeginInitialize();
  void OnDebugStartup();
  void OnDalSynchronized();
  void OnDalSynchronizeFailed();
  void OnFirmwareVersion();
  void OnFirmwareVersionFailed();
  // Firmware and passthrough.
  void OpenPassthrough();
  void OnPassthroughOpened();
  void OnPassthroughOpenFailed();
  void OnDownloadProgress();
  void OnDownloadComplete();
  void OnDownloadFailed();
  void OnPassthroughClosed();
  void OnPassthroughCloseFailed();
  void OnFlashNow();
  void OnSetDownloadMode();
  // The progress window goes, with the main window enabled again (when one is open).
  void FinishFirmwareProgress();
  // A command of a step could not be sent: TERMINATED_ERROR.
  void FailStep(const char* what);

  bool processingEvents_ = false;
  std::string appName_;
  // ---- network status
  // The status answer while it is valid, else null.
  const DalStatusMacroRecord* ValidStatus() const;
  // What a status answer changed: the event-log rows, the network info's copy of the
  // operator part, and the operator-name cache.
  void LogStatusChanges(const DalStatusMacroRecord& now, const DalStatusMacroRecord& last);
  const COptions* options_ = nullptr;
  CEventLog* eventLog_ = nullptr;
  // ---- SMS receiving
  // Single reads and status-report reads (gui_doc_sms_receive.cpp, gui_doc_sms_report.cpp).
  bool OnSimReadDone(int32_t cmdId, int32_t status, const DalSmsRecord* record);
  bool OnSimListDone(int32_t status);
  bool OnUnreadListDone(int32_t status);
  // The full-store check: what the previous valid call saw.
  bool fullReported_ = false;
  bool fullSeenValid_ = false;
  bool lastFull_ = false;
  int32_t lastFullUsed_ = -1;
  int32_t lastFullTotal_ = -1;
  int32_t nextNoSimId_ = kFirstNoSimId;
  // The network status tests start the document in a state of their choosing.
  friend struct NetworkStatusTestPeer;
  // ---- connection management
  // The stored profile of a connection; false when it cannot be read.
  bool ReadProfile(const std::string& name, DunConnectionProfile* profile);
  // Event-log row 1 with the signal bars.
  void LogSignalBars();
  // The connection state may have changed: the usage of a finished connection, then the
  // intent's handling (or the event the shutdown waits for).
  void FinishConnectionStatus();
  // Whether the card carries a GPRS connection now (for the WLAN radio object).
  bool IsGprsConnectionUp() const;
  // ---- the state machine's second half: PIN entry, the radio, READY, the shutdown, card
  // and power events (gui_doc_pin.cpp, gui_doc_radio.cpp, gui_doc_shutdown.cpp,
  // gui_doc_card_events.cpp)
  static TransitionGroup PinTransitions();
  static TransitionGroup ReadyTransitions();
  static TransitionGroup ShutdownTransitions();
  static TransitionGroup CardEventTransitions();
  // PIN status and prompts.
  void OnPinReady();
  void OnSimPinWanted();
  void OnPhonePinWanted();
  void OnPukWanted();
  void OnPersonalCodeWanted();
  void OnSimBusy();
  void OnBadPuk();
  void OnNoSim();
  // The PIN status code the card reported last (-1 while unknown).
  int32_t PinStatusCode();
  // The SIM PIN prompt, also after the device-locked question.
  void PromptSimPin();
  // The typed code to the card and the PIN status asked again; GETPINSTATUS, or
  // TERMINATED_ERROR when a command cannot be sent, or TERMINATED_NORMAL on Cancel.
  void SendPin(CPasswordAnswer& answer);
  // The radio and READY.
  void OnOpState();
  void OnOpStateChanged();
  void OnPinReadyWhileReady();
  void OnNoSimWhileReady();
  void OnSimUnregistered();
  void OnSimReady();
  // Shutdown.
  void OnBeginShutdown();
  void OnBeginShutdownDisconnecting();
  void OnBeginShutdownTerminated();
  void OnDunStatusWhileDisconnecting();
  void OnRadioOffAnswer();
  void OnShutdownSynchronized();
  void OnShutdownSynchronizeFailed();
  // RadioAutoOff: radio off and its state asked (SHUTDOWN_RADIO_OFF); else the last sync.
  void RadioOffStep();
  // Card and power events.
  void OnCardEjected();
  void OnResume();
  void OnCardArrived();
  void OnPnpRetry();
  void OnReOpenApp();
  // The card opened: CREATED, BEGIN_INITIALIZE queued, the frame's card-present handling,
  // the recent connection name read again.
  void CardOpened();
};
