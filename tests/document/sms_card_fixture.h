// The document's SMS logic on the simulated card: a real modem link through the DAL, the
// link's SMS results and events handed to the document as its dispatch does, the mailbox
// files on disk and the SIM inbox that deletes on the card.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/options.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_sim_inbox.h"
#include "document/modem_link.h"
#include "document/sms_file_folder.h"
#include "document/sms_folder_mailbox.h"
#include "document/sms_outgoing.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/dal/e2e_client.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"

namespace smscard {

using namespace linktest;

// The link's document: the SMS results and the service-centre lookups reach the document
// under test; the rest is recorded.
class ForwardingDoc final : public FakeDoc {
 public:
  void UpdateMessageSent(bool ok, int32_t rsp, int32_t error) override {
    if (target) target->UpdateMessageSent(ok, rsp, error);
  }
  std::string GetServiceCenterNumber() override { return target ? target->GetServiceCenterNumber() : std::string(); }
  void OnSmsIndication(int32_t index) override {
    if (target) target->OnSmsIndication(index);
  }
  void ReadStatusReport(int32_t index) override {
    if (target) target->ReadStatusReport(index);
  }
  void SmsConfigFailed() override {
    if (target) target->SmsConfigFailed();
  }
  void RequestSmsConfig() override {
    if (target) target->RequestSmsConfig();
  }
  CGuiDoc* target = nullptr;
};

// The document's link over the real modem link.
class CardDocLink final : public CGuiDocLink {
 public:
  explicit CardDocLink(CModemLink& link) : link_(link) {}
  int SendCommand(int32_t cmdId, const void* params, uint32_t size) override {
    return link_.SendCommand(cmdId, params, size);
  }
  void SetResponseHook(ResponseHook hook) override { link_.SetResponseHook(hook); }
  void PumpEvents() override { link_.PumpEvents(); }
  void ReportConnectionStatus(int) override {}
  int RequestSimInfo() override { return link_.RequestSimInfo(); }
  int SendSms(const CSmsMessage& message, int fragment) override { return link_.SendSms(message, fragment); }
  int SetSmsConfig(int32_t a, int32_t b) override { return link_.SetSmsConfig(a, b); }
  int ModSmsMsgStatus(int32_t index) override { return link_.ModSmsMsgStatus(index); }
  int GetVoiceMailStatus(int32_t mode) override { return link_.GetVoiceMailStatus(mode); }

 private:
  CModemLink& link_;
};

// The recording parts, but the link over the modem link and the mailboxes in real files.
class CardDocMaker final : public CGuiDocMaker {
 public:
  explicit CardDocMaker(CModemLink& link) : link_(link) {}
  std::unique_ptr<CGuiDocLink> MakeModemLink(CGuiDoc&) override { return std::make_unique<CardDocLink>(link_); }
  std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc& doc) override { return parts_.MakeWireless(doc); }
  CGuiDocStk& SimToolkit() override { return parts_.SimToolkit(); }
  std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) override { return MakeDocSimInbox(doc); }
  std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int kind) override {
    return std::make_unique<CSmsFolderMailbox>(std::make_unique<CSmsFileFolder>(path, kind));
  }
  std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc& doc) override { return parts_.MakeSimPhoneBook(doc); }
  std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) override {
    return parts_.MakePhoneBookFile(path);
  }

 private:
  CModemLink& link_;
  doctest::FakeGuiDocMaker parts_;
};

class GuiDocSmsOnCard : public LinkBench {
 protected:
  void SetUp() override {
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    auto forwarding = std::make_unique<ForwardingDoc>();
    forwarding_ = forwarding.get();
    doc_ = std::move(forwarding);
    doc_->config.Load("");
    link_ = std::make_unique<CModemLink>(doc_.get());
    ASSERT_TRUE(link_->Open());
    card_->SetRegistration(1, 1);

    config_.DataFolder = data_.Path().string();
    maker_ = std::make_unique<CardDocMaker>(*link_);
    gui_ = std::make_unique<CGuiDoc>(ui_, *maker_, config_, false);
    gui_->SetOptions(&options_);
    forwarding_->target = gui_.get();
    loop_ = std::make_unique<GuiLoop>(link_.get());

    // The status data: registered.
    CDalDataMgr::Queue(gui_->StatusList());
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(gui_->IsGsmRegistered());
    card_->ClearReceived();
  }
  void TearDown() override {
    loop_.reset();
    forwarding_->target = nullptr;
    gui_.reset();  // discards what is queued and lets go of the link
    link_.reset();  // closes the DAL while the card and the clock are still there
  }
  bool Idle() {
    return loop_->RunUntil([] { return !CDalDataMgr::IsBusy(); });
  }
  // An outgoing message of the text, split as the composer splits it.
  std::unique_ptr<CSmsMessage> Outgoing(const std::string& text) {
    DalSmsParts parts{};
    EXPECT_EQ(dalSplitSmsText(text.c_str(), &parts), DAL_OK);
    auto message = std::make_unique<CSmsMessage>(BuildOutgoingSmsMessage("+4479111", parts, false, "", options_));
    dalFreeSmsParts(&parts);
    return message;
  }
  // The send command lines the card received since the last call.
  int SendLines() {
    const std::string received = card_->Received("qorww_CTRL0");
    card_->ClearReceived();
    int lines = 0;
    for (size_t at = received.find("+CMGS="); at != std::string::npos; at = received.find("+CMGS=", at + 1)) ++lines;
    return lines;
  }
  // The mailbox file as it is on disk now.
  std::unique_ptr<CSmsFileFolder> OnDisk(const char* name) {
    return std::make_unique<CSmsFileFolder>(gui_->GetMailboxPath(name), kSmsFolderOutgoing);
  }

  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  testutil::TempFolder data_;
  CModemConfig config_;
  COptions options_;
  doctest::FakeGuiDocUi ui_;
  ForwardingDoc* forwarding_ = nullptr;
  std::unique_ptr<CardDocMaker> maker_;
  std::unique_ptr<CGuiDoc> gui_;
  std::unique_ptr<GuiLoop> loop_;
};

}  // namespace smscard
