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

#include "document/dal_link.h"
#include "document/phone_book_file.h"
#include "document/phone_book_sim.h"
#include "document/usage_record.h"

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
  // The running connection's bytes each way and its duration in milliseconds from the
  // dial-up layer; 0 on success, else the dial-up layer's code (nothing is changed).
  virtual int GetConnectionStatistics(uint32_t* bytesSent, uint32_t* bytesReceived, uint32_t* durationMs) {
    (void)bytesSent, (void)bytesReceived, (void)durationMs;
    return 1;
  }

  // ---- network status and the connection lists (the defaults are a link without a card
  // or a dial-up layer: nothing is sent, results report failure, lists are empty)
  virtual bool IsDunInitialised() { return true; }
  // Starts the dial-up layer again after it failed to start.
  virtual void InitDun() {}
  // The registry's recent connection name (empty when none is stored).
  virtual std::string GetRecentConnectionName() { return {}; }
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
};

// A mailbox: the SIM inbox (in memory) or one of the mailbox files.
class CGuiDocMailbox {
 public:
  virtual ~CGuiDocMailbox() = default;
  // True when the folder is on disk as it is in memory (the SIM inbox: always).
  virtual bool Save() = 0;
};

// The phone books: the SIM book and the file book (an empty path saves the file book to
// its own file).
using CGuiDocPhoneBook = CPhoneBook;

// The WLAN radio object: the document names, loads and saves its usage record ("WLAN").
class CGuiDocWireless {
 public:
  virtual ~CGuiDocWireless() = default;
  // Null while the object keeps none.
  virtual CUsageRecord* UsageRecord() { return nullptr; }
  // After the document handed the tray its card state: the WLAN part of the tray icon.
  virtual void UpdateTrayIcon() {}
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
  virtual std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) = 0;
  virtual std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int folderKind) = 0;
  virtual std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc& doc) = 0;
  // The file book, loaded from `path`.
  virtual std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) = 0;
};
