// The own-number, service-centre, frequency-band and 802.11 panes on the simulated card:
// each reads and writes through the data manager, with the card's odd answers.
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "tests/ui/settings_fixture.h"
#include "ui/settings_frequency_band.h"
#include "ui/settings_numbers.h"
#include "ui/settings_sms.h"
#include "ui/settings_wireless.h"

namespace {

using settingstest::SettingsOnCard;
using ui::SettingsFrequencyBand;
using ui::SettingsNumbers;
using ui::SettingsSMS;
using ui::SettingsView;

// The lines among `lines` that hold `command`.
std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& command) {
  std::vector<std::string> out;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
               [&](const std::string& l) { return l.find(command) != std::string::npos; });
  return out;
}

// Shorthands for control state in the shown pane. Enabled() needs an id that exists there, as the
// found window is used without a check.
class SettingsPanes : public SettingsOnCard {
 protected:
  bool Enabled(int id) const { return Pane()->FindWindow(id)->IsEnabled(); }
  bool Checked(int id) const {
    auto* radio = Control<wxRadioButton>(id);
    // A missing control, or one that is no radio button, also reads as unchecked, so only a true
    // result proves that the button exists.
    return radio && radio->GetValue();
  }
  // The data items count as never read, so the next pane asks the card again.
  void ForgetItems(std::initializer_list<int> items) {
    for (int item : items) gdoc_->Item(item).Invalidate();
  }
};

TEST_F(SettingsPanes, OwnNumbersReadAndWriteByIndexZeroOneThreeTwo) {
  Show(ui::SETTINGS_MY_NUMBERS);
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_1), "");
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_2), "+4917012345");
  for (int id : {1093, 1094, 1095, 1096}) EXPECT_TRUE(Enabled(id)) << id;
  uitest::Screenshot(frame_, "settings_numbers");

  // Called for its side effect: it empties the card's record of received text, so the check after
  // Apply sees the writes and not the queries from Show().
  Lines();
  Type(SettingsNumbers::IDC_DATA, "0301234");
  Type(SettingsNumbers::IDC_FAX, "0305678");
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // Every number goes with type 129, also one that starts with "+".
  EXPECT_EQ(With(Lines(), "*ESNU"), (std::vector<std::string>{"AT*ESNU=0,\"\",129", "AT*ESNU=1,\"+4917012345\",129",
                                                            "AT*ESNU=3,\"0301234\",129", "AT*ESNU=2,\"0305678\",129"}));
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
  EXPECT_EQ(EditText(SettingsNumbers::IDC_DATA), "0301234");
  // Apply() left the button enabled, and its state is worked out again only by this update, so the
  // check below needs it first.
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY)) << "the cache took what was written";

  // Read back from the card: each number in its own edit again.
  ForgetItems({GUIDOC_ITEM_MSISDN_CONFIG, GUIDOC_ITEM_MSISDN_DATA});
  host_->SelectSettingsCategory(ui::SETTINGS_SMS_CENTRE);
  host_->SelectSettingsCategory(ui::SETTINGS_MY_NUMBERS);
  ASSERT_TRUE(Settle());
  // The "?" directly after the name picks out the read command. Writes, and a query of the form
  // "*ESNU=?", have "=" there and are not counted.
  EXPECT_EQ(With(Lines(), "*ESNU?").size(), 1u);
  EXPECT_EQ(EditText(SettingsNumbers::IDC_DATA), "0301234");
  EXPECT_EQ(EditText(SettingsNumbers::IDC_FAX), "0305678");
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_2), "+4917012345");
}

TEST_F(SettingsPanes, ASimWithVoiceLineOneOnlyWritesIndexZero) {
  // The fault must be set before Show(), because opening the pane sends the queries. It replaces
  // the answer that lists the supported indexes; the records themselves still come from the card.
  card_->InjectFault("*ESNU", sim::Fault::Lines({"*ESNU: (0)"}));
  Show(ui::SETTINGS_MY_NUMBERS);
  EXPECT_TRUE(Enabled(SettingsNumbers::IDC_VOICE_1));
  for (int id : {1094, 1095, 1096}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_2), "") << "index 1 is not supported: its record is not shown";
  Lines();
  Type(SettingsNumbers::IDC_VOICE_1, "0170111");
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // Indexes 1 to 3 are left out of the writing altogether, not written as empty numbers.
  EXPECT_EQ(With(Lines(), "*ESNU"), (std::vector<std::string>{"AT*ESNU=0,\"0170111\",129"}));
}

TEST_F(SettingsPanes, RecordsPastIndexThreeAreLeftOutAndTheLastOfAnIndexWins) {
  // Faults on the same command are used up in order: the first answers the query for supported
  // indexes, the second the reading of the records.
  card_->InjectFault("*ESNU", sim::Fault::Lines({"*ESNU: (0,1,2,3)"}));
  card_->InjectFault("*ESNU", sim::Fault::Lines({"*ESNU: 7,\"999\",129", "*ESNU: 0,\"111\",129", "*ESNU: 4,\"444\",129",
                                                  "*ESNU: 0,\"222\",129"}));
  Show(ui::SETTINGS_MY_NUMBERS);
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  // Index 0 comes twice, "111" and then "222", and the later record replaces the earlier. Indexes
  // 7 and 4 have no edit and are dropped.
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_1), "222");
  for (int id : {1094, 1095, 1096}) EXPECT_EQ(EditText(id), "") << id;
}

TEST_F(SettingsPanes, NumberEditsKeepOnlyDialCharactersAndTheirLength) {
  Show(ui::SETTINGS_MY_NUMBERS);
  auto* edit = Control<wxTextCtrl>(SettingsNumbers::IDC_VOICE_1);
  ASSERT_NE(edit, nullptr);
  // ChangeValue sends no change event, so this only sets the scene. The paste at place 1 then
  // gives "1a+b*#2", which is filtered to "1*#2".
  edit->ChangeValue("12");
  edit->SetInsertionPoint(1);
  edit->WriteText("a+b*#");  // a paste with letters and a "+" past the first place
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_1), "1*#2");
  // The caret ends up behind the last character, not behind the pasted part, which would be place
  // 3.
  EXPECT_EQ(edit->GetInsertionPoint(), 4);
  Type(SettingsNumbers::IDC_VOICE_1, "+49+170");
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_1), "+49170");
  edit->ChangeValue("");
  edit->WriteText(std::string(25, '5'));  // an over-long paste
  EXPECT_EQ(EditText(SettingsNumbers::IDC_VOICE_1), std::string(20, '5'));
  // These edits drop and cut input silently, unlike the service-centre edit, which plays the
  // default sound when it cuts.
  EXPECT_EQ(Sounds(ui::kSoundDefault), 0);
}

TEST_F(SettingsPanes, ServiceCentreReadsWritesWithItsTypeAndCutsLongNumbers) {
  Show(ui::SETTINGS_SMS_CENTRE);
  EXPECT_EQ(EditText(SettingsSMS::IDC_NUMBER), "+491710760000");
  EXPECT_EQ(Pane()->StatusText(), "");
  uitest::Screenshot(frame_, "settings_sms");

  // A null line marks a number that gets cut. The limit is 20 characters, or 21 with a leading
  // "+", so 25 digits after a "+" keep 20 of them. The letter in "0171x2" is dropped without a
  // sound.
  const struct {
    std::string typed;
    std::string shown;
    const char* line;
  } cases[] = {
      {"+4917099", "+4917099", "AT+CSCA=\"+4917099\",145"},
      {"0171x2", "01712", "AT+CSCA=\"01712\",129"},
      {std::string(25, '1'), std::string(20, '1'), nullptr},
      {"+" + std::string(25, '2'), "+" + std::string(20, '2'), nullptr},
  };
  // The recorded calls are not cleared between cases, so the count is a running total: 0, 0, 1, 2.
  int sounds = 0;
  for (const auto& c : cases) {
    Lines();
    Type(SettingsSMS::IDC_NUMBER, c.typed);
    EXPECT_EQ(EditText(SettingsSMS::IDC_NUMBER), c.shown);
    const bool cut = c.line == nullptr;
    if (cut) ++sounds;
    EXPECT_EQ(Sounds(ui::kSoundDefault), sounds) << c.typed;
    if (cut) {
      EXPECT_EQ(Control<wxTextCtrl>(SettingsSMS::IDC_NUMBER)->GetInsertionPoint(),
                static_cast<long>(c.shown.size()));
      // Cut numbers are checked in the edit only and never applied, so the next case simply types
      // over them.
      continue;
    }
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(With(Lines(), "+CSCA="), (std::vector<std::string>{c.line}));
    // The document's own copy follows the write, without a new reading from the card.
    EXPECT_EQ(gdoc_->GetServiceCenterNumber(), c.shown);
    EXPECT_EQ(Pane()->StatusText(), "");
  }
}

TEST_F(SettingsPanes, FrequencyBandReadsAndWritesTheRadioIndex) {
  // Set before Show(): a category that the configuration hides would give way to the first pane.
  config_.SupportFreqBandSelect = true;
  Show(ui::SETTINGS_FREQUENCY_BAND);
  ASSERT_NE(dynamic_cast<SettingsFrequencyBand*>(Pane()), nullptr);
  // Button ids run from 1223 for band 0 to 1227 for band 4, so 1225 is band 2.
  EXPECT_TRUE(Checked(1225)) << "the card's band 2";
  uitest::Screenshot(frame_, "settings_band");
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));

  Lines();
  // SetValue on a radio button sends no event; Apply() finds the new choice through its own
  // command update.
  Control<wxRadioButton>(1227)->SetValue(true);
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // The filter would also match a read, so this one line shows that no reading follows the write.
  EXPECT_EQ(With(Lines(), "*EBSE"), (std::vector<std::string>{"AT*EBSE=4"}));
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));

  ForgetItems({GUIDOC_ITEM_FREQ_BAND});
  host_->SelectSettingsCategory(ui::SETTINGS_FREQUENCY_BAND);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(With(Lines(), "*EBSE?").size(), 1u);
  EXPECT_TRUE(Checked(1227));
}

TEST_F(SettingsPanes, ABandOutsideTheFiveChecksNoneUntilOneIsChosen) {
  config_.SupportFreqBandSelect = true;
  card_->InjectFault("*EBSE", sim::Fault::Lines({"*EBSE: 7"}));
  Show(ui::SETTINGS_FREQUENCY_BAND);
  auto* pane = dynamic_cast<SettingsFrequencyBand*>(Pane());
  ASSERT_NE(pane, nullptr);
  // The unknown band is kept as loaded, not forced into the range 0 to 4.
  EXPECT_EQ(pane->LoadedBand(), 7);
  for (int id = 1223; id <= 1227; ++id) EXPECT_FALSE(Checked(id)) << id;
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY)) << "nothing was chosen";

  Lines();
  Control<wxRadioButton>(1223)->SetValue(true);
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // Band 0 is a real choice and is written as such, distinct from having no button checked.
  EXPECT_EQ(With(Lines(), "*EBSE"), (std::vector<std::string>{"AT*EBSE=0"}));
}

TEST_F(SettingsPanes, WirelessLaunchesTheAdapterConfiguration) {
  config_.SupportWireless = true;
  Show(ui::SETTINGS_WLAN);
  ASSERT_NE(dynamic_cast<ui::SettingsWireless*>(Pane()), nullptr);
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
  // The launch button, too, gets its enabled state from the command update, so that runs before
  // the check and the click.
  Pane()->UpdateCommandUi();
  EXPECT_TRUE(Enabled(ui::SettingsWireless::IDC_LAUNCH));
  uitest::Screenshot(frame_, "settings_wireless");
  uitest::Click(*Pane(), ui::SettingsWireless::IDC_LAUNCH);
  // The click ends in the fixture's RecordingWireless, which only counts the call.
  EXPECT_EQ(launches_, 1);
}

}  // namespace
