// The document's SMS receiving on the simulated card: the SIM inbox read as a whole (parts,
// copies of a part and corrupt entries), announced messages read one by one, status reports
// from their own store, the full-store notice and the SMS configuration sequence. What the
// card is sent is what is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/sim_unsolicited.h"
#include "tests/document/sms_card_fixture.h"

using namespace smscard;

namespace {

// GSM 7-bit packing of septets that start `fill` bits into the user data.
std::string PackSeptets(const std::string& text, int fill) {
  std::vector<uint8_t> octets;
  int bit = fill;
  for (unsigned char c : text) {
    for (int b = 0; b < 7; ++b, ++bit) {
      if (static_cast<size_t>(bit / 8) >= octets.size()) octets.push_back(0);
      if (c & (1 << b)) octets[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1 << (bit % 8));
    }
  }
  std::string hex;
  char two[3];
  for (uint8_t o : octets) {
    std::snprintf(two, sizeof two, "%02X", o);
    hex += two;
  }
  return hex;
}

std::string Hex(int value) {
  char two[3];
  std::snprintf(two, sizeof two, "%02X", value & 0xFF);
  return two;
}

// An SMS-DELIVER PDU (service-centre part "00") from +4479111 of part `seq` of 2 of the
// message with reference 7, with the time stamp's minute given.
std::string PartPdu(int seq, const std::string& text, int minute) {
  const std::string stamp = "21012111" + std::to_string(minute / 10) + std::to_string(minute % 10) + "0000";
  std::string semi;
  for (size_t i = 0; i + 1 < stamp.size(); i += 2) semi += std::string{stamp[i + 1], stamp[i]};
  // The header (6 octets) and one fill bit take 7 septets of the user data.
  const std::string header = "050003" + Hex(7) + "02" + Hex(seq);
  return "00" "44" "06" "91" "449711" "00" "00" + semi + Hex(7 + static_cast<int>(text.size())) + header +
         PackSeptets(text, 1);
}

// A +CMGL row of a received unread message, then its PDU.
void AddRow(std::vector<std::string>& lines, int index, const std::string& pdu) {
  lines.push_back("+CMGL: " + std::to_string(index) + ",0,," + std::to_string(pdu.size() / 2 - 1));
  lines.push_back(pdu);
}

class GuiDocSmsReceiveOnCard : public GuiDocSmsOnCard {
 protected:
  // Reads the whole SIM inbox from the card.
  void ReadInbox() {
    gui_->RetrieveMessageData();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(gui_->GetSimMessageListState(), SMS_REQ_DONE);
  }
  // The command lines the card received since the last call.
  std::string Lines() {
    const std::string received = card_->Received("qorww_CTRL0");
    card_->ClearReceived();
    return received;
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  std::vector<int> FragmentIds(int message) {
    const CSmsMessage* m = gui_->SimInboxFolder()->GetAt(message);
    return m ? m->GetFragmentIds() : std::vector<int>{};
  }
};

TEST_F(GuiDocSmsReceiveOnCard, TheFullListKeepsTheOlderCopyOfAPartAndDeletesCorruptEntries) {
  std::vector<std::string> rows;
  AddRow(rows, 1, PartPdu(1, "Hello ", 30));
  AddRow(rows, 2, PartPdu(2, "world", 30));
  AddRow(rows, 3, PartPdu(1, "Hello ", 20));  // older than 1: replaces it
  AddRow(rows, 4, PartPdu(2, "world", 40));   // newer than 2: deleted
  AddRow(rows, 5, PartPdu(2, "world", 30));   // as old as 2: deleted
  rows.push_back("+CMGL: 6,99,,0");           // corrupt
  card_->InjectFault("+CMGL", sim::Fault::Lines(rows));
  ReadInbox();

  CSmsFolder& inbox = *gui_->SimInboxFolder();
  ASSERT_EQ(inbox.GetCount(), 1);
  std::vector<int> ids = FragmentIds(0);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{2, 3}));
  EXPECT_EQ(inbox.GetAt(0)->GetBodyText(false), "Hello world");
  const std::string sent = Lines();
  for (const char* gone : {"+CMGD=1", "+CMGD=4", "+CMGD=5", "+CMGD=6"}) EXPECT_TRUE(Has(sent, gone)) << gone;
  for (const char* kept : {"+CMGD=2", "+CMGD=3"}) EXPECT_FALSE(Has(sent, kept)) << kept;
  EXPECT_FALSE(inbox.HasFragmentId(6));
}

TEST_F(GuiDocSmsReceiveOnCard, AFailedFullListIsReadAgainByThePeriodicStep) {
  card_->InjectFault("+CMGL", sim::Fault::Cms(500));
  gui_->RetrieveMessageData();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(gui_->GetSimMessageListState(), SMS_REQ_NEEDED);
  Lines();
  gui_->ProcessSendMessageTimer();
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Has(Lines(), "+CMGL=4"));
  EXPECT_EQ(gui_->GetSimMessageListState(), SMS_REQ_DONE);
}

TEST_F(GuiDocSmsReceiveOnCard, AMessageFromTheNetworkArrivesOnceAndCountsUnread) {
  ReadInbox();
  CSmsFolder& inbox = *gui_->SimInboxFolder();
  const int before = inbox.GetCount();
  const int unreadBefore = inbox.CountUnread();
  ui_.calls.clear();
  const int index = sim::ReceiveMessage(*card_, "00" + sim::DeliverPdu("4479222", "Arrived"));
  ASSERT_GT(index, 0);
  ASSERT_TRUE(loop_->RunUntil([&] { return inbox.GetCount() == before + 1 && !CDalDataMgr::IsBusy(); }));
  EXPECT_TRUE(inbox.HasFragmentId(index));
  EXPECT_EQ(inbox.CountUnread(), unreadBefore + 1);
  EXPECT_TRUE(gui_->HasUnreadMessages());
  EXPECT_TRUE(ui_.Called("PlaySound Notify"));

  // The unread list of the periodic step finds it held already.
  gui_->RetrieveUnreadMessages();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(inbox.GetCount(), before + 1);

  // Shown: read. This card answered the configuration before the list with a plain
  // "ERROR", so it is sent no status updates.
  EXPECT_FALSE(gui_->IsMsgStatusUpdateSupported());
  Lines();
  gui_->MarkMessageRead(*inbox.GetAt(inbox.FindFragmentOwner(index, nullptr)));
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Has(Lines(), "*MMGSR"));
  EXPECT_EQ(inbox.CountUnread(), unreadBefore);
}

TEST_F(GuiDocSmsReceiveOnCard, FailedSingleReadsAreRetriedButNotAnEmptyEntry) {
  ReadInbox();
  CSmsFolder& inbox = *gui_->SimInboxFolder();
  const int before = inbox.GetCount();

  // An index that holds nothing: the card's CMS 321 is final.
  gui_->OnSmsIndication(17);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(gui_->SimReadsToRetry(), 0u);

  card_->InjectFault("+CMGR", sim::Fault::Cms(500));
  const int index = sim::ReceiveMessage(*card_, "00" + sim::DeliverPdu("4479222", "Later"));
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SimReadsToRetry() == 1u && !CDalDataMgr::IsBusy(); }));
  EXPECT_EQ(inbox.GetCount(), before);

  // The frame's 10-second timer repeats it.
  clock_.get().Advance(platform::Milliseconds(10000));
  gui_->ReadNextSimMessage();
  ASSERT_TRUE(loop_->RunUntil([&] { return inbox.GetCount() == before + 1 && !CDalDataMgr::IsBusy(); }));
  EXPECT_TRUE(inbox.HasFragmentId(index));
  EXPECT_EQ(gui_->SimReadsToRetry(), 0u);
}

TEST_F(GuiDocSmsReceiveOnCard, AStatusReportIsReadFromItsStoreAndTheStorageGoesBack) {
  ReadInbox();
  CSmsFolder& inbox = *gui_->SimInboxFolder();
  const int before = inbox.GetCount();
  Lines();
  sim::SendStatusReport(*card_, 1);
  ASSERT_TRUE(loop_->RunUntil([&] { return inbox.GetCount() == before + 1 && !CDalDataMgr::IsBusy(); }));
  const std::string sent = Lines();
  const size_t toReports = sent.find("+CPMS=\"SR\"");
  const size_t read = sent.find("+CMGR=1");
  const size_t back = sent.find("+CPMS=\"SM\"");
  ASSERT_NE(toReports, std::string::npos) << sent;
  ASSERT_NE(read, std::string::npos) << sent;
  ASSERT_NE(back, std::string::npos) << sent;
  EXPECT_LT(toReports, read);
  EXPECT_LT(read, back);

  const CSmsMessage& report = *inbox.GetAt(inbox.GetCount() - 1);
  EXPECT_TRUE(report.IsNoSim());
  EXPECT_GE(report.GetFragmentIds().at(0), CGuiDoc::kFirstNoSimId);
  EXPECT_NE(report.GetBodyText(false).find("Delivered"), std::string::npos) << report.GetBodyText(false);
  EXPECT_TRUE(gui_->HasUnreadMessages());

  // Removing it deletes nothing on the card.
  inbox.RemoveAt(inbox.GetCount() - 1);
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Has(Lines(), "+CMGD"));

  // A report that cannot be read: the storage still goes back to the SIM store, and no
  // other list ran in between.
  sim::SendStatusReport(*card_, 9);
  ASSERT_TRUE(loop_->RunUntil([&] { return Has(card_->Received("qorww_CTRL0"), "+CMGR=9") && !CDalDataMgr::IsBusy(); }));
  const std::string failed = Lines();
  const size_t failedRead = failed.find("+CMGR=9");
  const size_t restored = failed.find("+CPMS=\"SM\"", failedRead);
  ASSERT_NE(restored, std::string::npos) << failed;
  // The next command after the read is the switch back.
  EXPECT_EQ(failed.find("AT", failedRead), failed.rfind("AT", restored)) << failed;
  EXPECT_EQ(inbox.GetCount(), before);
}

TEST_F(GuiDocSmsReceiveOnCard, AStatusReportReadsAsItsKind) {
  ReadInbox();
  CSmsFolder& inbox = *gui_->SimInboxFolder();
  const struct {
    int kind;
    const char* text;
  } kinds[] = {{0, "Delivered"}, {3, "Incompatible Destination"}, {9, "Status Report Unavailable"}};
  for (const auto& k : kinds) {
    DalStatusReportRecord report{};
    std::snprintf(report.recipient, sizeof report.recipient, "+4479111");
    report.statusClass = k.kind;
    report.tpStatus = 65;
    gui_->OnSmsReceived(report);
    const CSmsMessage& m = *inbox.GetAt(inbox.GetCount() - 1);
    EXPECT_EQ(m.GetFragment(0)->Body, std::string("STATUS REPORT\n\nStatus: ") + k.text + "\n\nStatus Code: 65\n\n") << k.kind;
  }
}

TEST_F(GuiDocSmsReceiveOnCard, TheFullStoreBoxShowsOnceWhenTheStoreFillsAfterStartUp) {
  config_.DisplayMessageBoxOnSmsFull = true;
  const std::string box = "MessageBox 32941 " + std::to_string(MB_OK | MB_ICONEXCLAMATION);
  auto boxes = [&] { return std::count(ui_.calls.begin(), ui_.calls.end(), box); };
  EXPECT_FALSE(gui_->IsSmsMailboxFull());  // not known yet
  gui_->UpdateSimSlotStatusRetrieved(20, 20);
  EXPECT_TRUE(gui_->IsSmsMailboxFull());   // full at the first valid check: no box
  EXPECT_EQ(boxes(), 0);
  gui_->UpdateSimSlotStatusRetrieved(20, 19);
  EXPECT_FALSE(gui_->IsSmsMailboxFull());
  gui_->UpdateSimSlotStatusRetrieved(20, 20);
  EXPECT_TRUE(gui_->IsSmsMailboxFull());
  EXPECT_TRUE(gui_->IsSmsMailboxFull());
  EXPECT_EQ(boxes(), 1);
}

TEST_F(GuiDocSmsReceiveOnCard, APlainErrorInTheConfigurationStopsItButACmeErrorDoesNot) {
  card_->InjectFault("*MCNFG", sim::Fault::Cme(100));
  gui_->RequestSmsConfig();
  ASSERT_TRUE(loop_->RunUntil([&] { return Has(card_->Received("qorww_CTRL0"), "*MCNFG=1,1"); }));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(gui_->GetSmsConfigState(), SMS_REQ_OUTSTANDING);
  EXPECT_TRUE(gui_->IsSetSmsConfigSupported());
  EXPECT_TRUE(gui_->IsMsgStatusUpdateSupported());
  EXPECT_FALSE(Has(Lines(), "*MVMIND"));

  card_->InjectFault("*MVMIND", sim::Fault::Error());
  gui_->RequestSmsConfig();
  ASSERT_TRUE(loop_->RunUntil([&] { return gui_->GetSmsConfigState() == SMS_REQ_FAILED; }));
  EXPECT_FALSE(gui_->IsSetSmsConfigSupported());
  EXPECT_FALSE(gui_->IsMsgStatusUpdateSupported());
  // The full list then goes without the configuration.
  Lines();
  gui_->RetrieveMessageData();
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Has(Lines(), "*MCNFG"));
}

}  // namespace
