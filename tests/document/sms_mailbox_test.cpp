// The mailbox file format: the written bytes, reading files of the program and by hand,
// quoting of separator lines, senders and dates, long lines, and the round trip.
#include "document/sms_mailbox.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "document/sms_file_folder.h"
#include "tests/document/sms_folder_dump.h"
#include "platform/clock.h"
#include "tests/platform/temp_folder.h"
#include "tests/platform/wall_time.h"

namespace {

using smstest::Dump;

// Binary mode keeps the CR LF pairs as stored, which the byte comparisons need. A fixture that
// cannot be opened comes back as an empty string, so the caller's comparison reports it.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(QORWW_FIXTURES) + "/mailbox/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string WithoutCr(std::string s) {
  std::erase(s, '\r');
  return s;
}

class SmsMailbox : public ::testing::Test {
 protected:
  // With the zone at UTC0 local time equals UTC, so a clock set to 03:02:01 UTC reads back as 3,
  // 2, 1 whatever the machine's zone is.
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  void TearDown() override {
    // Ended before tzset, so that the C library rereads TZ as it stands once tz_ is gone. The
    // other way round it would take up the test's own zone again.
    tz_.reset();
    ::tzset();
  }
  // Loads `text` through a mailbox file of the given kind.
  std::string LoadDump(const std::string& text, int kind) {
    auto path = dir_.Write("Box.mbx", text);
    CSmsFileFolder folder(path, kind);
    // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
    // returns void.
    EXPECT_TRUE(folder.IsValid());
    return Dump(folder);
  }

  testutil::TempFolder dir_;
  // Made with the fixture object, thus before SetUp changes TZ, and held by pointer so that
  // TearDown can end it ahead of its tzset call.
  std::unique_ptr<testutil::ScopedEnv> tz_ = std::make_unique<testutil::ScopedEnv>("TZ", nullptr);
};

// Day, month, two-digit year, hour, minute, second and zone: the "Thu Dec 17 11:57:58 2026 +0" of
// the separator lines below.
const DalTimeStamp kDec17 = {17, 12, 26, 11, 57, 58, 0};

// The messages of the written fixture: a received message with separator-like lines, a
// message of three parts, and an outgoing one with no sender and an error text.
void FillGolden(CSmsFolder& folder) {
  auto plain = std::make_unique<CSmsMessage>();
  plain->SetSender("My Bank");
  plain->SetServiceCenterNum("+491710760000");
  plain->SetTime(kDec17);
  plain->SetExpectedFragments(1);
  plain->SetText("Hello\r\nFrom here\r\n>From here\r\n\r\nbye");
  // Must follow SetText, which makes the fragment that index 0 names; the fragment setters refuse
  // an index that has no fragment.
  plain->SetFragmentSeqNum(0, 1);
  plain->SetStatus(kSmsStatusRead);
  folder.Add(std::move(plain));

  auto parts = std::make_unique<CSmsMessage>();
  parts->SetSender("+4915112345678");
  parts->SetTime({1, 2, 27, 8, 5, 0, 0});
  parts->SetConcatRefNum(42);
  parts->SetExpectedFragments(3);
  for (int i = 0; i < 3; ++i) {
    // The index f runs 0, 1, 2 while the sequence numbers run 1, 2, 3. Part two opens with "From
    // ", so quoting is also needed on the first line of a body.
    int f = parts->AddFragment();
    parts->SetFragmentSeqNum(f, i + 1);
    parts->SetFragmentText(f, i == 1 ? "From part two" : "part " + std::to_string(i + 1));
    parts->SetFragmentStatus(f, i == 2 ? kSmsStatusUnread : kSmsStatusRead);
  }
  folder.Add(std::move(parts));

  auto out = std::make_unique<CSmsMessage>();
  out->SetRecipient("+491701234567");
  out->SetTime(kDec17);
  out->SetConcatRefNum(7);
  out->SetExpectedFragments(1);
  out->SetEncodeFormat(2);
  out->SetAttemptsLeft(0);
  out->SetText("failed");
  out->SetFragmentSeqNum(0, 1);
  out->SetFragmentStatus(0, kSmsStatusUnsent);
  // Set after the status, since setting a status rewrites the status text and would replace this
  // one.
  out->SetFragmentStatusText(0, "Network timeout");
  folder.Add(std::move(out));
}

TEST_F(SmsMailbox, WritesTheGoldenFileByteForByteAndReadsItBack) {
  CSmsFolder folder(kSmsFolderReceived);
  FillGolden(folder);
  const std::string written = FormatMailbox(folder);
  EXPECT_EQ(written, ReadFixture("written.mbx"));

  // Read back: the same messages, the body's line ends as CR LF, ids 0..n-1.
  std::string expected = Dump(folder);
  // The dumps can be compared directly because the bodies in FillGolden already use CR LF; a bare
  // LF would come back as CR LF and differ.
  EXPECT_EQ(LoadDump(written, kSmsFolderReceived), expected);
}

TEST_F(SmsMailbox, ReadsAFileByHandWithItsDefaults) {
  const std::string file = ReadFixture("read.mbx");
  // Without a CR in the fixture the LF-only check at the end would load the same bytes twice and
  // prove nothing.
  ASSERT_NE(file.find("\r\n"), std::string::npos);
  const std::string saved = LoadDump(file, kSmsFolderReceived);
  EXPECT_EQ(saved, ReadFixture("read.saved.txt"));
  // The status that a record without X-StatusVal takes follows the folder's kind.
  const std::string unsent = LoadDump(file, kSmsFolderOutgoing);
  EXPECT_EQ(unsent, ReadFixture("read.unsent.txt"));
  // A file with LF alone loads the same.
  EXPECT_EQ(LoadDump(WithoutCr(file), kSmsFolderReceived), saved);
}

TEST_F(SmsMailbox, SeparatorLinesAreQuotedOnWriteAndUnquotedOnRead) {
  // A separator line is any number of '>' followed by "From" and a blank. The blank counts:
  // "From:x" and a bare ">>>" are ordinary lines.
  EXPECT_TRUE(IsMboxFromLine("From "));
  EXPECT_TRUE(IsMboxFromLine(">>>From x"));
  EXPECT_FALSE(IsMboxFromLine("From:x"));
  EXPECT_FALSE(IsMboxFromLine(" From x"));
  EXPECT_FALSE(IsMboxFromLine(">>>"));
  EXPECT_FALSE(IsMboxFromLine(""));

  CSmsFolder folder(kSmsFolderReceived);
  auto m = std::make_unique<CSmsMessage>();
  m->SetText("From here\n>From here\n>>From\nFrom:\n>no");
  folder.Add(std::move(m));
  const std::string text = FormatMailbox(folder);
  // Each separator-like line gains one '>', so "From here" becomes ">From here" and ">From here"
  // becomes ">>From here". ">>From" has no blank after it and ">no" no From, so both stay. The
  // leading empty line is the end of the headers.
  EXPECT_NE(text.find("\r\n\r\n>From here\r\n>>From here\r\n>>From\r\nFrom:\r\n>no\r\n"), std::string::npos) << text;
  CSmsFolder back(kSmsFolderReceived);
  ParseMailbox(text, back);
  ASSERT_EQ(back.GetCount(), 1);
  // Reading takes one '>' off the lines that match, which undoes the quoting exactly; ">>From"
  // keeps both of its marks.
  EXPECT_EQ(back.GetAt(0)->GetFragment(0)->Body, "From here\r\n>From here\r\n>>From\r\nFrom:\r\n>no");
}

TEST_F(SmsMailbox, SendersKeepTheirDateAndCannotPlantLines) {
  struct Case {
    const char* sender;
    const char* read;  // the sender read back
  } cases[] = {
      {"A", "A"},
      {"My Bank", "My Bank"},
      {"", ""},
      {"x\nFrom: forged\n\nFrom evil Thu Dec 17 11:57:58 2026 +0", "x From: forged  From evil Thu Dec 17 11:57:58 2026 +0"},
      {"tab\tcr\rdel\x7f", "tab cr del "},
  };
  // Each control character turns into one blank, which is why the two line ends before "From evil"
  // leave two blanks. That sender also carries a date of its own, yet the message must keep its
  // time of 3 April 2025.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    CSmsFolder folder(kSmsFolderReceived);
    auto m = std::make_unique<CSmsMessage>();
    m->SetSender(c.sender);
    // If the line end got through, the rest would be read as a status header of its own.
    m->SetRecipient("to\r\nX-StatusVal: 3");
    m->SetServiceCenterNum("+49\n");
    m->SetTime({3, 4, 25, 5, 6, 7, 0});
    m->SetText("body");
    folder.Add(std::move(m));
    CSmsFolder back(kSmsFolderReceived);
    ParseMailbox(FormatMailbox(folder), back);
    // More than one message here would mean that the "From evil" text had opened a record.
    ASSERT_EQ(back.GetCount(), 1);
    const CSmsMessage& r = *back.GetAt(0);
    EXPECT_EQ(r.GetSender(), c.read);
    EXPECT_EQ(r.GetRecipient(), "to  X-StatusVal: 3");
    EXPECT_EQ(r.GetServiceCenterNum(), "+49 ");
    ASSERT_EQ(r.GetFragmentCount(), 1);
    EXPECT_EQ(r.GetFragment(0)->Body, "body");
    const DalTimeStamp t = r.GetTime();
    EXPECT_EQ(std::vector<int>({t.day, t.month, t.year, t.hour, t.minute, t.second}),
              std::vector<int>({3, 4, 25, 5, 6, 7}));
  }
}

// The lengths go far beyond a usual line buffer. A reader that cut lines into pieces would take
// the tail of the header or of the body for a new line.
TEST_F(SmsMailbox, LongLinesLoadWholeWithEverythingAfterThem) {
  const std::string longBody(600, 'b');
  const std::string longHeader = "X-Unknown: " + std::string(100000, 'h');
  std::string file = "From A Thu Dec 17 11:57:58 2026 +0\r\nFrom: A\r\n" + longHeader +
                     "\r\nX-StatusVal: 1\r\n\r\nfirst\r\n" + longBody + "\r\nlast\r\n" +
                     "From B Thu Dec 17 11:57:58 2026 +0\r\nFrom: B\r\n\r\nsecond\r\n";
  auto path = dir_.Write("Saved.mbx", file);
  CSmsFileFolder folder(path, kSmsFolderReceived);
  ASSERT_EQ(folder.GetCount(), 2);
  // The line end after "last" closes the record and is not part of the body.
  EXPECT_EQ(folder.GetAt(0)->GetFragment(0)->Body, "first\r\n" + longBody + "\r\nlast");
  EXPECT_EQ(folder.GetAt(1)->GetSender(), "B");
  // Saving writes over the file just loaded, so the next folder reads the program's own output and
  // not the text above.
  ASSERT_TRUE(folder.Save());
  CSmsFileFolder again(path, kSmsFolderReceived);
  EXPECT_EQ(Dump(again), Dump(folder));
}

TEST_F(SmsMailbox, RecordsJoinByTheirFragmentIndex) {
  // Part 2 of a message whose part 1 never came follows another message: it stays a
  // message of its own. Without the index the sequence number decides.
  const char* file =
      "From A Thu Dec 17 11:57:58 2026 +0\nFrom: A\nX-FragmentIndex: 0\nX-ConcatRefNum: 1\nX-ConcatSeqNum: 1\n\na1\n"
      "From B Thu Dec 17 11:57:58 2026 +0\nFrom: B\nX-FragmentIndex: 0\nX-ConcatRefNum: 2\nX-ConcatSeqNum: 2\n"
      "X-ExpectedFragments: 2\n\nb2\n"
      "From B Thu Dec 17 11:57:58 2026 +0\nFrom: B\nX-FragmentIndex: 1\nX-ConcatRefNum: 2\nX-ConcatSeqNum: 1\n\nb1\n"
      "From C Thu Dec 17 11:57:58 2026 +0\nFrom: C\nX-ConcatRefNum: 3\nX-ConcatSeqNum: 2\n\nc2\n"
      "From C Thu Dec 17 11:57:58 2026 +0\nFrom: C\nX-ConcatRefNum: 3\nX-ConcatSeqNum: 1\n\nc1\n";
  CSmsFolder folder(kSmsFolderReceived);
  ParseMailbox(file, folder);
  // Index 0 opens the message of b2 although its number is 2, and index 1 joins b1 although its
  // number is 1. c2 has no index, so its number 2 joins it to the message before, despite another
  // sender and reference; c1 with number 1 opens the third.
  ASSERT_EQ(folder.GetCount(), 3);
  const CSmsMessage& b = *folder.GetAt(1);
  ASSERT_EQ(b.GetFragmentCount(), 3);  // b2, b1 by the index, c2 by its sequence number
  EXPECT_EQ(b.GetFragment(1)->Body, "b1");
  EXPECT_EQ(b.GetFragment(2)->Body, "c2");
  // Still the count from the header of b2; the joined c2 does not raise it to 3.
  EXPECT_EQ(b.GetExpectedFragments(), 2);
  EXPECT_EQ(folder.GetAt(2)->GetFragment(0)->Body, "c1");
}

TEST_F(SmsMailbox, DatesThatCannotBeReadTakeTheCurrentTimeAndValuesTheirCleanForm) {
  // Has to be in place before ParseMailbox runs, which asks for the current time when a date fails
  // to parse.
  platform::ScopedManualClock clock;
  clock->SetWallTime(testutil::UtcWallTime(2026, 5, 4, 3, 2, 1));
  // The literals are split after \x01 because a hex escape takes in all hex digits that follow:
  // "\x01B" would be the single character 0x1B.
  const char* file =
      "From A no date at all\nFrom: A\n\n"
      "From A Thu Dec 17 11:57:58 20260 +0\nFrom: A\n\n"  // a year past 9999
      "From \x01" "B Thu Dec 17 11:57:58 2026 +0\nFrom: \x01" "B\nX-Status: \x02\x03\n\n";
  CSmsFolder folder(kSmsFolderReceived);
  ParseMailbox(file, folder);
  ASSERT_EQ(folder.GetCount(), 3);
  for (int i = 0; i < 2; ++i) {
    const DalTimeStamp t = folder.GetAt(i)->GetTime();
    EXPECT_EQ(std::vector<int>({t.day, t.month, t.year, t.hour, t.minute, t.second}),
              std::vector<int>({4, 5, 26, 3, 2, 1}));
  }
  // Control characters read as blanks, and blanks after the colon are skipped.
  EXPECT_EQ(folder.GetAt(2)->GetSender(), "B");
  // Both control characters become blanks, and those are skipped after the colon, so nothing is
  // left of the value.
  EXPECT_EQ(folder.GetAt(2)->GetFragment(0)->StatusText, "");
  EXPECT_EQ(folder.GetAt(2)->GetTime().day, 17);
}

// The body as it comes back: line ends as CR LF (a CR before an LF is part of the line
// end), everything else as it was.
std::string Normalised(const std::string& body) {
  std::string out;
  // A CR right before an LF is dropped and the LF then brings its own, so "\r\n" stays one line
  // end and "\r\r\n" keeps its first CR. A CR at the very end or before other text is copied.
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
    if (body[i] == '\n') out += '\r';
    out += body[i];
  }
  return out;
}

TEST_F(SmsMailbox, GeneratedBodiesRoundTrip) {
  // The pieces matter by how they join: "From" and " " make a separator line only together, and
  // "\r" next to "\n" makes one line end out of two pieces.
  const char* const pieces[] = {"From ", ">From x", ">>From", "From", "\r", "\n", "\r\n", "", "text", " ", ">", ":"};
  // The fixed seed gives the same bodies on every run, so a failing round can be repeated.
  std::mt19937 rng(4711);
  for (int round = 0; round < 300; ++round) {
    CSmsFolder folder(round % 2 ? kSmsFolderOutgoing : kSmsFolderReceived);
    std::vector<std::string> bodies;
    const int messages = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < messages; ++i) {
      auto m = std::make_unique<CSmsMessage>();
      m->SetSender(rng() % 2 ? "From x" : "");
      m->SetTime(kDec17);
      // Gives -1, 0 or 1, where -1 stands for no reference.
      m->SetConcatRefNum(static_cast<int>(rng() % 3) - 1);
      const int parts = 1 + static_cast<int>(rng() % 3);
      m->SetExpectedFragments(m->GetConcatRefNum() < 0 ? 1 : parts);
      for (int p = 0; p < parts; ++p) {
        std::string body;
        for (int n = static_cast<int>(rng() % 8); n > 0; --n) body += pieces[rng() % std::size(pieces)];
        const int f = m->AddFragment();
        m->SetFragmentText(f, body);
        // Without a reference all parts carry number 1, so the numbers give no order to join by,
        // and the message count must still come back right.
        m->SetFragmentSeqNum(f, m->GetConcatRefNum() < 0 ? 1 : p + 1);
        m->SetFragmentStatus(f, static_cast<int>(rng() % 4));
        bodies.push_back(Normalised(body));
      }
      folder.Add(std::move(m));
    }
    const std::string text = FormatMailbox(folder);
    // The same kind as the source, since the kind decides the status of a record that has none.
    CSmsFolder back(folder.GetKind());
    ParseMailbox(text, back);
    ASSERT_EQ(back.GetCount(), messages) << smstest::Escaped(text);
    size_t k = 0;
    for (int i = 0; i < back.GetCount(); ++i)
      for (const SmsFragment& f : back.GetAt(i)->GetFragments()) {
        // Stops before bodies is read past its end when too many fragments come back; the check of
        // k after the loop finds the ones that got lost.
        ASSERT_LT(k, bodies.size());
        EXPECT_EQ(f.Body, bodies[k++]) << smstest::Escaped(text);
      }
    EXPECT_EQ(k, bodies.size());
    EXPECT_EQ(FormatMailbox(back), text);  // written again, the same bytes
  }
}

}  // namespace
