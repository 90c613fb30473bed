// The settings view's logic without windows: the category rows by configuration, the
// skipping of header and separator rows, the network-state texts, the own-number indexes
// and the number limits.
#include <gtest/gtest.h>

#include <cstring>

#include "common/modem_config.h"
#include "dal/dal_payloads.h"
#include "ui/settings_categories.h"
#include "ui/settings_number_edit.h"
#include "ui/settings_numbers.h"
#include "ui/settings_sms.h"

namespace {

using ui::CategoryRows;

CategoryRows RowsOf(const CModemConfig& config) {
  CategoryRows rows;
  for (int index : ui::VisibleCategories(config)) rows.Add(index);
  return rows;
}

CModemConfig AllFlags(bool on) {
  CModemConfig config;
  config.SupportCallMgr = config.SupportWireless = config.SupportFreqBandSelect =
      config.SupportSettingsPreferredNetworks = on;
  return config;
}

TEST(SettingsCategories, TheConfigurationDecidesTheRows) {
  EXPECT_EQ(ui::VisibleCategories(AllFlags(false)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(ui::VisibleCategories(AllFlags(true)).size(), 25u);

  CModemConfig some;
  some.SupportFreqBandSelect = true;
  some.SupportWireless = true;
  const CategoryRows rows = RowsOf(some);
  EXPECT_EQ(rows.Count(), 14);
  EXPECT_EQ(rows.RowOf(ui::SETTINGS_FREQUENCY_BAND), 10);
  EXPECT_EQ(rows.RowOf(ui::SETTINGS_WLAN), 13);
  EXPECT_EQ(rows.CategoryOf(11), 22);
  EXPECT_TRUE(rows.IsSeparatorRow(11));
  EXPECT_TRUE(rows.IsHeaderRow(12));
  EXPECT_TRUE(rows.IsPaneRow(13));
  // A category the configuration hides has row 0, as every category before the list fills.
  EXPECT_EQ(rows.RowOf(ui::SETTINGS_PREFERRED_NETWORKS), 0);
  EXPECT_EQ(rows.RowOf(ui::SETTINGS_DIVERT_VOICE), 0);
  EXPECT_EQ(rows.CategoryOf(14), -1);
}

TEST(SettingsCategories, HeadersAndSeparatorsAreSkippedTowardsTheMove) {
  const CategoryRows all = RowsOf(AllFlags(true));
  const struct {
    int row;
    int current;
    int expected;
  } cases[] = {
      {0, 1, 1},    // the top header: down to the first pane row
      {0, 6, 1},    // row 0 always goes down
      {3, 2, 5},    // down from SMS: the separator and the header below are passed
      {4, 2, 5},
      {4, 5, 2},    // up from Phone Lock: header and separator above are passed
      {8, 9, 6},
      {23, 24, 21}, // up from 802.11 to the last restrict row
      {22, 21, 24},
      {13, 11, 14},
      {5, 5, 5},    // a pane row stays
      {2, 9, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::SkipToPaneRow(all, c.row, c.current), c.expected) << "row " << c.row << " current " << c.current;

  // Without the optional rows: the last row is a pane row, nothing lies below it.
  const CategoryRows few = RowsOf(AllFlags(false));
  EXPECT_EQ(ui::SkipToPaneRow(few, 8, 5), 9);
  EXPECT_EQ(ui::SkipToPaneRow(few, 8, 0), 9);  // a hidden current category has row 0
  EXPECT_EQ(ui::SkipToPaneRow(few, 7, 9), 6);
}

TEST(SettingsCategories, NetworkStateTextByRadioAndCoverage) {
  const struct {
    bool radioOn;
    int coverage;
    bool neverNoService;
    int expected;
  } cases[] = {
      {false, 1, false, 0}, {true, 2, false, 1}, {true, 2, true, 2}, {true, 3, false, 2},
      {true, 5, false, 4},  {true, 0, false, -1}, {true, 1, false, -1}, {true, 6, false, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::NetworkStateTextIndex(c.radioOn, c.coverage, c.neverNoService), c.expected)
        << c.radioOn << " " << c.coverage << " " << c.neverNoService;
}

TEST(SettingsNumbersLogic, EditsMapOntoIndexesZeroOneThreeTwo) {
  EXPECT_EQ(ui::OwnNumberIndexOfEdit(ui::SettingsNumbers::IDC_VOICE_1), 0);
  EXPECT_EQ(ui::OwnNumberIndexOfEdit(ui::SettingsNumbers::IDC_VOICE_2), 1);
  EXPECT_EQ(ui::OwnNumberIndexOfEdit(ui::SettingsNumbers::IDC_DATA), 3);
  EXPECT_EQ(ui::OwnNumberIndexOfEdit(ui::SettingsNumbers::IDC_FAX), 2);
  EXPECT_EQ(ui::OwnNumberIndexOfEdit(1072), -1);
  for (int index = 0; index < 4; ++index)
    EXPECT_EQ(ui::OwnNumberIndexOfEdit(ui::OwnNumberEditOfIndex(index)), index);
}

TEST(SettingsNumbersLogic, OnlySupportedIndexesUpToThreeLoadAndTheLastRecordWins) {
  DalMsisdnConfigPayload config{};
  config.flag[0] = config.flag[2] = 1;
  DalMsisdnPayload numbers{};
  auto add = [&numbers](int index, const char* number) {
    DalMsisdnEntry& e = numbers.entry[numbers.count++];
    e.index = index;
    e.type = 129;
    std::strcpy(e.number, number);
  };
  add(0, "111");
  add(1, "222");  // not supported
  add(4, "444");  // no such index
  add(-1, "999");
  add(2, "333");
  add(0, "555");  // replaces the first
  std::array<std::string, 4> loaded = {"a", "b", "c", "d"};
  ui::LoadOwnNumbers(config, numbers, &loaded);
  EXPECT_EQ(loaded, (std::array<std::string, 4>{"555", "b", "333", "d"}));

  // A count past the list's room reads only what the list holds.
  numbers.count = 1000;
  ui::LoadOwnNumbers(config, numbers, &loaded);
  EXPECT_EQ(loaded[2], "333");
}

TEST(SettingsNumberLimits, ServiceCentreLengthAndTypeAndTheFieldCut) {
  EXPECT_EQ(ui::SmsCentreMaxChars("0123"), 20u);
  EXPECT_EQ(ui::SmsCentreMaxChars("+0123"), 21u);
  EXPECT_EQ(ui::SmsCentreMaxChars(""), 20u);
  EXPECT_EQ(ui::SmsCentreNumberType("+49"), 145);
  EXPECT_EQ(ui::SmsCentreNumberType("049"), 129);
  EXPECT_EQ(ui::SmsCentreNumberType(""), 129);

  EXPECT_EQ(ui::CutToChars("\xc3\xa4\xc3\xb6\xc3\xbc", 2), "\xc3\xa4\xc3\xb6");
  char field[801];
  ui::CopyNumberField(field, sizeof field, std::string(300, '7'));
  EXPECT_EQ(std::strlen(field), 199u);
  char small[5];
  ui::CopyNumberField(small, sizeof small, "123456");
  EXPECT_STREQ(small, "1234");
}

}  // namespace
