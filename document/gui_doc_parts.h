// The objects the document owns whose own modules stand apart from the document core: the
// modem link, the WLAN radio object, the SIM toolkit engine's attachment, the mailboxes,
// the phone books, the operator-name cache, the network names and the usage records. Each
// enters as the narrow part that the core calls (so far: saving, loading, the link's
// pumps), made by a CGuiDocMaker in the order the document asks for them. The modules that
// own the behaviour implement these parts; tests make recording ones.
#pragma once

#include <memory>
#include <string>

#include "document/dal_link.h"

class CGuiDoc;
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
};

// A mailbox: the SIM inbox (in memory) or one of the mailbox files.
class CGuiDocMailbox {
 public:
  virtual ~CGuiDocMailbox() = default;
  // True when the folder is on disk as it is in memory (the SIM inbox: always).
  virtual bool Save() = 0;
};

// A phone book: the SIM book or the file book.
class CGuiDocPhoneBook {
 public:
  virtual ~CGuiDocPhoneBook() = default;
  // An empty path writes the book to its own file.
  virtual bool Save(const std::string& path) = 0;
  // The name of the first entry whose number equals `number` exactly; empty when none.
  virtual std::string FindNameByNumber(const std::string& number) const = 0;
  // The name of the entry sharing the longest ending with `number` (at least 6 characters,
  // never the whole of the shorter number; the earlier entry on a tie), and that length in
  // `length`; empty and 0 when none.
  virtual std::string MatchNumber(const std::string& number, int* length) const = 0;
};

// The SIM phone book: besides the lookups, its size and the entries read from the card,
// which replace the book in memory without writing anything back.
class CGuiDocSimPhoneBook : public CGuiDocPhoneBook {
 public:
  virtual void SetCapacity(int used, int total) = 0;
  // Empties the book in memory only (nothing is written to the card).
  virtual void RemoveAllLoaded() = 0;
  // Appends an entry read from the card: SIM index, type and number from the record, the
  // name already decoded (UTF-8).
  virtual void AppendLoaded(const DalPhbkEntry& record, const std::string& name) = 0;
};

class CGuiDocOperatorCache {
 public:
  virtual ~CGuiDocOperatorCache() = default;
  virtual void Save() = 0;
};

// One usage record (GPRS or CSD) in the profile.
class CGuiDocUsageRecord {
 public:
  virtual ~CGuiDocUsageRecord() = default;
  virtual void Load() = 0;
  virtual void Save() = 0;
};

// Owned objects that the core only creates and destroys.
class CGuiDocWireless {
 public:
  virtual ~CGuiDocWireless() = default;
};
class CGuiDocNetworkNames {
 public:
  virtual ~CGuiDocNetworkNames() = default;
};

// The SIM toolkit engine's attachment: initialised with the document, hooked into the
// link, detached last.
class CGuiDocStk {
 public:
  virtual ~CGuiDocStk() = default;
  virtual void StkInit(CGuiDoc& doc) = 0;
  virtual void StkAttach(CGuiDocLink& link) = 0;
  virtual void StkShutdown() = 0;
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
  virtual std::unique_ptr<CGuiDocOperatorCache> MakeOperatorCache(CGuiDoc& doc) = 0;
  virtual std::unique_ptr<CGuiDocNetworkNames> MakeNetworkNames() = 0;
  // `name` is "GPRS" or "CSD".
  virtual std::unique_ptr<CGuiDocUsageRecord> MakeUsageRecord(const std::string& name) = 0;
  virtual std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) = 0;
  virtual std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int folderKind) = 0;
  virtual std::unique_ptr<CGuiDocSimPhoneBook> MakeSimPhoneBook(CGuiDoc& doc) = 0;
  virtual std::unique_ptr<CGuiDocPhoneBook> MakePhoneBookFile(const std::string& path) = 0;
};
