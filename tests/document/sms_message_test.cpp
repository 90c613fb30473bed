/*
 * Checks the message held in memory: how it is made from a device record, where later parts are
 * placed, and how the read flag, completeness and body text follow from its fragments. A fragment
 * is addressed by its index, which shifts as parts are inserted or removed, while its id and
 * sequence number go with it. Statuses, status texts and the read flag act on one another, so the
 * order of the setter calls in a test matters. Record() supplies the device records from a SIM
 * index, a status and a text, followed by an optional sequence number, part count and reference.
 */
#include "document/sms_message.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/str_util.h"
#include "tests/document/sms_test_records.h"

namespace {

using smstest::Record;

// The (sequence number, status, status text) of every fragment, in order.
struct FragmentState {
  int seq;
  int status;
  std::string statusText;
  // Lets whole vectors of states be compared in one check, member by member.
  bool operator==(const FragmentState&) const = default;
};
std::vector<FragmentState> States(const CSmsMessage& m) {
  std::vector<FragmentState> out;
  for (const SmsFragment& f : m.GetFragments()) out.push_back({f.SeqNum, f.Status, f.StatusText});
  return out;
}

TEST(SmsMessage, MadeFromARecord) {
  DalSmsRecord r = Record(3, 1, "hello");
  CSmsMessage m(r);
  EXPECT_EQ(m.GetSender(), "+4915112345678");
  EXPECT_TRUE(m.IsRead());
  EXPECT_EQ(m.GetAttemptsLeft(), 5);
  EXPECT_FALSE(m.IsNoSim());
  // -1 means that the message has no reference; the record was made without part data.
  EXPECT_EQ(m.GetConcatRefNum(), -1);
  EXPECT_EQ(m.GetExpectedFragments(), 1);
  EXPECT_EQ(m.GetValidityIndex(), 4);
  EXPECT_EQ(m.GetEncodeFormat(), 0);
  EXPECT_EQ(m.GetTime().day, 17);
  EXPECT_EQ(m.GetTime().timeZone, 4);
  ASSERT_EQ(m.GetFragmentCount(), 1);
  const SmsFragment* f = m.GetFragment(0);
  EXPECT_EQ(f->Id, 3);
  EXPECT_EQ(f->Body, "hello");
  EXPECT_EQ(f->StatusText, "");
  // The message answers with the id of its fragment, and with -1 once it has none.
  EXPECT_EQ(m.GetId(), 3);
  EXPECT_FALSE(m.IsIncomplete());

  DalSmsRecord part = Record(-1, 0, "p2", 2, 3, 200);
  CSmsMessage c(part);
  EXPECT_FALSE(c.IsRead());
  EXPECT_TRUE(c.IsNoSim());  // no SIM index: delivered directly
  EXPECT_EQ(c.GetConcatRefNum(), 200);
  EXPECT_EQ(c.GetExpectedFragments(), 3);
  // An unread status puts "*" in the status text, while the read record above left it empty.
  EXPECT_EQ(States(c), (std::vector<FragmentState>{{2, 0, "*"}}));
  EXPECT_TRUE(c.IsIncomplete());
}

TEST(SmsMessage, ServiceCentreOfTheRecord) {
  struct Case {
    const char* sca;
    int type;
    const char* want;
  } cases[] = {
      {"", 145, ""},                       // none given
      {"491710760000", 145, "+491710760000"},
      {"+491710760000", 145, "+491710760000"},  // already international
      {"01710760000", 129, "01710760000"},
  };
  // Type 145 puts a '+' in front, but only one and only when there is a number: an empty field
  // stays empty and does not become "+". A number of type 129 is taken as it stands.
  for (const Case& c : cases) {
    DalSmsRecord r = Record(1, 1, "x");
    BoundedStrCopy(r.sca, c.sca, sizeof r.sca);
    r.scaType = c.type;
    EXPECT_EQ(CSmsMessage(r).GetServiceCenterNum(), c.want) << c.sca;
  }
}

TEST(SmsMessage, UnterminatedRecordTextsStayWithinTheirFields) {
  DalSmsRecord r = Record(1, 1, "");
  // Fills each field to its last byte, with no terminator. A copy that looked for one would run on
  // into the next field, so the expected strings are exactly as long as the fields.
  std::memset(r.originator, 'o', sizeof r.originator);
  std::memset(r.sca, '5', sizeof r.sca);
  std::memset(r.text, 't', sizeof r.text);
  CSmsMessage m(r);
  EXPECT_EQ(m.GetSender(), std::string(sizeof r.originator, 'o'));
  EXPECT_EQ(m.GetServiceCenterNum(), std::string(sizeof r.sca, '5'));
  EXPECT_EQ(m.GetFragment(0)->Body, std::string(sizeof r.text, 't'));
}

TEST(SmsMessage, InsertFragmentKeepsSequenceOrder) {
  struct Insert {
    int simIndex, status, seq;
  };
  struct Case {
    const char* name;
    std::vector<Insert> inserts;  // the first makes the message
    std::vector<FragmentState> want;
    bool read;
    bool incomplete;
  } cases[] = {
      {"in order", {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}}, {{1, 1, ""}, {2, 1, ""}, {3, 1, ""}}, true, false},
      {"out of order", {{3, 1, 3}, {1, 1, 1}, {2, 1, 2}}, {{1, 1, ""}, {2, 1, ""}, {3, 1, ""}}, true, false},
      // An equal number goes after the held part; the numbers are then not 1..n.
      {"duplicate", {{1, 1, 1}, {2, 1, 2}, {9, 1, 2}}, {{1, 1, ""}, {2, 1, ""}, {2, 1, ""}}, true, true},
      // An unread part in the middle: the others keep their status, the message is unread.
      {"unread in the middle", {{1, 1, 1}, {3, 1, 3}, {2, 0, 2}}, {{1, 1, ""}, {2, 0, "*"}, {3, 1, ""}}, false, false},
      // An unread part that lands last makes every part unread.
      {"unread at the end", {{1, 1, 1}, {2, 1, 2}, {3, 0, 3}}, {{1, 0, "*"}, {2, 0, "*"}, {3, 0, "*"}}, false, false},
      {"missing part", {{1, 1, 1}, {3, 1, 3}}, {{1, 1, ""}, {3, 1, ""}}, true, true},
  };
  for (const Case& c : cases) {
    const Insert& first = c.inserts.front();
    CSmsMessage m(Record(first.simIndex, first.status, "b", first.seq, 3));
    for (size_t i = 1; i < c.inserts.size(); ++i) {
      const Insert& in = c.inserts[i];
      int at = m.InsertFragment(Record(in.simIndex, in.status, "b", in.seq, 3));
      // The returned index is where the part ended up, which need not be the end: for "out of
      // order" part 1 lands at 0 ahead of part 3, then part 2 at 1. The SIM index shows that it is
      // the new part and not a neighbour.
      EXPECT_EQ(m.GetFragment(at)->Id, in.simIndex) << c.name;
    }
    EXPECT_EQ(States(m), c.want) << c.name;
    EXPECT_EQ(m.IsRead(), c.read) << c.name;
    EXPECT_EQ(m.IsIncomplete(), c.incomplete) << c.name;
  }
}

TEST(SmsMessage, FindBySequenceStopsAtTheFirstLargerNumber) {
  CSmsMessage m(Record(1, 1, "a", 1, 4));
  m.InsertFragment(Record(4, 1, "d", 4, 4));
  // The parts came as 1, 4, 2 and now lie as 1, 2, 4 at the indexes 0, 1, 2.
  m.InsertFragment(Record(2, 1, "b", 2, 4));
  EXPECT_EQ(m.FindFragmentBySeqNum(2), 1);
  EXPECT_EQ(m.FindFragmentBySeqNum(4), 2);
  // The walk meets 4, which is larger than 3, and gives up there. This relies on the parts being
  // in ascending order.
  EXPECT_EQ(m.FindFragmentBySeqNum(3), -1);
  m.SetFragmentSeqNum(0, 9);  // out of order now: the walk stops at the first part
  EXPECT_EQ(m.FindFragmentBySeqNum(2), -1);

  EXPECT_EQ(m.FindFragmentById(4), 2);
  EXPECT_EQ(m.GetFragmentIds(), (std::vector<int>{1, 2, 4}));
  // Takes an id and not an index: index 2 holds id 4, which stays.
  EXPECT_TRUE(m.RemoveFragment(2));
  EXPECT_FALSE(m.RemoveFragment(2));
  EXPECT_EQ(m.GetFragmentIds(), (std::vector<int>{1, 4}));
  m.ClearFragments();
  EXPECT_EQ(m.GetId(), -1);
}

TEST(SmsMessage, IsIncomplete) {
  struct Case {
    const char* name;
    int ref;
    int expected;
    std::vector<int> seqs;
    bool incomplete;
  } cases[] = {
      {"plain, one part, any expected count", -1, 5, {0}, false},
      {"plain, no parts", -1, 0, {}, false},
      {"plain, two parts", -1, 2, {1, 2}, false},
      {"plain, two parts not numbered", -1, 2, {0, 0}, true},
      {"concatenated, all parts", 3, 2, {1, 2}, false},
      {"concatenated, one part numbered 0", 3, 1, {0}, true},
      {"concatenated, fewer parts than expected", 3, 3, {1, 2}, true},
      {"concatenated, more parts than expected", 3, 1, {1, 2}, true},
  };
  // A lone part without a reference is complete whatever its number and the expected count, here 0
  // and 5. Several parts must be numbered 1 to n, and with a reference even a single part must be;
  // a count of parts that differs from the expected one then also makes the message incomplete.
  for (const Case& c : cases) {
    CSmsMessage m;
    m.SetConcatRefNum(c.ref);
    m.SetExpectedFragments(c.expected);
    for (int seq : c.seqs) m.SetFragmentSeqNum(m.AddFragment(), seq);
    EXPECT_EQ(m.IsIncomplete(), c.incomplete) << c.name;
  }
}

TEST(SmsMessage, BodyText) {
  struct Case {
    const char* name;
    // Each missing part up to this count shows as " (...) ", blanks included. Parts 1 and 2 of 4
    // thus end in two markers with two blanks between them.
    int expected;
    std::vector<std::pair<int, const char*>> parts;  // sequence number, body
    // Unset, a CR, an LF or a CR LF pair each become one CR LF, even when the pair is split over
    // two parts, while "\n\r" counts as two line ends. Set, a run of control characters becomes
    // one blank, again across parts: "a\t" and "\tb" give "a b".
    bool oneLine;
    const char* want;
  } cases[] = {
      {"parts 1 and 3 of 3", 3, {{1, "one"}, {3, "three"}}, false, "one (...) three"},
      {"parts 1 and 2 of 4", 4, {{1, "one"}, {2, "two"}}, false, "onetwo (...)  (...) "},
      {"part 2 of 2", 2, {{2, "two"}}, false, " (...) two"},
      {"LF first, CR last", 1, {{1, "\nmid\r"}}, false, "\r\nmid\r\n"},
      {"line ends across parts", 2, {{1, "a\r"}, {2, "\nb\n\rc"}}, false, "a\r\nb\r\n\r\nc"},
      {"one line", 1, {{1, "a\r\n\tb"}}, true, "a b"},
      {"one line, each run once", 2, {{1, "a\t"}, {2, "\tb\nc\r"}}, true, "a b c "},
  };
  for (const Case& c : cases) {
    CSmsMessage m;
    m.SetConcatRefNum(1);
    m.SetExpectedFragments(c.expected);
    for (const auto& [seq, body] : c.parts) {
      int i = m.AddFragment();
      m.SetFragmentSeqNum(i, seq);
      m.SetFragmentText(i, body);
    }
    EXPECT_EQ(m.GetBodyText(c.oneLine), c.want) << c.name;
  }
}

TEST(SmsMessage, BodyTextOfADamagedPartNumberStaysBounded) {
  CSmsMessage m;  // as a mailbox file with absurd numbers would load it
  m.SetExpectedFragments(2000000000);
  m.SetFragmentSeqNum(m.AddFragment(), 2000000000);
  m.SetFragmentText(0, "x");
  std::string text = m.GetBodyText(false);
  // A marker is 7 bytes, so the limit of 3570 bytes is room for 510 of them, against the two
  // billion that the stored numbers ask for.
  EXPECT_LT(text.size(), 255u * 7u * 2u);
  EXPECT_NE(text.find('x'), std::string::npos);
}

TEST(SmsMessage, StatusAndTheReadFlag) {
  CSmsMessage m;
  m.SetText("hi");
  m.AddFragment();
  m.SetStatus(kSmsStatusUnsent);
  EXPECT_FALSE(m.IsRead());
  EXPECT_TRUE(m.IsUnsent());
  EXPECT_EQ(m.FindUnsentFragment(), 0);
  // "*" only marks a part as pending and is not reported as an error.
  EXPECT_EQ(m.GetErrorText(), "");

  m.SetFragmentStatus(0, kSmsStatusSent);
  EXPECT_FALSE(m.IsRead());  // part 2 is still "*"
  EXPECT_FALSE(m.IsUnsent());
  // The search moves on to part 2, because a sent status has cleared the status text of part 1.
  EXPECT_EQ(m.FindUnsentFragment(), 1);
  m.SetFragmentStatus(1, kSmsStatusUnsent);
  m.SetFragmentStatusText(1, "CMS 41");
  EXPECT_EQ(m.GetErrorText(), "CMS 41");
  EXPECT_FALSE(m.IsRead());
  m.SetFragmentStatusText(1, "");
  EXPECT_TRUE(m.IsRead());  // no status text left

  m.SetFragmentStatus(1, 7);  // outside 0-3: stored, no status text
  EXPECT_EQ(m.GetFragment(1)->Status, 7);
  EXPECT_EQ(m.GetFragment(1)->StatusText, "");

  // Reaches every fragment but leaves the statuses 3 and 7 alone.
  m.SetStatusText("DAL Failure");
  EXPECT_EQ(States(m), (std::vector<FragmentState>{{0, 3, "DAL Failure"}, {0, 7, "DAL Failure"}}));
  EXPECT_FALSE(m.IsRead());
  m.MarkRead();
  EXPECT_TRUE(m.IsRead());
  // MarkRead turns on the read flag, yet part 1 is still found as unsent after the failure text,
  // although its status was 3.
  EXPECT_EQ(m.FindUnsentFragment(), 0);

  // Without fragments the status sets only the read flag.
  CSmsMessage empty;
  empty.SetStatus(kSmsStatusRead);
  EXPECT_TRUE(empty.IsRead());
  empty.SetStatusText("*");
  EXPECT_FALSE(empty.IsRead());
  EXPECT_TRUE(empty.IsUnsent());
  // IsUnsent can be true with no fragment to point at, so a caller has to test for -1 before using
  // the index.
  EXPECT_EQ(empty.FindUnsentFragment(), -1);
}

TEST(SmsMessage, FragmentSettersRefuseABadIndex) {
  CSmsMessage m;
  m.SetText("a");
  // With one fragment only index 0 is valid; these are the values just below and just above it.
  for (int bad : {-1, 1}) {
    EXPECT_FALSE(m.SetFragmentId(bad, 1));
    EXPECT_FALSE(m.SetFragmentSeqNum(bad, 1));
    EXPECT_FALSE(m.SetFragmentText(bad, "x"));
    EXPECT_FALSE(m.SetFragmentStatus(bad, 1));
    EXPECT_FALSE(m.SetFragmentStatusText(bad, "x"));
    EXPECT_EQ(m.GetFragment(bad), nullptr);
  }
  // The refused calls have left the text as it was.
  EXPECT_EQ(m.GetBodyText(false), "a");
}

TEST(SmsMessage, TextOperations) {
  CSmsMessage m;
  m.AppendText("ab");  // adds the first fragment
  m.AppendText("c");
  ASSERT_EQ(m.GetFragmentCount(), 1);
  const SmsFragment* f = m.GetFragment(0);
  EXPECT_EQ(f->Body, "abc");
  EXPECT_EQ(f->Id, -1);
  EXPECT_EQ(f->SeqNum, 0);
  m.AddFragment();
  // Appending goes to the last fragment, so "abc" in the first stays as it is.
  m.AppendText("d");
  EXPECT_EQ(m.GetFragment(1)->Body, "d");
  // Replaces both fragments by a single one. The euro sign is three bytes in UTF-8 and has to come
  // through unchanged.
  m.SetText("\xE2\x82\xAC only");
  ASSERT_EQ(m.GetFragmentCount(), 1);
  EXPECT_EQ(m.GetFragment(0)->Body, "\xE2\x82\xAC only");
}

TEST(SmsMessage, CopiesAreIndependent) {
  CSmsMessage m(Record(5, 0, "orig", 1, 2));
  CSmsMessage copy = m;
  copy.SetFragmentText(0, "changed");
  copy.MarkRead();
  copy.SetSender("other");
  EXPECT_EQ(m.GetFragment(0)->Body, "orig");
  EXPECT_FALSE(m.IsRead());
  EXPECT_EQ(m.GetSender(), "+4915112345678");
  EXPECT_EQ(copy.GetFragment(0)->Id, 5);
  // No reference was passed to Record; 7 is what it fills in for a part of several.
  EXPECT_EQ(copy.GetConcatRefNum(), 7);
}

}  // namespace
