// The network names table over operator-list answers packed as the DAL packs them.
#include "document/network_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;  // code, name as the card sent it

std::unique_ptr<DalOperatorListPayload> Answer(const Rows& rows) {
  auto p = std::make_unique<DalOperatorListPayload>();
  std::memset(p.get(), 0, sizeof *p);
  p->capacity = static_cast<int32_t>(sizeof p->rows);
  for (const auto& [code, name] : rows) {
    std::memcpy(p->rows + p->used, code.c_str(), code.size() + 1);
    p->used += static_cast<int32_t>(code.size() + 1);
    std::memcpy(p->rows + p->used, name.c_str(), name.size() + 1);
    p->used += static_cast<int32_t>(name.size() + 1);
    ++p->count;
  }
  return p;
}

std::vector<std::string> Names(const CNetworkNames& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.GetCount(); ++i) out.push_back(t.GetName(i));
  return out;
}

}  // namespace

// Sorted by bytes; equal names get their codes and sit together, every member of a run of
// three included; names decode from the card's alphabet first.
TEST(NetworkNames, EqualNamesGetTheirCodesAndSortTogether) {
  CNetworkNames t;
  t.Build(Answer({{"26202", "Beta"},
                  {"23410", "Alpha"},
                  {"20801", "Same"},
                  {"20802", "Same"},
                  {"26201", "Alpha"},
                  {"20803", "Same"},
                  {"22801", "800041006200"},  // "Ab" as UCS-2 alpha text
                  {"22802", "zed"}}).get(),
          false);
  const std::vector<std::string> expected = {
      "Ab",   "Alpha (MCC,MNC=23410)", "Alpha (MCC,MNC=26201)", "Beta",
      "Same (MCC,MNC=20801)", "Same (MCC,MNC=20802)", "Same (MCC,MNC=20803)", "zed",
  };
  // Rows with equal names keep no particular order: compare the runs as sets.
  std::vector<std::string> got = Names(t);
  ASSERT_EQ(got.size(), expected.size());
  std::sort(got.begin() + 1, got.begin() + 3);
  std::sort(got.begin() + 4, got.begin() + 7);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(t.CodeFromName("Alpha (MCC,MNC=26201)"), "26201");
  EXPECT_EQ(t.CodeFromName("Beta"), "26202");
  EXPECT_EQ(t.NameFromCode("20802"), "Same (MCC,MNC=20802)");
  EXPECT_EQ(t.NameFromCode("22801"), "Ab");
  // Misses.
  EXPECT_EQ(t.CodeFromName("Alpha"), "0");
  EXPECT_EQ(t.CodeFromName("beta"), "0");
  EXPECT_EQ(t.NameFromCode("2620"), "");
  EXPECT_EQ(t.GetName(-1), "");
  EXPECT_EQ(t.GetName(8), "");
}

TEST(NetworkNames, ASuffixedLongNameIsCutAtACharacterBoundary) {
  const std::string longAscii(145, 'n');
  const std::string longUtf8 = std::string(135, 'u') + "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";  // 145 bytes
  CNetworkNames t;
  t.Build(Answer({{"11111", longAscii}, {"22222", longAscii}, {"33333", longUtf8}, {"44444", longUtf8}}).get(), false);
  ASSERT_EQ(t.GetCount(), 4);
  EXPECT_EQ(t.GetName(0), longAscii + " (MC");
  EXPECT_EQ(t.GetName(0).size(), 149u);
  EXPECT_EQ(t.GetName(2), longUtf8 + " (MC");
  // A name of 148 bytes ending in a two-byte character keeps the character whole.
  const std::string edge = std::string(146, 'e') + "\xC3\xA4";
  t.Build(Answer({{"11111", edge}, {"22222", edge}}).get(), false);
  EXPECT_EQ(t.GetName(0), edge + " ");
}

TEST(NetworkNames, EmptyAndMissingAnswersGiveNoRows) {
  CNetworkNames t;
  t.Build(Answer({}).get(), false);
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.CodeFromName(""), "0");
  EXPECT_EQ(t.NameFromCode(""), "");
  t.Build(Answer({{"26201", "One"}}).get(), false);
  t.Build(nullptr, false);
  EXPECT_EQ(t.GetCount(), 0);
}

// The table holds its own rows: the answer it was built from may go at once.
TEST(NetworkNames, ARebuildKeepsNothingOfTheOldAnswer) {
  CNetworkNames t;
  {
    auto first = Answer({{"26201", "First"}, {"26202", "Second"}});
    t.Build(first.get(), false);
    std::memset(first.get(), 0x55, sizeof *first);
  }
  EXPECT_EQ(Names(t), (std::vector<std::string>{"First", "Second"}));
  auto second = Answer({{"23410", "Third"}});
  t.Build(second.get(), false);
  second.reset();
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Third"}));
  EXPECT_EQ(t.NameFromCode("26201"), "");
}

// With the built-in names asked for, a known code takes the built-in name and an unknown
// one keeps the card's.
TEST(NetworkNames, BuiltInNamesReplaceTheCardsForKnownCodes) {
  CNetworkNames t;
  t.Build(Answer({{"99999", "Card Name"}, {"46000", "Card"}}).get(), true);
  EXPECT_EQ(t.NameFromCode("99999"), "Card Name");
  EXPECT_EQ(t.NameFromCode("46000"), "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8");
  t.Build(Answer({{"46000", "Card"}}).get(), false);
  EXPECT_EQ(t.NameFromCode("46000"), "Card");
  EXPECT_TRUE(NetworkNamesUseBuiltIn(true));
  EXPECT_FALSE(NetworkNamesUseBuiltIn(false));  // the program's own table has no RCDATA 1303
}
