/*
 * Builds the parts a document owns, each call returning a new object whose ownership passes to the
 * caller. Parts that act on the document receive it by reference, while the file-backed ones need
 * only a path. The configuration and preferences are handed on as references and stay with the
 * application.
 */
#include "document/gui_doc_maker.h"

#include "document/gui_doc.h"
#include "document/sms_folder_mailbox.h"
#include "document/gui_doc_modem_link.h"
#include "document/gui_doc_sim_inbox.h"
#include "document/gui_doc_wireless.h"
#include "document/phone_book_sim_doc.h"
#include "document/sms_file_folder.h"

std::unique_ptr<CGuiDocLink> CGuiDocPartsMaker::MakeModemLink(CGuiDoc& doc) {
  return std::make_unique<CGuiDocModemLink>(doc, config_, options_);
}

std::unique_ptr<CGuiDocWireless> CGuiDocPartsMaker::MakeWireless(CGuiDoc& doc) {
  CGuiDocWirelessWindows windows;
  // Both callbacks hold the document by reference, so it must outlive the wireless part.
  windows.setTimer = [&doc](uint32_t id, uint32_t intervalMs) { doc.Ui().SetTimer(id, intervalMs); };
  windows.showWirelessState = [&doc] {
    // The status view may not exist; the refresh is then dropped.
    if (CStatusViewUi* view = doc.Ui().StatusView()) view->ShowWirelessState();
  };
  return std::make_unique<CGuiDocWirelessPart>(config_, std::move(windows));
}

std::unique_ptr<CGuiDocMailbox> CGuiDocPartsMaker::MakeSimInbox(CGuiDoc& doc) { return MakeDocSimInbox(doc); }

std::unique_ptr<CGuiDocMailbox> CGuiDocPartsMaker::MakeMailboxFile(const std::string& path, int folderKind) {
  return std::make_unique<CSmsFolderMailbox>(std::make_unique<CSmsFileFolder>(path, folderKind));
}

std::unique_ptr<CPhoneBookSim> CGuiDocPartsMaker::MakeSimPhoneBook(CGuiDoc& doc) { return MakeDocSimPhoneBook(doc); }

std::unique_ptr<CPhoneBookFile> CGuiDocPartsMaker::MakePhoneBookFile(const std::string& path) {
  return std::make_unique<CPhoneBookFile>(path);
}
