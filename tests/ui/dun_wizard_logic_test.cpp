// What the connection wizard decides without a window: stepping over left-out pages, the
// new name's check, the record made from the operator's entries, the operator combo's
// names and the phone page's rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dun/connection_profile.h"
#include "ui/dun_wizard_logic.h"

namespace {

using ui::WizardPageId;
using P = WizardPageId;

// The wizard's decisions are called here as plain functions, with no window and no connection
// store. Tables of cases cover page stepping and new names; the other tests build profiles by hand
// and look at the record, the operator names or the phone page's answer. The bits for left-out
// pages are part of a profile, which is why the stepping cases wrap theirs in one before asking
// for the next page.
DunConnectionProfile WithSkips(uint32_t skips) {
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  p.disableWizardPages = skips;
  return p;
}

// Turns the answer into a word, so that a failed row prints "apn" or "final" instead of a number.
// The target is read after a true result only; false means there is no page to go to and becomes
// "stay".
std::string Step(P from, int direction, int choice, bool gprs, uint32_t skips) {
  P target;
  if (!ui::StepWizardPage(from, direction, choice, gprs, WithSkips(skips), &target)) return "stay";
  switch (target) {
    case P::kIntro: return "intro";
    case P::kType: return "type";
    case P::kApn: return "apn";
    case P::kPhone: return "phone";
    case P::kUser: return "user";
    case P::kFinal: return "final";
  }
  // Reached for a value outside the enum. The switch has no default, so a compiler can warn when a
  // page is added and not named here.
  return "?";
}

TEST(WizardStepping, SequencesAndLeftOutPages) {
  struct Case {
    P from;
    int direction;
    int choice;
    bool gprs;
    uint32_t skips;
    const char* expected;
  };
  // With GPRS the pages run Intro, Type, APN, User, Final; with CSD the Phone page takes the APN
  // page's place. A skip bit takes its page out in both directions, so one step may pass two
  // pages: GPRS with both bits goes from Type over APN and User to Final, and Back from there
  // returns to Type.
  const Case cases[] = {
      // On the Intro page the GPRS sequence leads to the Type page, whatever the type.
      {P::kIntro, +1, ui::kWizardCreate, false, 0, "type"},
      {P::kIntro, -1, ui::kWizardCreate, true, 0, "stay"},
      {P::kType, +1, ui::kWizardCreate, true, 0, "apn"},
      {P::kType, +1, ui::kWizardCreate, false, 0, "phone"},
      {P::kApn, +1, ui::kWizardModify, true, 0, "user"},
      {P::kPhone, -1, ui::kWizardModify, false, 0, "type"},
      // Both skip bits: Type goes straight to Final (GPRS), Phone to Final (CSD), and back.
      {P::kType, +1, ui::kWizardCreate, true, DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE, "final"},
      {P::kPhone, +1, ui::kWizardCreate, false, DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE, "final"},
      {P::kFinal, -1, ui::kWizardCreate, true, DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE, "type"},
      {P::kFinal, -1, ui::kWizardCreate, false, DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE, "phone"},
      {P::kType, +1, ui::kWizardCreate, true, DUN_SKIP_APN_PAGE, "user"},
      {P::kUser, -1, ui::kWizardCreate, true, DUN_SKIP_APN_PAGE, "type"},
      // The Phone page is never left out by the APN bit.
      {P::kType, +1, ui::kWizardCreate, false, DUN_SKIP_APN_PAGE, "phone"},
      // Delete: Intro and Final only; Finish leaves the sequence.
      {P::kIntro, +1, ui::kWizardDelete, true, 0, "final"},
      {P::kFinal, -1, ui::kWizardDelete, true, 0, "intro"},
      {P::kFinal, +1, ui::kWizardCreate, true, 0, "stay"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Step(c.from, c.direction, c.choice, c.gprs, c.skips), c.expected)
        << "from " << static_cast<int>(c.from) << " by " << c.direction << " choice " << c.choice << " gprs "
        << c.gprs << " skips " << c.skips;
  }
}

TEST(WizardNewName, RefusedAsTheStoreRefusesThem) {
  const std::vector<std::string> stored = {"Office", "Dial Home"};
  struct Case {
    std::string name;
    bool ok;
  };
  // Covers an empty name, a leading space or dot, a control character, punctuation the store does
  // not take, and the length: 255 characters pass, 256 do not. Stored names are compared without
  // regard to case, so "office" collides with "Office". Spaces inside a name are fine.
  const Case cases[] = {
      {"Internet", true},       {"My connection 2", true}, {"", false},          {" lead", false},
      {".hidden", false},       {"a:b", false},            {"a\\b", false},       {"a/b", false},
      {"who?", false},          {"<x>", false},            {"bang!", false},      {"a|b", false},
      {"star*", false},         {"tab\there", false},      {"office", false},     {"DIAL HOME", false},
      {std::string(255, 'n'), true}, {std::string(256, 'n'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::IsNewConnectionNameAcceptable(c.name, stored), c.ok) << c.name;
}

// Domain and network name are filled on purpose: the record made from this entry must come back
// with an empty domain and the operator's name in place of "entry name".
DunConnectionProfile Csd(uint32_t lineType, uint32_t speeds, const char* number) {
  DunConnectionProfile p;
  DunInitCsdProfile(&p);
  p.csd.lineType = lineType;
  // A set of bits, one for each speed, of which the record keeps the lowest.
  p.csd.bitRate = speeds;
  DunSetProfileText(p.csd.phoneNumber, sizeof p.csd.phoneNumber, number);
  DunSetProfileText(p.csd.domain, sizeof p.csd.domain, "DOMAIN");
  DunSetProfileText(p.networkName, sizeof p.networkName, "entry name");
  return p;
}

TEST(WizardRecord, CsdRecordByLineTypeWithTheLowestSpeed) {
  // Lowest speeds by hand: 4 | 8 gives 4, 31 has bits 1 to 16 and gives 1, and 0 has none and
  // falls back to 1.
  const DunConnectionProfile records[] = {Csd(DUN_LINE_ISDN_V110, 4 | 8, "110"), Csd(DUN_LINE_ANALOGUE, 31, "analog"),
                                          Csd(DUN_LINE_ISDN_V120, 0, "120")};
  DunConnectionProfile record;
  ui::LoadCsdProfile(&record, records, 3, -1, "Op");
  EXPECT_STREQ(record.csd.phoneNumber, "110");  // -1: the first
  EXPECT_EQ(record.csd.bitRate, 4u);
  EXPECT_EQ(record.type, DUN_PROFILE_CSD);
  EXPECT_STREQ(record.networkName, "Op");
  EXPECT_STREQ(record.csd.domain, "");
  // The same record is used again, so each call must replace what the call before left in it.
  ui::LoadCsdProfile(&record, records, 3, DUN_LINE_ANALOGUE, "Op");
  EXPECT_STREQ(record.csd.phoneNumber, "analog");
  EXPECT_EQ(record.csd.bitRate, 1u);
  ui::LoadCsdProfile(&record, records, 3, DUN_LINE_ISDN_V120, "Op");
  EXPECT_EQ(record.csd.bitRate, 1u);  // no speed at all: 9600
  // A count of 2 hides the V120 entry at index 2; the search finds no match and settles for index
  // 1.
  ui::LoadCsdProfile(&record, records, 2, DUN_LINE_ISDN_V120, "Op");
  EXPECT_STREQ(record.csd.phoneNumber, "analog");  // none of that type: the last
}

TEST(WizardRecord, GprsRecordIsTheDefaultEntryUnderTheOperatorsName) {
  DunConnectionProfile entry;
  DunInitGprsProfile(&entry);
  DunSetProfileText(entry.gprs.apn, sizeof entry.gprs.apn, "apn.op");
  entry.disableWizardPages = DUN_SKIP_USER_PAGE;
  DunConnectionProfile record;
  // The record starts as CSD, so the type check below shows that the GPRS entry really replaced
  // it.
  DunInitCsdProfile(&record);
  ui::InitGprsProfile(&record, entry, "Typed Operator");
  EXPECT_EQ(record.type, DUN_PROFILE_GPRS);
  EXPECT_STREQ(record.gprs.apn, "apn.op");
  EXPECT_STREQ(record.networkName, "Typed Operator");
  // The skip bits travel with the entry, as the page stepping reads them from the record.
  EXPECT_EQ(record.disableWizardPages, DUN_SKIP_USER_PAGE);
}

TEST(WizardOperators, NamesStartingAnItemAreLeftOutAndTheRecordsComesFirst) {
  using V = std::vector<std::string>;
  // Starts at a value that none of the cases expects, so an index left unwritten would show.
  int selected = -2;
  // "Alpha" is the beginning of "Alpha GPRS", which is already listed, so it is dropped. With no
  // name in the record the first item is selected.
  EXPECT_EQ(ui::OperatorComboNames({"Alpha GPRS", "Alpha", "Beta"}, "", &selected), (V{"Alpha GPRS", "Beta"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(ui::OperatorComboNames({"Alpha", "Beta"}, "Beta", &selected), (V{"Alpha", "Beta"}));
  EXPECT_EQ(selected, 1);
  // A name that the list does not have is put in front and selected, so an operator typed earlier
  // is not lost.
  EXPECT_EQ(ui::OperatorComboNames({"Alpha"}, "Typed", &selected), (V{"Typed", "Alpha"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(ui::OperatorComboNames({}, "", &selected), V{});
  // With nothing to select the index is -1, which is also wx's value for no selection.
  EXPECT_EQ(selected, -1);
}

TEST(WizardPhone, NextNeedsANumberAndWithTheCountryAnAreaCode) {
  EXPECT_TRUE(ui::PhonePageComplete("123", false, "", false));
  EXPECT_FALSE(ui::PhonePageComplete("", false, "30", true));
  EXPECT_FALSE(ui::PhonePageComplete("123", true, "", true));
  // Number and area code are there, yet the false last argument alone holds the page back. In the
  // first call, without the country option, the same false does no harm.
  EXPECT_FALSE(ui::PhonePageComplete("123", true, "30", false));
  EXPECT_TRUE(ui::PhonePageComplete("123", true, "30", true));
  DunCountryRow row{49, 49, "Germany"};
  // The wizard's country combo shows its rows in this form, and the wizard tests pick countries by
  // it.
  EXPECT_EQ(ui::CountryRowText(row), "Germany (49)");
}

}  // namespace
