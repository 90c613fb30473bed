// Recording stand-ins for the objects the document owns, made by one maker that logs every
// creation, call and destruction into one shared line log (so a test reads the order). The
// link records the commands it is given and never answers, as a card that is slow to reply.
#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc_items.h"
#include "document/gui_doc_parts.h"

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

  std::vector<int32_t> sent;
  ResponseHook hook = nullptr;
  std::function<void()> onDestroy;  // runs first in the destructor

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

 private:
  PartLog& log_;
  std::string name_;
};

// A phone book; the SIM one can hold a write list with the discard notice, as the SIM
// book's background writes do (its item is made on the heap and goes with the list).
class FakePhoneBook final : public CGuiDocSimPhoneBook {
 public:
  FakePhoneBook(PartLog& log, std::string name) : log_(log), name_(std::move(name)), sink_(this, &FakePhoneBook::OnWriteComplete) {}
  ~FakePhoneBook() override { log_.push_back("~phonebook " + name_); }
  bool Save(const std::string& path) override {
    log_.push_back("Save " + name_ + (path.empty() ? "" : " " + path));
    return true;
  }
  std::string FindNameByNumber(const std::string& number) const override {
    for (const auto& [name, n] : entries)
      if (n == number) return name;
    return {};
  }
  // The longest equal ending from 6 characters up, short of the whole shorter number.
  std::string MatchNumber(const std::string& number, int* length) const override {
    std::string best;
    size_t bestLength = 0;
    for (const auto& [name, n] : entries) {
      const size_t m = std::min(n.size(), number.size());
      for (size_t k = 6; k < m && n.compare(n.size() - k, k, number, number.size() - k, k) == 0; ++k) {
        if (k > bestLength) {
          best = name;
          bestLength = k;
        }
      }
    }
    *length = static_cast<int>(bestLength);
    return best;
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

  void SetCapacity(int used, int total) override {
    log_.push_back(name_ + ".SetCapacity " + std::to_string(used) + " " + std::to_string(total));
  }
  void RemoveAllLoaded() override {
    log_.push_back(name_ + ".RemoveAllLoaded");
    entries.clear();
  }
  void AppendLoaded(const DalPhbkEntry& record, const std::string& name) override {
    log_.push_back(name_ + ".AppendLoaded " + std::to_string(record.index) + " " + std::to_string(record.type) + " " +
                   record.number + " " + name);
    entries.emplace_back(name, record.number);
  }

  std::vector<std::pair<std::string, std::string>> entries;  // (name, number)

 private:
  PartLog& log_;
  std::string name_;
  CDalMemberSink<FakePhoneBook> sink_;
};

class FakeNamedPart final : public CGuiDocOperatorCache, public CGuiDocUsageRecord, public CGuiDocWireless,
                            public CGuiDocNetworkNames {
 public:
  FakeNamedPart(PartLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~FakeNamedPart() override { log_.push_back("~" + name_); }
  void Save() override { log_.push_back("Save " + name_); }
  void Load() override { log_.push_back("Load " + name_); }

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
  std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc&) override { return Named("wireless"); }
  CGuiDocStk& SimToolkit() override { return stk; }
  std::unique_ptr<CGuiDocOperatorCache> MakeOperatorCache(CGuiDoc&) override { return Named("operator cache"); }
  std::unique_ptr<CGuiDocNetworkNames> MakeNetworkNames() override { return Named("network names"); }
  std::unique_ptr<CGuiDocUsageRecord> MakeUsageRecord(const std::string& name) override {
    return Named("usage " + name);
  }
  std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc&) override { return Mailbox("SIM inbox"); }
  std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int kind) override {
    mailboxKinds[path] = kind;
    return Mailbox(path);
  }
  std::unique_ptr<CGuiDocSimPhoneBook> MakeSimPhoneBook(CGuiDoc&) override { return Book("SIM book"); }
  std::unique_ptr<CGuiDocPhoneBook> MakePhoneBookFile(const std::string& path) override { return Book(path); }

  PartLog log;
  FakeStk stk{log};
  FakeDocLink* link = nullptr;
  std::map<std::string, FakeMailbox*> mailboxes;  // by path ("SIM inbox" for the inbox)
  std::map<std::string, FakePhoneBook*> books;    // by path ("SIM book" for the SIM's)
  std::map<std::string, int> mailboxKinds;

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
  std::unique_ptr<FakePhoneBook> Book(const std::string& name) {
    log.push_back("make phonebook " + name);
    auto p = std::make_unique<FakePhoneBook>(log, name);
    books[name] = p.get();
    return p;
  }
};

}  // namespace doctest
