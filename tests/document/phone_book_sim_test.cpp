// The SIM phone book's writes on the simulated card through the real DAL: the command
// lines each change sends, and the changes that send nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/phone_book_sim.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/document/card_lines.h"
#include "tests/document/dal_card_link.h"

using namespace doctest;

namespace {

// Runs phone-book changes against a simulated card and compares the AT command lines it received,
// the entries left in the book and the progress steps counted. The fixture opens the link and
// hands it to the data manager, so a change on a book queues a write that goes through the real
// DAL. Nothing is complete until the link is pumped. Lines() does that and takes the received
// lines away, so a later call sees only newer traffic. Books made in one test share the fixture's
// owner, so its step count runs on across them.
constexpr const char* kCtrl = "qorww_CTRL0";

class Owner final : public CPhoneBookSimOwner {
 public:
  bool IsCharacterSetConfirmed() const override { return ucs2; }
  void StepProgress() override { ++steps; }
  bool ucs2 = false;
  int steps = 0;
};

// The caller passes the raw pointer on to AppendLoaded and never deletes it. The SIM index is the
// card's slot, which is independent of the entry's position in the book.
CPhoneBookEntry* Loaded(int index, const std::string& name, const std::string& number) {
  auto* e = new CPhoneBookEntry(name, number);
  e->SetSimIndex(index);
  e->SetType(129);
  return e;
}

class SimBookOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    dal_test::UseTestDeviceMap();
    ASSERT_EQ(link_.Open(kCtrl), DAL_OK);
    CDalDataMgr::Init(&link_);
    // Drops what opening the link sent, so the first Lines() holds only the test's own commands.
    card_->ClearReceived();
  }
  // The queues are reached through static calls, so leftovers must go while the fixture's link and
  // card still exist.
  void TearDown() override { CDalDataMgr::EmptyCommandQueues(); }

  // Runs what is queued, then the command lines the card received meanwhile.
  std::vector<std::string> Lines() {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(link_.PumpUntilIdle());
    return doctest::TakeReceivedLines(*card_, kCtrl);
  }
  // A book as read from the card: entries at the given SIM indexes of `total` slots.
  void LoadBook(CPhoneBookSim& book, const std::vector<int>& indexes, int total) {
    // Index 4, for example, becomes the entry "n4" with number "444".
    for (int i : indexes) book.AppendLoaded(Loaded(i, "n" + std::to_string(i), std::to_string(i * 111)));
    book.SetCapacity(static_cast<int>(indexes.size()), total);
  }

  // Declaration order matters: the driver needs the clock, and destruction in reverse takes the
  // link down before the card.
  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};
  platform::TraceCapture trace_;
  sim::ScopedCard card_;
  DalCardLink link_{nullptr};
  Owner owner_;
};

TEST_F(SimBookOnCard, AddTakesTheLowestFreeIndexAndAFullBookSendsNothing) {
  CPhoneBookSim book(owner_);
  // Slots 1, 2 and 4 are used, so the new entry gets slot 3. It is appended as the fourth entry,
  // which is why GetAt(3) finds it.
  LoadBook(book, {1, 2, 4}, 10);
  EXPECT_TRUE(book.Add(CPhoneBookEntry("Anna", "+49301")));
  EXPECT_EQ(book.GetAt(3)->GetSimIndex(), 3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CPBW=3,\"+49301\",129,\"Anna\""}));
  EXPECT_EQ(owner_.steps, 1);

  CPhoneBookSim full(owner_);
  LoadBook(full, {1, 2}, 2);
  const int sends = link_.Sends();
  EXPECT_FALSE(full.Add(CPhoneBookEntry("Bob", "1")));
  EXPECT_EQ(full.GetCount(), 2);
  EXPECT_EQ(link_.Sends(), sends);
  EXPECT_TRUE(Lines().empty());

  CPhoneBookSim unknown(owner_);  // the size is not known yet: nothing fits
  EXPECT_FALSE(unknown.Add(CPhoneBookEntry("Bob", "1")));
  EXPECT_EQ(link_.Sends(), sends);
}

TEST_F(SimBookOnCard, CharacterSetFollowsTheCardAndTheName) {
  char alpha[64] = "Zo\xC3\xAB";  // "ë" is not in the GSM alphabet
  ASSERT_EQ(dalEncodeAlphaText(alpha, sizeof alpha), DAL_OK);
  // With the owner confirming the character set, a character set command precedes the write and
  // the name decides which: UCS2 for "Zoë", PCCP437 for plain "Anna". Without the confirmation the
  // write goes out alone.
  struct Case {
    bool ucs2;
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {true, "Zo\xC3\xAB", {"AT+CSCS=\"UCS2\"", "AT+CPBW=1,\"123\",129,\"" + std::string(alpha) + "\""}},
      {true, "Anna", {"AT+CSCS=\"PCCP437\"", "AT+CPBW=1,\"123\",129,\"Anna\""}},
      {false, "Anna", {"AT+CPBW=1,\"123\",129,\"Anna\""}},
  };
  for (const auto& c : cases) {
    owner_.ucs2 = c.ucs2;
    // A free slot is chosen from the book's own entries, not by asking the card, so every fresh
    // book writes to slot 1.
    CPhoneBookSim book(owner_);
    book.SetCapacity(0, 5);
    EXPECT_TRUE(book.Add(CPhoneBookEntry(c.name, "123")));
    EXPECT_EQ(Lines(), c.lines) << c.name;
  }
}

TEST_F(SimBookOnCard, ChangeAndDeleteWriteTheEntrysSlot) {
  CPhoneBookSim book(owner_);
  LoadBook(book, {1, 4, 7}, 10);
  CPhoneBookEntry changed = *book.GetAt(1);
  changed.SetName("Carl");
  changed.SetNumber("0301");
  // Position 1 holds slot 4, and the write must name the slot.
  book.SetAt(1, changed);
  EXPECT_EQ(book.GetAt(1)->GetName(), "Carl");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CPBW=4,\"0301\",129,\"Carl\""}));

  // A delete is a write with empty number and name to the entry's slot, here slot 1.
  EXPECT_TRUE(book.RemoveAt(0));
  EXPECT_EQ(book.GetCount(), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CPBW=1,\"\",129,\"\""}));

  book.RemoveAll();  // last first
  EXPECT_EQ(book.GetCount(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CPBW=7,\"\",129,\"\"", "AT+CPBW=4,\"\",129,\"\""}));
  // One change, one single delete and two deletes from RemoveAll make four steps.
  EXPECT_EQ(owner_.steps, 4);
}

TEST_F(SimBookOnCard, NamesAndNumbersAreCleanedBeforeTheyAreSent) {
  CPhoneBookSim book(owner_);
  book.SetCapacity(0, 5);
  // Quotes would end the quoted parameter and a carriage return the command line, so both are
  // dropped, as are the line feed and \x1A.
  EXPECT_TRUE(book.Add(CPhoneBookEntry("Say \"hi\"\r\n\x1A!", "+49\"30\r1")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CPBW=1,\"+49301\",129,\"Say hi!\""}));
  const std::string longName(120, 'x');
  // Overlong input is cut to the SIM limits and still accepted, not refused.
  EXPECT_TRUE(book.Add(CPhoneBookEntry(longName, std::string(30, '1'))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CPBW=2,\"" + std::string(kSimNumberMaxChars, '1') + "\",129,\"" +
                                               std::string(kSimNameMaxChars, 'x') + "\""}));
}

TEST_F(SimBookOnCard, ARereadAndTheBooksEndWriteNothing) {
  // The card's book read as the document reads it (in UCS2), into the book.
  CDalData charset(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_CHARACTER_SET, sizeof(DalCharacterSetArgs));
  // Queued ahead of the read, so the card already uses UCS2 when it returns the names.
  reinterpret_cast<DalCharacterSetArgs*>(charset.setParams.Data())->charset = DAL_CHARSET_UCS2;
  CDalData item(DAL_CMD_GET_PHBK_ENTRIES, sizeof(DalTwoIntsArgs), DAL_RSP_PHBK_ENTRIES, sizeof(DalPhbkPayload),
                kDalNoCommand, 0);
  auto* range = reinterpret_cast<DalTwoIntsArgs*>(item.getParams.Data());
  range->first = 1;
  range->second = 250;
  CDalRequestList list;
  list.AddSet(&charset);
  list.AddGet(&item);
  CDalDataMgr::Queue(list);
  ASSERT_TRUE(link_.PumpUntilIdle());
  ASSERT_TRUE(item.IsValid());
  // Forgets the read's own commands, leaving the final check to see only what the book sends.
  card_->ClearReceived();
  {
    // The inner scope destroys the book before the check, proving that its end does not delete
    // entries on the card.
    CPhoneBookSim book(owner_);
    LoadBook(book, {1, 2, 3}, 250);
    const auto& payload = *reinterpret_cast<const DalPhbkPayload*>(item.response.Data());
    book.LoadFromCard(payload);
    book.LoadFromCard(payload);  // a second read replaces the first
    ASSERT_EQ(book.GetCount(), 3);
    EXPECT_EQ(book.GetAt(0)->GetName(), "Anna");
    EXPECT_EQ(book.GetAt(0)->GetNumber(), "+491701234567");
    EXPECT_EQ(book.GetAt(0)->GetType(), 145);
    EXPECT_EQ(book.GetAt(1)->GetName(), "Smith, J");
    // The third entry sits in slot 5: gaps on the card are kept as slot numbers, not as empty
    // entries.
    EXPECT_EQ(book.GetAt(2)->GetSimIndex(), 5);
    EXPECT_EQ(book.GetAt(2)->GetName(), "B\xC3\xBCro");
  }
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(owner_.steps, 0);
}

TEST_F(SimBookOnCard, LoadFromCardDecodesAlphaNames) {
  auto payload = std::make_unique<DalPhbkPayload>();
  std::memset(payload.get(), 0, sizeof *payload);
  payload->count = 1;
  payload->entry[0].index = 9;
  payload->entry[0].type = 129;
  std::strcpy(payload->entry[0].number, "123");
  std::strcpy(payload->entry[0].name, "Zo\xC3\xAB");
  // Encodes in place, giving the field the form in which a card delivers such a name.
  ASSERT_EQ(dalEncodeAlphaText(payload->entry[0].name, sizeof payload->entry[0].name), DAL_OK);
  CPhoneBookSim book(owner_);
  book.LoadFromCard(*payload);
  ASSERT_EQ(book.GetCount(), 1);
  EXPECT_EQ(book.GetAt(0)->GetName(), "Zo\xC3\xAB");
  EXPECT_EQ(book.GetAt(0)->GetSimIndex(), 9);
}

TEST_F(SimBookOnCard, AWriteDiscardedAtShutdownFreesItsItemsWithoutAStep) {
  CPhoneBookSim book(owner_);
  book.SetCapacity(0, 5);
  book.Add(CPhoneBookEntry("A", "1"));
  book.Add(CPhoneBookEntry("B", "2"));  // waits behind the first
  // Nothing has been pumped, so neither write has completed. Both are dropped, yet the book keeps
  // its two entries.
  CDalDataMgr::EmptyCommandQueues();
  EXPECT_EQ(owner_.steps, 0);
  EXPECT_EQ(book.GetCount(), 2);
}

// Each write's outcome by slot, as the phone-book view waits for them.
class Outcomes final : public CSimWriteListener {
 public:
  void OnSimWriteDone(int simIndex, bool written) override { seen.emplace_back(simIndex, written); }
  std::vector<std::pair<int, bool>> seen;
};

TEST_F(SimBookOnCard, TheListenerHearsEveryWritesOutcomeAndARefusedEntryCanBeForgotten) {
  CPhoneBookSim book(owner_);
  LoadBook(book, {1}, 10);
  Outcomes outcomes;
  book.SetWriteListener(&outcomes);
  // Faults are used up in order: this empty one lets the first write through, so that the error
  // below meets the second.
  card_->InjectFault("+CPBW", sim::Fault{});
  card_->InjectFault("+CPBW", sim::Fault::Cme(13));
  book.Add(CPhoneBookEntry("A", "1"));  // slot 2, taken
  book.Add(CPhoneBookEntry("B", "2"));  // slot 3, refused
  book.RemoveAt(0);                     // slot 1, emptied
  // Called to run the three writes; it also clears their lines for the later check that forgetting
  // sends nothing.
  Lines();
  EXPECT_EQ(outcomes.seen, (std::vector<std::pair<int, bool>>{{2, true}, {3, false}, {1, true}}));
  EXPECT_EQ(owner_.steps, 3) << "the refused write steps the progress too";

  // A refused entry stays in the book until it is forgotten by slot; a second call finds nothing
  // and returns false.
  EXPECT_TRUE(book.ForgetSlot(3));
  EXPECT_FALSE(book.ForgetSlot(3));
  EXPECT_EQ(book.GetCount(), 1);
  EXPECT_TRUE(Lines().empty()) << "forgetting writes nothing";

  book.Add(CPhoneBookEntry("C", "3"));  // slot 1, free again
  CDalDataMgr::EmptyCommandQueues();
  // A discarded write still reports to the listener, as not written, so a waiting view is not left
  // without an answer.
  EXPECT_EQ(outcomes.seen.back(), std::make_pair(1, false)) << "a discarded write is not taken";
}

}  // namespace
