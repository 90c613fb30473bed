// Recording stand-ins for the objects the document owns, made by one maker that logs every
// creation, call and destruction into one shared line log (so a test reads the order). The
// link records the commands it is given and never answers, as a card that is slow to reply.
#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/options.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc_items.h"
#include "document/gui_doc_parts.h"
#include "document/sms_folder.h"
#include "document/sms_message.h"
#include "dun/connection_profile.h"

namespace doctest {

using PartLog = std::vector<std::string>;

class FakeDocLink final : public CGuiDocLink {
 public:
  explicit FakeDocLink(PartLog& log) : log_(log) {}
  ~FakeDocLink() override {
    if (onDestroy) onDestroy();
    log_.push_back("~link");
  }
  int SendCommand(int32_t cmdId, const void*, uint32_t) override {
    sent.push_back(cmdId);
    return 0;
  }
  void SetResponseHook(ResponseHook h) override { hook = h; }
  void PumpEvents() override { log_.push_back("link.PumpEvents"); }
  void ReportConnectionStatus(int status) override {
    log_.push_back("link.ReportConnectionStatus " + std::to_string(status));
  }
  int RequestSimInfo() override {
    log_.push_back("link.RequestSimInfo");
    return 1;
  }
  int GetConnectionStatistics(uint32_t* bytesSent, uint32_t* bytesReceived, uint32_t* durationMs) override {
    if (statsResult != 0) return statsResult;
    *bytesSent = stats[0];
    *bytesReceived = stats[1];
    *durationMs = stats[2];
    return 0;
  }

  // ---- network status and connection lists: recorded in the log, answered from below
  bool IsDunInitialised() const override { return dunInitialised; }
  void InitDun() override {
    log_.push_back("link.InitDun");
    dunInitialised = initDunSucceeds;
  }
  std::string GetRecentConnectionName() override { return recentConnectionName; }
  int SetOpState(int32_t state) override {
    log_.push_back("link.SetOpState " + std::to_string(state));
    return 0;
  }
  int SetGprsAttach(bool attach) override {
    log_.push_back(std::string("link.SetGprsAttach ") + (attach ? "1" : "0"));
    return 0;
  }
  int GetGprsConnectionNames(std::vector<std::string>* names) override {
    *names = gprsNames;
    return 0;
  }
  int GetCsdConnectionNames(std::vector<std::string>* names) override {
    *names = csdNames;
    return 0;
  }
  int InstallDefaultConnections() override {
    log_.push_back("link.InstallDefaultConnections");
    return 0;
  }
  void PostConnectionState() override { log_.push_back("link.PostConnectionState"); }
  bool dunInitialised = true;
  bool initDunSucceeds = true;
  std::string recentConnectionName;
  std::vector<std::string> gprsNames, csdNames;

  std::vector<int32_t> sent;
  uint32_t stats[3] = {};  // bytes sent, bytes received, duration in ms
  int statsResult = 0;
  ResponseHook hook = nullptr;
  std::function<void()> onDestroy;  // runs first in the destructor

  // ---- SMS sending: each fragment sent as (message id, fragment index), answered with
  // `smsResult`; each SMS configuration as its two words.
  int SendSms(const CSmsMessage& message, int fragment) override {
    smsSent.push_back({message.GetId(), fragment});
    return smsResult;
  }
  int SetSmsConfig(int32_t a, int32_t b) override {
    smsConfigs.push_back({a, b});
    return 0;
  }
  std::vector<std::pair<int, int>> smsSent;
  std::vector<std::pair<int32_t, int32_t>> smsConfigs;
  int smsResult = 0;
  // ---- the card's start and firmware: each call is logged ("link.<name>"); the results
  // are the test's
  bool Open() override {
    log_.push_back("link.Open");
    return openResult;
  }
  int SynchronizeDal() override { return Logged("link.SynchronizeDal", 0); }
  int GetFwVersion() override { return Logged("link.GetFwVersion", 0); }
  int QueuePinStatus() override { return Logged("link.QueuePinStatus", 0); }
  int OpenPassthrough(const std::string& image, int32_t flashType, const std::string& passthrough,
                      const std::string& legacy) override {
    return Logged("link.OpenPassthrough " + image + " " + std::to_string(flashType) + " " + passthrough + " " + legacy,
                  openPassthroughResult);
  }
  int ClosePassthrough() override { return Logged("link.ClosePassthrough", closePassthroughResult); }
  int FirmwareDownload() override { return Logged("link.FirmwareDownload", firmwareDownloadResult); }
  int SetDownloadMode() override { return Logged("link.SetDownloadMode", downloadModeResult); }
  bool openResult = true;
  int openPassthroughResult = 0, closePassthroughResult = 0, firmwareDownloadResult = 0, downloadModeResult = 0;
  int Logged(const std::string& line, int result) {
    log_.push_back(line);
    return result;
  }
  // ---- connection management: connects, hang-ups and stored profiles are logged
  // ("link.Connect <name> <prompt>", "link.Disconnect", "link.SetConnection <name>
  // <use secondary APN>"); profiles are read from and stored into `profiles`.
  int Connect(const std::string& name, bool prompt) override {
    return Logged("link.Connect " + name + " " + (prompt ? "1" : "0"), connectResult);
  }
  bool Disconnect() override { return Logged("link.Disconnect", 0) == 0; }
  bool GetConnection(const std::string& name, DunConnectionProfile* profile) override {
    auto it = profiles.find(name);
    if (it == profiles.end()) return false;
    *profile = it->second;
    return true;
  }
  bool SetConnection(const std::string& name, const DunConnectionProfile* profile) override {
    log_.push_back("link.SetConnection " + name + " " + std::to_string(profile->gprs.useSecondaryApn));
    profiles[name] = *profile;
    return true;
  }
  std::string GetErrorText() override { return errorText; }
  bool IsAutoConnectPending() const override { return autoConnectPending; }
  void CheckAutoConnect() override { log_.push_back("link.CheckAutoConnect"); }
  std::map<std::string, DunConnectionProfile> profiles;
  int connectResult = 0;
  std::string errorText;
  bool autoConnectPending = false;
  // ---- PIN entry, the radio query and the shutdown's commands: logged with their codes
  // (the fake's log is the test's own, never a trace); the results are the test's
  int EnterPin(const std::string& code) override { return Logged("link.EnterPin " + code, enterPinResult); }
  int SetNewPin(const std::string& oldCode, const std::string& newPin) override {
    return Logged("link.SetNewPin " + oldCode + " " + newPin, 0);
  }
  int GetOpState() override { return Logged("link.GetOpState", getOpStateResult); }
  int ResetCard() override { return Logged("link.ResetCard", resetCardResult); }
  int enterPinResult = 0, getOpStateResult = 0, resetCardResult = 0;

 private:
  PartLog& log_;
};

class FakeMailbox final : public CGuiDocMailbox {
 public:
  FakeMailbox(PartLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~FakeMailbox() override { log_.push_back("~mailbox " + name_); }
  bool Save() override {
    log_.push_back("Save " + name_);
    return saveResult;
  }
  bool saveResult = true;

  // The messages behind the mailbox, in memory.
  CSmsFolder* Folder() override { return &folder; }
  CSmsFolder folder{kSmsFolderOutgoing};

 private:
  PartLog& log_;
  std::string name_;
};

// What the phone-book stand-ins share: their name in the log and, for the SIM one, a
// write list with the discard notice, as the SIM book's background writes hold (its item
// is made on the heap and goes with the list).
class FakeBookLog {
 public:
  FakeBookLog(PartLog& log, std::string name) : log_(log), name_(std::move(name)), sink_(this, &FakeBookLog::OnWriteComplete) {}
  virtual ~FakeBookLog() { log_.push_back("~phonebook " + name_); }
  bool LogSave(const std::string& path) {
    log_.push_back("Save " + name_ + (path.empty() ? "" : " " + path));
    return true;
  }
  void QueueWrite() {
    CDalRequestList list;
    auto* item = new CDalSetOnlyData(DAL_CMD_SET_PHBK_ENTRY);
    list.AddSet(item);
    list.SetSink(&sink_, reinterpret_cast<DalContext>(item));
    list.discardNotice = true;
    CDalDataMgr::Queue(list);
  }
  bool OnWriteComplete(int32_t, int32_t, DalContext context, int32_t status) {
    log_.push_back(name_ + ".OnWriteComplete " + std::to_string(status));
    delete reinterpret_cast<CDalData*>(context);
    return true;
  }

 private:
  PartLog& log_;
  std::string name_;
  CDalMemberSink<FakeBookLog> sink_;
};

// A SIM book whose card never took UCS2 and whose progress steps go nowhere.
class NoSimOwner final : public CPhoneBookSimOwner {
 public:
  bool IsCharacterSetConfirmed() const override { return false; }
  void StepProgress() override {}
};

class FakeSimPhoneBook final : public CPhoneBookSim, public FakeBookLog {
 public:
  FakeSimPhoneBook(PartLog& log, std::string name) : CPhoneBookSim(owner_), FakeBookLog(log, std::move(name)) {}
  bool Save(const std::string& path) override { return LogSave(path); }
  // Replaces the book in memory with (name, number) entries; nothing is written anywhere.
  void Fill(const std::vector<std::pair<std::string, std::string>>& entries) {
    ClearEntries();
    for (const auto& [name, number] : entries) Put(name, number);
  }
  void Put(const std::string& name, const std::string& number) {
    CPhoneBook::Append(new CPhoneBookEntry(name, number));
  }

 private:
  static inline NoSimOwner owner_;
};

class FakeFilePhoneBook final : public CPhoneBookFile, public FakeBookLog {
 public:
  FakeFilePhoneBook(PartLog& log, std::string name) : FakeBookLog(log, std::move(name)) {}
  bool Save(const std::string& path) override { return LogSave(path); }
  // Replaces the book in memory with (name, number) entries; nothing is written anywhere.
  void Fill(const std::vector<std::pair<std::string, std::string>>& entries) {
    ClearEntries();
    for (const auto& [name, number] : entries) Put(name, number);
  }
  void Put(const std::string& name, const std::string& number) {
    CPhoneBook::Append(new CPhoneBookEntry(name, number));
  }
};

class FakeNamedPart final : public CGuiDocWireless {
 public:
  FakeNamedPart(PartLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~FakeNamedPart() override { log_.push_back("~" + name_); }
  CUsageRecord* UsageRecord() override { return usage ? &*usage : nullptr; }
  void UpdateTrayIcon() override { log_.push_back(name_ + ".UpdateTrayIcon"); }
  void SetGprsActive(bool active) override { log_.push_back(name_ + ".SetGprsActive " + (active ? "1" : "0")); }
  // The WLAN record, when the test gives the wireless object one.
  std::optional<CUsageRecord> usage;

 private:
  PartLog& log_;
  std::string name_;
};

class FakeStk final : public CGuiDocStk {
 public:
  explicit FakeStk(PartLog& log) : log_(log) {}
  void StkInit(CGuiDoc&) override { log_.push_back("StkInit"); }
  void StkAttach(CGuiDocLink&) override { log_.push_back("StkAttach"); }
  void StkShutdown() override { log_.push_back("StkShutdown"); }
  void StkEndSession() override { log_.push_back("StkEndSession"); }

 private:
  PartLog& log_;
};

// Makes the parts and keeps a pointer to each (valid while the document owns it).
class FakeGuiDocMaker final : public CGuiDocMaker {
 public:
  std::unique_ptr<CGuiDocLink> MakeModemLink(CGuiDoc&) override {
    log.push_back("make link");
    auto p = std::make_unique<FakeDocLink>(log);
    link = p.get();
    return p;
  }
  std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc&) override {
    auto p = Named("wireless");
    if (wirelessUsage) p->usage.emplace();
    wireless = p.get();
    return p;
  }
  CGuiDocStk& SimToolkit() override { return stk; }
  std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc&) override { return Mailbox("SIM inbox"); }
  std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int kind) override {
    mailboxKinds[path] = kind;
    return Mailbox(path);
  }
  std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc&) override { return Book<FakeSimPhoneBook>("SIM book"); }
  std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) override {
    return Book<FakeFilePhoneBook>(path);
  }

  PartLog log;
  FakeStk stk{log};
  FakeDocLink* link = nullptr;
  FakeNamedPart* wireless = nullptr;
  bool wirelessUsage = false;  // the wireless object keeps a usage record
  std::map<std::string, FakeMailbox*> mailboxes;  // by path ("SIM inbox" for the inbox)
  std::map<std::string, FakeBookLog*> books;    // by path ("SIM book" for the SIM's)
  std::map<std::string, int> mailboxKinds;

  // The preferences the document reads and saves.
  COptions& Options() override { return options; }
  COptions options;

 private:
  std::unique_ptr<FakeNamedPart> Named(const std::string& name) {
    log.push_back("make " + name);
    return std::make_unique<FakeNamedPart>(log, name);
  }
  std::unique_ptr<FakeMailbox> Mailbox(const std::string& name) {
    log.push_back("make mailbox " + name);
    auto p = std::make_unique<FakeMailbox>(log, name);
    mailboxes[name] = p.get();
    return p;
  }
  template <class T>
  std::unique_ptr<T> Book(const std::string& name) {
    log.push_back("make phonebook " + name);
    auto p = std::make_unique<T>(log, name);
    books[name] = p.get();
    return p;
  }
};

}  // namespace doctest
