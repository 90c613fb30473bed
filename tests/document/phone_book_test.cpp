// The phone-book model, the CSV reader, the file book's writer and its import.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/csv_reader.h"
#include "document/phone_book.h"
#include "document/phone_book_file.h"
#include "platform/atomic_file.h"
#include "tests/platform/temp_folder.h"
#include "tests/shipped_resources.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, number

// Keeps the book's order and its duplicates, so a comparison with the result checks positions as
// well as contents.
Entries Of(const CPhoneBook& book) {
  Entries out;
  for (int i = 0; i < book.GetCount(); ++i) out.emplace_back(book.GetAt(i)->GetName(), book.GetAt(i)->GetNumber());
  return out;
}

std::string FileText(const std::filesystem::path& path) {
  std::string text;
  platform::ReadWholeFile(path, &text);
  return text;
}

// A quote is special at the start of a field: "ab"c loses both quotes and becomes abc, while a"b
// keeps its quote as text. Since a line break ends the row even inside quotes, the rest of that
// field opens the next row and its closing quote stays as plain text. An empty line still counts
// as a row, holding one empty field.
TEST(CsvReader, ParsesRowsAndFields) {
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    const char* text;
    Rows rows;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b", {{"a", "b"}}},  // no line feed at the end
      {"", {}},
      {"\n", {{""}}},
      {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"a,\n", {{"a", ""}}},
      {",\n", {{"", ""}}},
      {"\"a, b\",c\n", {{"a, b", "c"}}},
      {"\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
      {"\"x\ny\"\n", {{"x"}, {"y\""}}},  // a line break inside quotes ends the row
      {"\"ab\"c,d\n", {{"abc", "d"}}},
      {"a\"b,c\n", {{"a\"b", "c"}}},
      {"a\rb\r\n", {{"a\rb"}}},  // only a CR before a line feed goes
      {"a,b,c,d\n", {{"a", "b", "c", "d"}}},
  };
  for (const auto& c : cases) {
    CCsvReader reader;
    EXPECT_TRUE(reader.ParseText(c.text));
    EXPECT_EQ(reader.Rows(), c.rows) << c.text;
  }
}

TEST(CsvReader, LoadFailsOnAFileThatCannotBeRead) {
  testutil::TempFolder dir;
  CCsvReader reader;
  EXPECT_FALSE(reader.Load((dir.Path() / "missing.csv").string()));
  EXPECT_FALSE(reader.Load(dir.Path().string()));  // a folder opens but does not read
  // The same reader has just failed twice, so this also shows that a failed load leaves it usable.
  ASSERT_TRUE(reader.Load(dir.Write("x.csv", "a,b\r\n").string()));
  EXPECT_EQ(reader.Rows(), (std::vector<std::vector<std::string>>{{"a", "b"}}));
  ASSERT_TRUE(reader.Load(dir.Write("y.csv", "c\n").string()));  // a new load starts afresh
  EXPECT_EQ(reader.Rows(), (std::vector<std::vector<std::string>>{{"c"}}));
}

TEST(PhoneBook, ListOperationsAndLookups) {
  CPhoneBook book;
  EXPECT_TRUE(book.Add(CPhoneBookEntry("Anna", "123")));
  book.Add(CPhoneBookEntry("Bob", "456"));
  book.Add(CPhoneBookEntry("Anna", "789"));
  // Name and number must both match, which passes over the Anna at index 0 and finds the one at 2.
  // Letter case counts.
  EXPECT_EQ(book.FindByNameAndNumber("Anna", "789"), 2);
  EXPECT_EQ(book.FindByNameAndNumber("anna", "789"), -1);
  EXPECT_EQ(book.FindEntry(CPhoneBookEntry("Bob", "456")), 1);
  EXPECT_EQ(book.FindNameByNumber("456"), "Bob");
  // This lookup wants the whole number: "45" begins "456" and still finds nothing.
  EXPECT_EQ(book.FindNameByNumber("45"), "");

  EXPECT_EQ(book.GetAt(3), nullptr);
  EXPECT_EQ(book.GetAt(-1), nullptr);
  book.SetAt(7, CPhoneBookEntry("X", "1"));  // a bad index changes nothing
  // True comes back even for an index outside the list, so the result does not tell whether an
  // entry went; the count does.
  EXPECT_TRUE(book.RemoveAt(9));
  EXPECT_EQ(book.GetCount(), 3);
  book.SetAt(1, CPhoneBookEntry("Carl", "000"));
  EXPECT_TRUE(book.RemoveAt(0));
  EXPECT_EQ(Of(book), (Entries{{"Carl", "000"}, {"Anna", "789"}}));
  book.RemoveAll();
  EXPECT_EQ(book.GetCount(), 0);
}

// An entry's score is the length of the tail it shares with the number, held to one less than the
// entry's own length, and six is the least that matches. Against 0301234567, the entry 1234567
// scores 6 though all seven digits agree, and 991234567 scores 7, so the longer entry wins in
// either order. The entry 123456 can reach 5 at best and is not matched even by itself.
TEST(PhoneBook, MatchNumberTakesTheLongestSharedTailBelowTheWholeNumber) {
  struct Case {
    std::vector<std::string> numbers;  // entries named "e0", "e1" ... in this order
    std::string number;
    std::string name;
    int length;
  } cases[] = {
      // Nine digits sharing the last seven, then the seven digits themselves.
      {{"991234567", "1234567"}, "0301234567", "e0", 7},
      {{"1234567", "991234567"}, "0301234567", "e1", 7},
      {{"123456"}, "123456", "", 0},  // six characters never match
      {{"1234567"}, "1234567", "e0", 6},
      {{"+4930123456", "030123456"}, "0030123456", "e0", 8},  // a tie goes to the earlier entry
      {{"555555"}, "99555555", "", 0},
      {{"12345678"}, "87654321", "", 0},
  };
  for (const auto& c : cases) {
    CPhoneBook book;
    for (size_t i = 0; i < c.numbers.size(); ++i) book.Add(CPhoneBookEntry("e" + std::to_string(i), c.numbers[i]));
    // Starts at a value that no case expects, so the cases without a match prove that the length
    // is set to 0 and not left alone.
    int length = -1;
    EXPECT_EQ(book.MatchNumber(c.number, &length), c.name) << c.number;
    EXPECT_EQ(length, c.length) << c.number;
  }
}

// Each test gets its own library and empty folder. The tests check Loaded() first, because without
// the library's number characters an import would fail for a reason that has nothing to do with
// the case.
class PhoneBookFileTest : public ::testing::Test {
 protected:
  testutil::ShippedResources library_;  // the number characters that the import keeps
  testutil::TempFolder dir_;
};

TEST_F(PhoneBookFileTest, SavedBookReloadsWholeWithServiceCodesQuotesAndCrLf) {
  ASSERT_TRUE(library_.Loaded());
  const std::string path = (dir_.Path() / "Phonebook.csv").string();
  {
    CPhoneBookFile book(path);
    EXPECT_EQ(book.GetCount(), 0);  // no file yet
    book.Add(CPhoneBookEntry("Balance", "*100#"));
    book.Add(CPhoneBookEntry("Say \"hi\"", "+4930123"));
    // The reader ends a row at a line break even inside quotes, so the writer puts a space for the
    // CR and another for the LF. The entry stays on one row but reloads with two spaces in its
    // name.
    book.Add(CPhoneBookEntry("Two\r\nlines", "#31#0301"));
    EXPECT_TRUE(book.Save(""));
  }
  EXPECT_EQ(FileText(path),
            "\"Balance\",\"*100#\"\r\n\"Say \"\"hi\"\"\",\"+4930123\"\r\n\"Two  lines\",\"#31#0301\"\r\n");
  // Giving the constructor a path reads that file at once, through the same import that the tests
  // below use.
  CPhoneBookFile again(path);
  EXPECT_FALSE(again.IsFileProtected());
  EXPECT_EQ(Of(again), (Entries{{"Balance", "*100#"}, {"Say \"hi\"", "+4930123"}, {"Two  lines", "#31#0301"}}));

  // An export goes to the path given; the book's own path stays.
  const std::string exported = (dir_.Path() / "export.csv").string();
  EXPECT_TRUE(again.Save(exported));
  EXPECT_EQ(FileText(exported), FileText(path));
  EXPECT_EQ(again.GetPath(), path);
  EXPECT_FALSE(again.Save((dir_.Path() / "no" / "such" / "folder.csv").string()));
  CPhoneBook plain;
  EXPECT_FALSE(plain.Save(""));
}

// The number column is the one whose fields all read as numbers, and the second wins when both do.
// A first row without a number is taken as a header; further down, such a row spoils the column
// and the whole file is refused. Rows with fewer than two fields or with an empty one are skipped,
// and fields after the second are ignored.
TEST_F(PhoneBookFileTest, ImportTakesEitherColumnOrderAndAHeaderRow) {
  ASSERT_TRUE(library_.Loaded());
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    Entries entries;
  } cases[] = {
      {"header", "Name,Phone\r\nAnna,+49 (170) 123-45\r\nBob,0301234\r\n", true,
       {{"Anna", "+4917012345"}, {"Bob", "0301234"}}},
      {"header on line 2", "Anna,123\nName,Phone\n", false, {}},
      {"columns swapped", "123,Anna\n456,Bob\n", true, {{"Anna", "123"}, {"Bob", "456"}}},
      {"both numeric: the second is the number", "123,456\n", true, {{"123", "456"}}},
      {"too few columns and empty fields", "Anna\n,123\nBob,\nCarl,789\n", true, {{"Carl", "789"}}},
      {"too many columns", "Anna,123,extra,more\n", true, {{"Anna", "123"}}},
      {"empty lines", "\nAnna,123\n\n\n", true, {{"Anna", "123"}}},
      {"no column of numbers", "Anna,123\n456,Bob\n", false, {}},
      {"service codes first and later", "\"Balance\",\"*100#\"\r\n\"Anna\",\"123\"\r\n\"Top up\",\"*100#\"\r\n", true,
       {{"Balance", "*100#"}, {"Anna", "123"}, {"Top up", "*100#"}}},
      {"quoted with commas", "\"Smith, J\",\"+1 2\"\n\"say \"\"hi\"\"\",3\n", true,
       {{"Smith, J", "+12"}, {"say \"hi\"", "3"}}},
      {"no line feed at the end", "Anna,123", true, {{"Anna", "123"}}},
      {"empty file", "", true, {}},
      {"only a header", "Name,Phone\r\n", true, {}},
  };
  for (const auto& c : cases) {
    const auto path = dir_.Write("import.csv", c.text);
    // This book starts without a path and takes that of the imported file, even when the import is
    // refused.
    CPhoneBookFile book;
    book.Add(CPhoneBookEntry("Kept", "1"));  // an import appends
    EXPECT_EQ(book.Import(path.string()), c.ok) << c.name;
    // A refused file must add nothing, not even its good rows, so "Kept" then stands alone.
    Entries want{{"Kept", "1"}};
    want.insert(want.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(Of(book), want) << c.name;
    EXPECT_EQ(book.GetPath(), path.string()) << c.name;
  }
  CPhoneBookFile book;
  EXPECT_FALSE(book.Import((dir_.Path() / "missing.csv").string()));
  EXPECT_FALSE(book.Import(dir_.Path().string()));
}

TEST_F(PhoneBookFileTest, AnOwnFileThatDoesNotImportIsNeverWrittenOver) {
  ASSERT_TRUE(library_.Loaded());
  // The second column holds 123 and then Phone, so neither column is all numbers and the import is
  // refused.
  const char* text = "Anna,123\r\nName,Phone\r\n";
  const auto path = dir_.Write("Phonebook.csv", text);
  CPhoneBookFile book(path.string());
  EXPECT_TRUE(book.IsFileProtected());
  EXPECT_EQ(book.GetCount(), 0);
  book.Add(CPhoneBookEntry("New", "1"));
  // An empty path means the book's own file. Writing it now would replace rows that were never
  // read into the book with the single new entry.
  EXPECT_FALSE(book.Save(""));
  EXPECT_EQ(FileText(path), text);
  const std::string exported = (dir_.Path() / "export.csv").string();
  EXPECT_TRUE(book.Save(exported));  // an export elsewhere still works
  EXPECT_EQ(FileText(exported), "\"New\",\"1\"\r\n");
}

// A plus sign counts at the front and once, so "++1" and "1+2" fail. Empty text passes, so a
// caller that needs a number must check for emptiness itself.
TEST(IsPhoneNumberText, NumbersWithPunctuationAndServiceCodes) {
  struct Case {
    const char* text;
    bool number;
  } cases[] = {{"+49 (30) 123-45", true}, {"*100#", true}, {"", true},  {"+", true},
               {"++1", false},            {"1+2", false},  {"Anna", false}, {"12a", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPhoneNumberText(c.text), c.number) << c.text;
}

}  // namespace
