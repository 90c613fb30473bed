// The document core: its data table, construction and destruction order, persistence and
// small operations, over recording parts, the recording UI port and the data manager with a
// link that never answers unless the test delivers a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "common/modem_config.h"
#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "platform/trace.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/fake_link.h"

using namespace doctest;

namespace {

// A missing line gives log.size(), which compares as later than each line present. An order check
// through this helper therefore needs its own test that the line was logged at all.
size_t IndexOf(const PartLog& log, const std::string& line) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), line) - log.begin());
}

// The document is built over config_, ui_ and maker_, so doc_ is declared after them and goes
// first. Tests adjust config_ before calling Make, then drive the card side by hand through
// Deliver, Complete and CmeError.
class GuiDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The baseline is taken before any document exists, so TearDown compares against the count
    // this test started with and not against zero.
    live_ = dalLiveBlocks();
    config_.DataFolder = "/home/u/.local/share/Co/Product";
    config_.AttachGprsOnConnect = true;
  }
  void TearDown() override {
    // The document has to go before the count is read, because its destruction discards lists that
    // may still be waiting. A DAL block left behind by any test then fails that test here.
    doc_.reset();
    EXPECT_EQ(dalLiveBlocks(), live_);
  }
  CGuiDoc& Make(bool demo = false) {
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, demo);
    // The marker splits the log: what stands before it happened inside the constructor, what
    // follows came from later calls.
    maker_.log.push_back("-- built");
    return *doc_;
  }
  // Delivers a record through the data manager's hook, as the link's dispatch does.
  void Deliver(DalRspEvtRecord* record) {
    ASSERT_NE(maker_.link->hook, nullptr);
    // The hook returns true when it has taken the record over. On false the record still belongs
    // to the caller, so it is freed here exactly once.
    if (!maker_.link->hook(record)) dalFreeRspEvt(record);
  }
  // The first payload word names the command being answered; CmeError adds the error code as the
  // second word.
  void Complete(int32_t cmd) { Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, {cmd})); }
  void CmeError(int32_t cmd, int32_t code) {
    Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CME_ERROR, {cmd, code}));
  }

  size_t live_ = 0;
  CModemConfig config_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
};

}  // namespace

// The 43 items as data: commands, argument and answer sizes, flags and first words.
TEST(GuiDocItems, TableHoldsTheFortyThreeItems) {
  using Row = std::tuple<int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, uint32_t, int32_t>;
  // N and R fill the read or write half an item does not have, and W marks an item without a
  // preset first word. The columns follow the order in which the loop below copies the fields:
  // read command, its argument size, answer, answer size, write command, its argument size, flags,
  // first word.
  constexpr int32_t N = kDalNoCommand, R = kDalNoResponse, W = kNoParamWord;
  const Row charset{N, 0, R, 0, DAL_CMD_SET_CHARACTER_SET, 4, 0, W};
  // Differs from charset only in the last column: this one starts with UCS2 as its argument, the
  // other has no preset and must be given one before it is sent.
  const Row ucs2{N, 0, R, 0, DAL_CMD_SET_CHARACTER_SET, 4, 0, kCharsetUcs2};
  const Row msisdnWrite{N, 0, R, 0, DAL_CMD_SET_SIM_MSISDN_DATA, sizeof(DalMsisdnArgs), 0, W};
  const Row lock{DAL_CMD_GET_LOCK_STATUS, 4, DAL_RSP_LOCK_STATUS, 84, DAL_CMD_SET_LOCK_STATUS, sizeof(DalLockSetArgs), 0, W};
  const Row lockCode{N, 0, R, 0, DAL_CMD_SET_LOCK_PSWD, sizeof(DalLockPasswordArgs), 0, W};
  const uint32_t fwdSize = sizeof(DalCallFwdPayload);
  const Row fwdWrite{N, 0, R, 0, DAL_CMD_SET_CALL_FWD_CONFIG, sizeof(DalCallFwdSetArgs), 0, W};
  // Rows are compared by position, so a row's place is the item's index in kGuiDocItems. Repeated
  // rows such as the four msisdnWrite are separate items with their own argument blocks; inserting
  // an item in the table means inserting its row at the same place here.
  const std::vector<Row> expected = {
      {DAL_CMD_GET_PHBK_MEM_SELECT, 4, DAL_RSP_PHBK_MEM_SELECT, 12, N, 0, 0, W},
      charset,
      {DAL_CMD_GET_PHBK_ENTRIES, 8, DAL_RSP_PHBK_ENTRIES, sizeof(DalPhbkPayload), N, 0, 0, W},
      {DAL_CMD_LIST_SIM_SMS_MSG, 4, DAL_RSP_LIST_SIM_SMS_MSG, sizeof(DalSmsListPayload), N, 0, 0, W},
      ucs2,
      {DAL_CMD_GET_SIM_MSISDN_CONFIG, 4, DAL_RSP_SIM_MSISDN_CONFIG, 16, N, 0, DALDATA_BUSY_IF_NOT_ALLOWED, W},
      {DAL_CMD_GET_SIM_MSISDN_DATA, 4, DAL_RSP_SIM_MSISDN_DATA, sizeof(DalMsisdnPayload), N, 0, 0, W},
      msisdnWrite, msisdnWrite, msisdnWrite, msisdnWrite,
      {DAL_CMD_GET_SMS_SRV_CTR_NUM, 4, DAL_RSP_SMS_SRV_CTR_NUM, sizeof(DalSmscPayload), DAL_CMD_SET_SMS_SRV_CTR_NUM,
       sizeof(DalSmscNumberArgs), 0, W},
      {DAL_CMD_GET_VOICE_MAIL_SRV_CTR_NUM, 4, DAL_RSP_VOICE_MAIL_SRV_CTR_NUM, sizeof(DalVoiceMailNumberPayload), N, 0,
       0, W},
      {DAL_CMD_GET_FREQ_BAND, 4, DAL_RSP_FREQ_BAND, 4, DAL_CMD_SET_FREQ_BAND, 4, 0, W},
      lock, lock, lockCode, lockCode, lockCode,
      {N, 0, R, 0, DAL_CMD_SET_NEW_PIN, sizeof(DalNewPinArgs), 0, W},
      ucs2, charset,
      {DAL_CMD_GET_NET_OP, 4, DAL_RSP_NET_OP, sizeof(DalNetOpPayload), N, 0, 0, W},
      {DAL_CMD_GET_SIM_PREFER_NET_NUM_SLOT, 4, DAL_RSP_SIM_PREFER_NET_NUM_SLOT, 4, N, 0, 0, W},
      {DAL_CMD_GET_SIM_PREFER_NET, 4, DAL_RSP_SIM_PREFER_NET, sizeof(DalPreferNetPayload), N, 0, 0, W},
      {DAL_CMD_GET_OPERATOR_LIST, 4, DAL_RSP_GET_OPERATOR_LIST, sizeof(DalOperatorListPayload), N, 0, 0, W},
      {N, 0, R, 0, DAL_CMD_SET_GSM_REG_NOTIFY, 4, 0, 2},
      {N, 0, R, 0, DAL_CMD_SET_GPRS_REG_NOTIFY, 4, 0, W},
      ucs2,
      {DAL_CMD_GET_STATUS_MACRO, 4, DAL_RSP_STATUS_MACRO, sizeof(DalStatusMacroRecord), N, 0, 0, W},
      {DAL_CMD_GET_CALL_FWD_CONFIG, 4, DAL_RSP_CALL_FWD_CONFIG, fwdSize, N, 0, 0, 0},
      {DAL_CMD_GET_CALL_FWD_CONFIG, 4, DAL_RSP_CALL_FWD_CONFIG, fwdSize, N, 0, 0, 1},
      {DAL_CMD_GET_CALL_FWD_CONFIG, 4, DAL_RSP_CALL_FWD_CONFIG, fwdSize, N, 0, 0, 2},
      {DAL_CMD_GET_CALL_FWD_CONFIG, 4, DAL_RSP_CALL_FWD_CONFIG, fwdSize, N, 0, 0, 3},
      fwdWrite, fwdWrite, fwdWrite, fwdWrite, fwdWrite, fwdWrite,
      {DAL_CMD_GET_PIN_STATUS, 4, DAL_RSP_PIN_STATUS, 4, N, 0, 0, W},
      {DAL_CMD_GET_PINPUK_REMAINING, 4, DAL_RSP_PINPUK_REMAINING, sizeof(DalIntsPayload), N, 0, DALDATA_VOLATILE, W},
      {DAL_CMD_GET_HSCSD_CALL_PARAM, 4, DAL_RSP_HSCSD_CALL_PARAM, sizeof(DalIntsPayload), N, 0, DALDATA_VOLATILE, W},
  };
  std::vector<Row> actual;
  for (const GuiDocItemSpec& s : kGuiDocItems)
    actual.emplace_back(s.getCmd, s.getParamSize, s.rspId, s.rspSize, s.setCmd, s.setParamSize, s.flags, s.paramWord);
  // Checked apart from the contents so that a row added or lost shows up as a plain count before
  // the long comparison of the two vectors.
  EXPECT_EQ(actual.size(), 43u);
  EXPECT_EQ(actual, expected);
  // Every answer fits the DAL's payload area, and the Part's smaller sizes never cut one.
  for (const GuiDocItemSpec& s : kGuiDocItems) EXPECT_LE(s.rspSize, kDalPayloadSize);
}

TEST_F(GuiDocTest, BuildsItsMembersGroupByGroupWithTheirFirstValues) {
  CGuiDoc& doc = Make();
  const PartLog expected = {
      "make link",          "make wireless",          "StkInit",
      "StkAttach",
      "make mailbox SIM inbox",
      "make mailbox /home/u/.local/share/Co/Product/Saved.mbx",
      "make mailbox /home/u/.local/share/Co/Product/Sent.mbx",
      "make mailbox /home/u/.local/share/Co/Product/Unsent.mbx",
      "make phonebook SIM book",
      "make phonebook /home/u/.local/share/Co/Product/Phonebook.csv",
      "-- built",
  };
  // The whole log is compared, so both the order and the absence of extra steps are fixed: the
  // link and the wireless part come first, then the toolkit, then the mailboxes and the phone
  // books.
  EXPECT_EQ(maker_.log, expected);
  // The kind is looked up by the path the document itself reports, so this also ties
  // GetMailboxPath to the file the mailbox was really made on.
  EXPECT_EQ(maker_.mailboxKinds.at(doc.GetMailboxPath("Saved")), SMS_FOLDER_RECEIVED);
  EXPECT_EQ(maker_.mailboxKinds.at(doc.GetMailboxPath("Sent")), SMS_FOLDER_OUTGOING);
  EXPECT_EQ(maker_.mailboxKinds.at(doc.GetMailboxPath("Unsent")), SMS_FOLDER_OUTGOING);

  EXPECT_EQ(CGuiDoc::Current(), &doc);
  EXPECT_EQ(doc.GetState(), GUIDOC_CREATED);
  EXPECT_EQ(doc.GetConnectionState(), kConnectionStateUnknown);
  EXPECT_EQ(doc.GetSimInfoState(), 0);
  EXPECT_FALSE(doc.IsCharacterSetConfirmed());
  const CDalBuffer& last = doc.LastStatus();
  EXPECT_EQ(last.Size(), sizeof(DalStatusMacroRecord));
  // The last status starts as all 0xFF bytes and not as zeros, so even an answer made up entirely
  // of zeros differs from it.
  EXPECT_TRUE(std::all_of(last.Data(), last.Data() + last.Size(), [](uint8_t b) { return b == 0xFF; }));
  for (int32_t s : {doc.GetSimMessageListState(), doc.GetSlotStatusState(), doc.GetPhonebookMemState(),
                    doc.GetPhonebookEntriesState()})
    EXPECT_EQ(s, SMS_REQ_NONE);
  // Nothing went to the card, and no window was touched.
  EXPECT_TRUE(maker_.link->sent.empty());
  EXPECT_TRUE(ui_.calls.empty());

  // The fixed lists, with their sinks; only the status list stays silent when discarded.
  auto cmds = [](const CDalRequestList& l) {
    std::vector<int32_t> out;
    for (const CDalRequest& r : l.requests) out.push_back(r.cmdId);
    return out;
  };
  // The order within a list matters as well as its contents: the character set goes to the card
  // ahead of the command whose answer is to be read.
  EXPECT_EQ(cmds(doc.StatusList()), (std::vector<int32_t>{DAL_CMD_SET_CHARACTER_SET, DAL_CMD_GET_STATUS_MACRO}));
  EXPECT_EQ(cmds(doc.PhonebookReadList()), (std::vector<int32_t>{DAL_CMD_SET_CHARACTER_SET, DAL_CMD_GET_PHBK_ENTRIES}));
  EXPECT_EQ(cmds(doc.SimMessageList()), (std::vector<int32_t>{DAL_CMD_LIST_SIM_SMS_MSG}));
  EXPECT_EQ(cmds(doc.CharacterSetList()), (std::vector<int32_t>{DAL_CMD_SET_CHARACTER_SET}));
  EXPECT_EQ(cmds(doc.GsmRegNotifyList()), (std::vector<int32_t>{DAL_CMD_SET_GSM_REG_NOTIFY}));
  EXPECT_EQ(cmds(doc.GprsRegNotifyList()), (std::vector<int32_t>{DAL_CMD_SET_GPRS_REG_NOTIFY}));
  for (CDalRequestList* l : {&doc.StatusList(), &doc.PhonebookReadList(), &doc.SimMessageList(), &doc.CharacterSetList()})
    EXPECT_NE(l->sink, nullptr);
  // With no sink, nothing in the document is called back when a registration-report list finishes.
  EXPECT_EQ(doc.GsmRegNotifyList().sink, nullptr);
  EXPECT_EQ(doc.GprsRegNotifyList().sink, nullptr);
  // This is why a status list discarded at shutdown refreshes no view; the destruction test below
  // relies on it.
  EXPECT_FALSE(doc.StatusList().discardNotice);
  EXPECT_EQ(ParamWord(doc.Item(GUIDOC_ITEM_STATUS_CHARSET).setParams, 0), kCharsetUcs2);
  // The four call-forwarding reads are neighbours and each asks for its own offset: the item at
  // CALL_FWD_1 + 2 carries 2 as its first word, as in the table's rows 0 to 3.
  EXPECT_EQ(ParamWord(doc.Item(GUIDOC_ITEM_CALL_FWD_1 + 2).getParams, 0), 2);
}

// A normal document starts these steps at SMS_REQ_NONE. Here they already count as done, and both
// save calls report success without reaching a single mailbox or phone book.
TEST_F(GuiDocTest, DemoModeStartsWithTheSmsStepsDoneAndSavesNothing) {
  CGuiDoc& doc = Make(/*demo=*/true);
  EXPECT_EQ(doc.GetSimMessageListState(), SMS_REQ_DONE);
  EXPECT_EQ(doc.GetPhonebookMemState(), SMS_REQ_DONE);
  EXPECT_EQ(doc.GetPhonebookEntriesState(), SMS_REQ_DONE);
  // Drops the construction lines, so that an empty log afterwards proves that no part was asked to
  // save.
  maker_.log.clear();
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(maker_.log.empty());
}

TEST_F(GuiDocTest, AMailboxThatCannotBeWrittenFailsTheSaveButNotTheClose) {
  CGuiDoc& doc = Make();
  const std::string sent = doc.GetMailboxPath("Sent");
  maker_.mailboxes.at(sent)->saveResult = false;
  maker_.log.clear();
  EXPECT_FALSE(doc.DoFileSave());
  // The failure at Sent does not stop the round: Unsent and the phone book are still saved after
  // it, and only the result of DoFileSave tells that one of them failed.
  const PartLog expected = {
      "Save SIM inbox",
      "Save " + doc.GetMailboxPath("Saved"),
      "Save " + sent,
      "Save " + doc.GetMailboxPath("Unsent"),
      "Save " + doc.GetPhonebookPath("Phonebook"),
  };
  EXPECT_EQ(maker_.log, expected);

  platform::TraceCapture trace;
  // SaveModified answers whether the document may close, so it returns true even though the save
  // failed and leaves only a trace line behind.
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(trace.Contains("*** Unable to save mailboxes"));
  // Without this the message from the failed attempt would still be in the capture and the last
  // check could not pass.
  trace.Clear();
  maker_.mailboxes.at(sent)->saveResult = true;
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_FALSE(trace.Contains("Unable to save"));
}

TEST_F(GuiDocTest, DataFilesAreJoinedToTheDataFolder) {
  config_.DataFolder = "/data/Co";
  CGuiDoc& doc = Make();
  EXPECT_EQ(doc.GetMailboxPath("Saved"), "/data/Co/Saved.mbx");
  EXPECT_EQ(doc.GetPhonebookPath("Phonebook"), "/data/Co/Phonebook.csv");
  config_.DataFolder = "/data/Co/";
  // A folder that already ends in a slash must not get a second one: "/data/Co/" and "/data/Co"
  // lead to the same files.
  EXPECT_EQ(doc.GetMailboxPath("Unsent"), "/data/Co/Unsent.mbx");
}

// Three lists wait for a card that does not answer: the status list (in flight), the
// character-set list, and a SIM phone-book write that asked for the discard notice.
TEST_F(GuiDocTest, DestructionDiscardsWaitingListsBeforeTheirOwnersGo) {
  CGuiDoc& doc = Make();
  CDalDataMgr::Queue(doc.StatusList());
  doc.QueueSetCharacterSet();
  maker_.books.at("SIM book")->QueueWrite();
  // Three lists are queued but one command has gone out: the first request of the status list. The
  // other two wait behind it until it is answered, which never happens here.
  ASSERT_EQ(maker_.link->sent, (std::vector<int32_t>{DAL_CMD_SET_CHARACTER_SET}));
  // A list queued while the link goes is not sent through it.
  FakeDocLink* link = maker_.link;
  const size_t sentBefore = link->sent.size();
  size_t sentAtLinkDeath = 0;
  // Runs while the document is being destroyed, at the moment the link goes. The character-set
  // list is still used at that point, so the document's lists and items must outlive the link.
  link->onDestroy = [&doc, link, &sentAtLinkDeath] {
    CDalDataMgr::Queue(doc.CharacterSetList());
    sentAtLinkDeath = link->sent.size();
  };
  // With a status view present and active, a refresh run by mistake during destruction would be
  // recorded in ui_.calls; without a view part of it would go unseen.
  ui_.hasStatusView = true;
  ui_.statusViewActive = true;
  maker_.log.clear();

  doc_.reset();

  EXPECT_EQ(sentAtLinkDeath, sentBefore);
  const PartLog& log = maker_.log;
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("OnWriteComplete") != std::string::npos; }), 1);
  const size_t discard = IndexOf(log, "SIM book.OnWriteComplete -3");
  // IndexOf gives the log's size for a missing line, so this has to hold before the order checks
  // below mean anything.
  ASSERT_LT(discard, log.size());
  EXPECT_LT(discard, IndexOf(log, "~phonebook SIM book"));
  EXPECT_LT(discard, IndexOf(log, "~link"));
  const PartLog expected = {
      "SIM book.OnWriteComplete -3",
      "~mailbox SIM inbox",
      "~mailbox /home/u/.local/share/Co/Product/Saved.mbx",
      "~mailbox /home/u/.local/share/Co/Product/Sent.mbx",
      "~mailbox /home/u/.local/share/Co/Product/Unsent.mbx",
      "~phonebook SIM book",
      "~phonebook /home/u/.local/share/Co/Product/Phonebook.csv",
      "~link", "~wireless", "StkShutdown",
  };
  // Teardown is not the reverse of construction. The mailboxes and books go in the order they were
  // made, and the link and the wireless part follow, since the discard notice has to reach a book
  // that is still alive.
  EXPECT_EQ(log, expected);
  // The status list's sink did not run: no view was refreshed.
  EXPECT_TRUE(ui_.calls.empty());
  EXPECT_EQ(CGuiDoc::Current(), nullptr);
}

TEST_F(GuiDocTest, SmallOperationsGoThroughTheLink) {
  CGuiDoc& doc = Make();
  maker_.log.clear();
  doc.PumpDalEvents();
  doc.OnDunStatus(4);
  doc.RequestSimInfo();
  // The first request moved the state to 1, so this one is ignored, and so is the one made in
  // state 4 below. The log therefore holds a single link.RequestSimInfo for three calls.
  doc.RequestSimInfo();
  EXPECT_EQ(doc.GetSimInfoState(), 1);
  doc.SetSimInfoState(4);
  doc.RequestSimInfo();
  EXPECT_EQ(maker_.log, (PartLog{"link.PumpEvents", "link.ReportConnectionStatus 4", "link.RequestSimInfo"}));
}

// A list that completes is not proof that the card accepted its command. The flag must follow the
// outcome of the request itself, so both kinds of error are tried before the success.
TEST_F(GuiDocTest, TheCharacterSetIsConfirmedOnlyWhenTheCardTookIt) {
  CGuiDoc& doc = Make();
  EXPECT_TRUE(doc.QueueSetCharacterSet());
  ASSERT_EQ(maker_.link->sent, (std::vector<int32_t>{DAL_CMD_SET_CHARACTER_SET}));
  CmeError(DAL_CMD_SET_CHARACTER_SET, 3);  // not allowed: unsupported, the list still completes
  EXPECT_FALSE(doc.IsCharacterSetConfirmed());
  doc.QueueSetCharacterSet();
  Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMS_ERROR, {DAL_CMD_SET_CHARACTER_SET, 500}));
  EXPECT_FALSE(doc.IsCharacterSetConfirmed());
  doc.QueueSetCharacterSet();
  Complete(DAL_CMD_SET_CHARACTER_SET);
  EXPECT_TRUE(doc.IsCharacterSetConfirmed());
  EXPECT_EQ(ParamWord(doc.Item(GUIDOC_ITEM_STARTUP_CHARSET).setParams, 0), kCharsetUcs2);
}

// The codes in a lock, lock-code or PIN set stay only until that set has finished; the
// rest of the block (facility, mode) is kept for the panes that read it back.
TEST_F(GuiDocTest, CodesInCachedSetsAreWipedOnceTheSetFinishes) {
  CGuiDoc& doc = Make();
  // Looks at each byte in the half-open range and not just at the first: a code cut short by a
  // leading zero byte would read as an empty string while its other digits were still there.
  auto codesWiped = [](const CDalData& item, uint32_t from, uint32_t to) {
    return std::all_of(item.setParams.Data() + from, item.setParams.Data() + to, [](uint8_t b) { return b == 0; });
  };
  CDalData& lock = doc.Item(GUIDOC_ITEM_PHONE_LOCK);
  auto* set = lock.setParams.As<DalLockSetArgs>();
  set->facility = 0;
  set->mode = 10;
  std::strcpy(set->password, "1234");
  CDalData& code = doc.Item(GUIDOC_ITEM_LOCK_CODE_1);
  auto* pswd = code.setParams.As<DalLockPasswordArgs>();
  pswd->facility = 2;
  std::strcpy(pswd->oldPassword, "1111");
  std::strcpy(pswd->newPassword, "2222");
  CDalData& pin = doc.Item(GUIDOC_ITEM_NEW_PIN);
  std::strcpy(pin.setParams.As<DalNewPinArgs>()->oldPin, "12345678");
  std::strcpy(pin.setParams.As<DalNewPinArgs>()->newPin, "4321");

  CDalRequestList list;
  list.AddSet(&lock);
  list.AddSet(&code);
  list.AddSet(&pin);
  RecordingSink sink;
  list.SetSink(&sink, 0);
  CDalDataMgr::Queue(list);
  // SIM busy parks the list: the code must still be there for the retry.
  CmeError(DAL_CMD_SET_LOCK_STATUS, 14);
  EXPECT_STREQ(lock.setParams.As<DalLockSetArgs>()->password, "1234");
  // Sends the parked request again. Only the answer to this second attempt finishes the set, so
  // the wipe is checked after it and not after the busy error.
  CDalDataMgr::RetryDeferred();
  Complete(DAL_CMD_SET_LOCK_STATUS);
  // The range runs from the password up to the next field, so it covers the code alone; mode,
  // checked next, must still be 10.
  EXPECT_TRUE(codesWiped(lock, offsetof(DalLockSetArgs, password), offsetof(DalLockSetArgs, serviceClass)));
  EXPECT_EQ(lock.setParams.As<DalLockSetArgs>()->mode, 10);
  CmeError(DAL_CMD_SET_LOCK_PSWD, 3);  // refused as unsupported: wiped as well
  // Starts after the leading facility word, so both the old and the new password are covered and
  // the facility stays 2.
  EXPECT_TRUE(codesWiped(code, sizeof(int32_t), code.setParams.Size()));
  EXPECT_EQ(code.setParams.As<DalLockPasswordArgs>()->facility, 2);
  CmeError(DAL_CMD_SET_NEW_PIN, 16);  // wrong PUK: the failure wipes too
  EXPECT_TRUE(codesWiped(pin, 0, pin.setParams.Size()));
  // Three requests, one of them parked and two ending in errors, still make one list and so one
  // call of the sink.
  EXPECT_EQ(sink.calls.size(), 1u);
}

TEST_F(GuiDocTest, AHeapDeletionListStepsTheProgressAlsoWhenDiscarded) {
  CGuiDoc& doc = Make();
  auto queueDelete = [&doc](int32_t index) {
    // Each deletion has its own heap item, and its address travels as the sink's context so that
    // the sink can tell which item has finished. The list itself is local and is gone before the
    // card answers.
    auto* item = new CDalSetOnlyData(DAL_CMD_DELETE_SIM_SMS_MSG);
    SetParamWord(item->setParams, 0, index);
    CDalRequestList list;
    list.AddSet(item);
    list.SetSink(&doc.SmsListSink(), reinterpret_cast<DalContext>(item));
    // Asks for the sink to be called on a discard too; without it the progress window would wait
    // for a step that never comes.
    list.discardNotice = true;
    CDalDataMgr::Queue(list);
  };
  queueDelete(3);
  queueDelete(4);
  Complete(DAL_CMD_DELETE_SIM_SMS_MSG);
  EXPECT_EQ(ui_.calls, (std::vector<std::string>{"StepProgress"}));
  ui_.calls.clear();
  doc_.reset();  // the second is discarded: its item goes, and the progress window still ends
  EXPECT_EQ(ui_.calls, (std::vector<std::string>{"StepProgress"}));
}

TEST_F(GuiDocTest, RefreshStatusReachesTheStatusViewAndTheMainWindow) {
  CGuiDoc& doc = Make();
  const std::string tray = "UpdateTrayTip 0 0 6 0 13 ";  // and the tray icon each time
  doc.RefreshStatus();
  EXPECT_EQ(ui_.calls, std::vector<std::string>{tray});
  ui_.hasStatusView = true;
  doc.RefreshStatus();
  ui_.statusViewActive = true;
  doc.RefreshStatus();
  // Three refreshes: the first finds no status view and updates only the tray, the next two
  // refresh the view and then the tray.
  EXPECT_EQ(ui_.calls, (std::vector<std::string>{tray, "StatusView.RefreshAll", tray, "StatusView.RefreshAll", tray}));
  const auto posted = ui_.Posted();
  // Only the third refresh posted the message: the view has to be active, not merely present.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, WM_UPDATE_ALL_VIEWS);
  ui_.hasMainWindow = false;  // a post to no window is dropped
  doc.RefreshStatus();
  EXPECT_EQ(ui_.Posted().size(), 1u);
}

// The recording fake that the document's tests share: scripted answers in order, then the
// defaults; prompts record what they asked and never what was typed.
TEST(FakeGuiDocUi, AnswersAsScriptedAndRecordsNoTypedCode) {
  FakeGuiDocUi ui;
  ui.passwords.push_back(PasswordOk("1234"));
  ui.boxAnswers.push_back(IDNO);
  CPasswordAnswer first = ui.DlgPassword("Enter the SIM Lock code", "SIM PIN code:", 3);
  // The one scripted password is used up, so the default applies: a prompt that was not confirmed.
  CPasswordAnswer second = ui.DlgPassword("Enter the SIM Lock code", "SIM PIN code:", -1);
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.code.Text(), "1234");
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(ui.MessageBox(32800, MB_YESNO), IDNO);
  // Past the script the default depends on the buttons: IDYES for a yes/no box, IDOK for a plain
  // one.
  EXPECT_EQ(ui.MessageBox(32800, MB_YESNO), IDYES);
  EXPECT_EQ(ui.MessageBox(32990, MB_OK), IDOK);
  for (const std::string& line : ui.calls) EXPECT_EQ(line.find("1234"), std::string::npos) << line;

  CSecretText moved = std::move(first.code);
  // Moving the code out empties the source, so the text is not left behind in the answer.
  EXPECT_TRUE(first.code.Empty());
  EXPECT_EQ(moved.Text(), "1234");

  // Static so that the timer callback, a lambda without captures, can still write to it.
  static int fired = 0;
  EXPECT_TRUE(ui.SetTimer(IDT_STK_EVENT, 30000, [](uint32_t id) { fired = static_cast<int>(id); }));
  EXPECT_TRUE(ui.SetTimer(IDT_STATE_DELAY, 1000));
  EXPECT_TRUE(ui.Fire(IDT_STK_EVENT));
  EXPECT_FALSE(ui.Fire(IDT_STATE_DELAY));  // the frame's own handler serves it
  // The callback receives the id of its own timer, and IDT_STK_EVENT is 10.
  EXPECT_EQ(fired, 10);

  // The window is given the address of the pointer that holds it and a count of 2 steps. The
  // second Step sets that pointer to null, so it must not be used again afterwards.
  CProgressUi* progress = ui.DlgProgress(&progress, 2, 1333);
  progress->Step();
  progress->Step();  // the last step finishes the window and clears the owner's pointer
  EXPECT_EQ(progress, nullptr);
  EXPECT_TRUE(ui.Called("EnableMainWindow 1"));
}
