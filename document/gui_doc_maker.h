// The maker of the program's document parts: the modem link on the card, the WLAN radio
// object, the SIM inbox and the mailbox files, and the two phone books. The SIM toolkit
// attachment is a detached one until the engine is given.
#pragma once

#include <memory>
#include <string>

#include "document/gui_doc_parts.h"
#include "document/gui_doc_stk_detached.h"

class CModemConfig;

class CGuiDocPartsMaker final : public CGuiDocMaker {
 public:
  // The application's configuration and preferences, which outlive the maker.
  CGuiDocPartsMaker(CModemConfig& config, COptions& options) : config_(config), options_(options) {}

  std::unique_ptr<CGuiDocLink> MakeModemLink(CGuiDoc& doc) override;
  std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc& doc) override;
  CGuiDocStk& SimToolkit() override { return *stk_; }
  std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) override;
  std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int folderKind) override;
  std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc& doc) override;
  std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) override;
  COptions& Options() override { return options_; }

  // The engine's attachment for the documents made from now on (it outlives them).
  void SetSimToolkit(CGuiDocStk& stk) { stk_ = &stk; }

 private:
  CModemConfig& config_;
  COptions& options_;
  CGuiDocStkDetached detached_;
  CGuiDocStk* stk_ = &detached_;
};
