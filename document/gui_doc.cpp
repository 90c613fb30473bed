#include "document/gui_doc.h"

#include <cstring>

#include "common/modem_config.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"

std::atomic<CGuiDoc*> CGuiDoc::current_{nullptr};

CGuiDoc::CGuiDoc(CGuiDocUi& ui, CGuiDocMaker& maker, const CModemConfig& config, bool demo)
    : ui_(ui),
      maker_(maker),
      config_(config),
      demo_(demo),
      attachGprsOnConnect_(config.AttachGprsOnConnect),
      networkInfo_(this),
      lastStatus_(sizeof(DalStatusMacroRecord)),
      simListState_(demo ? SMS_REQ_DONE : SMS_REQ_NONE),
      phonebookMemState_(demo ? SMS_REQ_DONE : SMS_REQ_NONE),
      phonebookEntriesState_(demo ? SMS_REQ_DONE : SMS_REQ_NONE),
      statusSink_(this, &CGuiDoc::OnStatusData),
      phonebookSink_(this, &CGuiDoc::OnPhonebookReadDone),
      smsListSink_(this, &CGuiDoc::OnSmsListDone),
      charsetSink_(this, &CGuiDoc::OnCharacterSetDone),
      smsReadSink_(this, &CGuiDoc::OnSmsReadDone),
      slotStatusSink_(this, &CGuiDoc::OnSlotStatusDone),
      serviceCentreSink_(this, &CGuiDoc::OnServiceCentreDone) {
  // Link and radio: the data manager sends through the link from here on.
  link_ = maker_.MakeModemLink(*this);
  CDalDataMgr::Init(link_.get());
  wireless_ = maker_.MakeWireless(*this);
  stk_ = &maker_.SimToolkit();
  stk_->StkInit(*this);
  if (link_) stk_->StkAttach(*link_);

  // Network: every first comparison with the last status answer differs.
  std::memset(lastStatus_.Data(), 0xFF, lastStatus_.Size());

  // Messages and phone books.
  simInbox_ = maker_.MakeSimInbox(*this);
  saved_ = maker_.MakeMailboxFile(GetMailboxPath("Saved"), SMS_FOLDER_RECEIVED);
  sent_ = maker_.MakeMailboxFile(GetMailboxPath("Sent"), SMS_FOLDER_OUTGOING);
  unsent_ = maker_.MakeMailboxFile(GetMailboxPath("Unsent"), SMS_FOLDER_OUTGOING);
  simPhoneBook_ = maker_.MakeSimPhoneBook(*this);
  filePhoneBook_ = maker_.MakePhoneBookFile(GetPhonebookPath("Phonebook"));

  // Settings.
  for (int i = 0; i < kGuiDocItemCount; ++i) items_[i] = std::make_unique<CGuiDocItem>(kGuiDocItems[i]);
  for (int i = 0; i < kFacilityLockCount; ++i) facilityLocks_[i] = std::make_unique<CFacilityLock>(kFacilityLockOrder[i]);
  BuildLists();

  LoadUsage();
  current_.store(this);
}

void CGuiDoc::BuildLists() {
  statusList_.AddSet(&Item(GUIDOC_ITEM_STATUS_CHARSET));
  statusList_.AddGet(&Item(GUIDOC_ITEM_STATUS));
  statusList_.SetSink(&statusSink_, 0);

  phonebookReadList_.AddSet(&Item(GUIDOC_ITEM_PHBK_CHARSET));
  phonebookReadList_.AddGet(&Item(GUIDOC_ITEM_PHBK_ENTRIES));
  phonebookReadList_.SetSink(&phonebookSink_, 0);

  simMessageList_.AddGet(&Item(GUIDOC_ITEM_SIM_SMS_LIST));
  simMessageList_.SetSink(&smsListSink_, 0);

  charsetList_.AddSet(&Item(GUIDOC_ITEM_STARTUP_CHARSET));
  charsetList_.SetSink(&charsetSink_, 0);

  gsmRegList_.AddSet(&Item(GUIDOC_ITEM_GSM_REG_NOTIFY));
  gprsRegList_.AddSet(&Item(GUIDOC_ITEM_GPRS_REG_NOTIFY));
}

// Lists still queued are discarded before anything they name goes: the link first stops
// taking commands, then every list that asked for it hears of its discard (its sink frees
// what it built on the heap and returns), and only then do the link, the mailboxes, the
// phone books (whose own write sinks may still have been waiting) and the items go.
CGuiDoc::~CGuiDoc() {
  CGuiDoc* self = this;
  current_.compare_exchange_strong(self, nullptr);
  SaveUsage();
  // A firmware progress window still open ends with the document that owns it (it would
  // otherwise clear a slot that is gone).
  if (progress_) progress_->Finish();

  CDalDataMgr::LinkGone(link_.get());
  CDalDataMgr::EmptyCommandQueues();

  simInbox_.reset();
  saved_.reset();
  sent_.reset();
  unsent_.reset();
  simPhoneBook_.reset();
  filePhoneBook_.reset();
  link_.reset();  // shuts the dial-up layer and closes the DAL

  for (int i = kGuiDocItemCount; i-- > 0;) items_[i].reset();
  for (auto& lock : facilityLocks_) lock.reset();
  wireless_.reset();
  if (stk_) stk_->StkShutdown();
  stk_ = nullptr;
}


const COptions& CGuiDoc::Options() const {
  if (options_) return *options_;
  return maker_.Options();
}
