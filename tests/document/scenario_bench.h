// A document on the simulated card driven as a working session drives it: the PIN typed
// to READY, then what the frame and the views ask for once the card is ready (the SIM's
// message list and phone book), the periodic steps, messages made as the composer makes
// them, and the shutdown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dal/dal_codec.h"
#include "document/dal_data_mgr.h"
#include "document/phone_book_sim.h"
#include "document/sms_outgoing.h"
#include "tests/document/card_doc_fixture.h"

namespace doctest {

inline constexpr const char* kScenarioPin = "9468";  // found nowhere else in the card's answers
inline constexpr const char* kOwnNumber = "+4917012345";  // the simulated card's loop number

class ScenarioBench : public CardDocBench {
 protected:
  void SetUp() override {
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    CardState([](sim::CardState& s) {
      s.sim.pinEnabled = true;
      s.sim.pinVerified = false;
      s.sim.pin = kScenarioPin;
      return 0;
    });
    card_->SetRegistration(1, 1);
    ui_.passwords.push_back(PasswordOk(kScenarioPin));
    MakeDocument();
  }

  // To READY, then what the frame asks for when the card is ready (and the Messages view
  // when it shows the SIM inbox).
  bool StartToReady() {
    if (!gdoc_->BeginInitialize(false)) return false;
    return Ready();
  }
  bool Ready() {
    if (!RunUntil([&] { return gdoc_->IsTerminated() || gdoc_->GetState() == GUIDOC_READY; }) ||
        gdoc_->GetState() != GUIDOC_READY)
      return false;
    gdoc_->RequestSimSlotStatus();
    gdoc_->RequestPhonebookMem();
    gdoc_->RequestSmsConfig();
    gdoc_->RetrieveMessageData();
    return true;
  }
  // Until the data manager has nothing left to do (or `extra` holds as well).
  bool Settle(const std::function<bool()>& extra = [] { return true; }) {
    return RunUntil([&] { return !CDalDataMgr::IsBusy() && extra(); }, 30000);
  }
  // The frame's status refresh and SMS timer (and the phone-book view's read), run until the SIM's messages and phone book
  // have been read.
  bool ReadSim() {
    auto read = [&] {
      return gdoc_->GetSimMessageListState() == SMS_REQ_DONE && gdoc_->GetPhonebookEntriesState() == SMS_REQ_DONE &&
             !CDalDataMgr::IsBusy();
    };
    for (int i = 0; i < 40 && !read(); ++i) {
      gdoc_->UpdateStatusFromCard();
      gdoc_->ProcessSendMessageTimer();
      gdoc_->RequestPhonebookEntries();  // as the phone-book view asks once the size is known
      RunUntil(read, 500);
    }
    if (!read())
      ADD_FAILURE() << "list " << gdoc_->GetSimMessageListState() << " book " << gdoc_->GetPhonebookEntriesState()
                    << " mem " << gdoc_->GetPhonebookMemState() << " busy " << CDalDataMgr::IsBusy();
    return read();
  }
  std::unique_ptr<CSmsMessage> Outgoing(const std::string& to, const std::string& text) {
    DalSmsParts parts{};
    EXPECT_EQ(dalSplitSmsText(text.c_str(), &parts), DAL_OK);
    auto message = std::make_unique<CSmsMessage>(BuildOutgoingSmsMessage(to, parts, false, "", options_));
    dalFreeSmsParts(&parts);
    return message;
  }
  // The message of the inbox whose text is `text` (null when none).
  const CSmsMessage* InboxMessage(const std::string& text) {
    CSmsFolder* inbox = gdoc_->SimInboxFolder();
    if (!inbox) return nullptr;
    for (int i = 0; i < inbox->GetCount(); ++i)
      if (inbox->GetAt(i)->GetBodyText(false) == text) return inbox->GetAt(i);
    return nullptr;
  }
  int SimEntries(const std::string& name) {
    CPhoneBookSim* book = gdoc_->SimPhoneBook();
    int found = 0;
    for (int i = 0; book && i < book->GetCount(); ++i)
      if (book->GetAt(i)->GetName() == name) ++found;
    return found;
  }
  bool ShutDown() {
    gdoc_->BeginShutdown();
    return RunUntil([&] { return gdoc_->IsTerminated(); });
  }
};

}  // namespace doctest
