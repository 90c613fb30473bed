// The settings view: its category list by configuration, the skipping navigation by mouse
// and keys, the selection messages, and the retrieve and apply machine with the card's
// answers, faults and time-outs, on the simulated card.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "tests/ui/settings_fixture.h"
#include "ui/settings_category_list.h"
#include "ui/settings_frequency_band.h"
#include "ui/settings_numbers.h"
#include "ui/settings_sms.h"
#include "ui/settings_wireless.h"

namespace {

using settingstest::SettingsOnCard;
using ui::SettingsView;

constexpr const char* kRetrieving = "Retrieving requested information. Please wait.";

// The own-numbers pane with a Retrieve button that needs network service, as the network
// panes have one.
class PaneWithRetrieve final : public ui::SettingsNumbers {
 public:
  using SettingsNumbers::SettingsNumbers;
  void OnInitialUpdate() override {
    new wxButton(this, ui::IDC_SETTINGS_RETRIEVE, "&Retrieve", wxPoint(116, 150));
    SettingsNumbers::OnInitialUpdate();
  }
  bool UpdateCommand(int id, wxWindow* control) override {
    if (id != ui::IDC_SETTINGS_RETRIEVE) return SettingsNumbers::UpdateCommand(id, control);
    UpdateRetrieveButton(control);
    return true;
  }
};

TEST_F(SettingsOnCard, WithoutOptionalFlagsTheListEndsAtCurrentNetwork) {
  Show();
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_MY_NUMBERS);
  EXPECT_NE(dynamic_cast<ui::SettingsNumbers*>(Pane()), nullptr);
  ui::SettingsCategoryList* list = Pane()->CategoryList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemCount(), 10u);
  EXPECT_EQ(list->RowText(9), "Current Network");
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
  uitest::Screenshot(frame_, "settings_view");
}

TEST_F(SettingsOnCard, AHiddenCurrentCategoryGivesWayToTheFirstPane) {
  config_.SupportFreqBandSelect = false;
  Show(ui::SETTINGS_FREQUENCY_BAND);
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_MY_NUMBERS);
  ASSERT_NE(dynamic_cast<ui::SettingsNumbers*>(Pane()), nullptr);
  EXPECT_EQ(SelectedRow(), 1);
  // The band pane was retired inside its own first update: it asked the card nothing, and
  // its late end did not void the lists of the pane that followed it.
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("EBSE"), std::string::npos) << line;
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
}

TEST_F(SettingsOnCard, HeadersSeparatorsAndArrowKeysLandOnPaneRows) {
  config_.SupportFreqBandSelect = true;
  config_.SupportWireless = true;
  // Rows: 0-9 as always, 10 Frequency Band, 11 separator, 12 "Wireless", 13 "802.11".
  Show(ui::SETTINGS_WLAN);
  ASSERT_EQ(SelectedRow(), 13);

  UserSelects(12, true);  // the header above: up past it and the separator
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_FREQUENCY_BAND);
  EXPECT_NE(dynamic_cast<ui::SettingsFrequencyBand*>(Pane()), nullptr);
  EXPECT_EQ(SelectedRow(), 10);

  UserSelects(11, true);  // the separator below: down past it and the header
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_WLAN);
  EXPECT_EQ(SelectedRow(), 13);

  UserPresses(WXK_UP);  // from the group's first pane row
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_FREQUENCY_BAND);
  EXPECT_EQ(SelectedRow(), 10);

  UserSelects(0, true);  // the top header: down to My Numbers
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_MY_NUMBERS);
  EXPECT_EQ(SelectedRow(), 1);

  UserPresses(WXK_UP);  // nothing above but the header: the row stays
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_MY_NUMBERS);
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_NE(dynamic_cast<ui::SettingsNumbers*>(Pane()), nullptr);
}

TEST(SettingsCategoryList, ASelectedRowScrollsIntoViewByAsLittleAsNeeded) {
  wxFrame frame(nullptr, wxID_ANY, "category list");
  ui::CategoryRows rows;
  for (int i = 0; i < 20; ++i) rows.Add(ui::SETTINGS_MY_NUMBERS);
  auto* list = new ui::SettingsCategoryList(&frame, wxID_ANY, wxRect(0, 0, 120, 100));
  list->SetRows({}, rows);
  const int rowHeight = list->GetItemRect(0).GetHeight();
  ASSERT_GT(rowHeight, 0);
  // Five rows whole and part of a sixth.
  list->SetClientSize(120, 5 * rowHeight + rowHeight / 2);
  const struct {
    size_t first;  // the first row shown before
    size_t row;    // the row selected
    size_t want;   // the first row shown after
  } cases[] = {
      {0, 1, 0},    // shown: nothing moves (the header above it stays in sight)
      {0, 4, 0},    // the last whole row
      {0, 5, 1},    // the part-shown row becomes the last whole one
      {0, 12, 8},   // far below: the last
      {10, 3, 3},   // above: the first
      {10, 12, 10},
      {10, 19, 15},
  };
  for (const auto& c : cases) {
    list->ScrollToRow(c.first);
    ASSERT_EQ(list->GetVisibleRowsBegin(), c.first);
    list->ScrollRowIntoView(c.row);
    EXPECT_EQ(list->GetVisibleRowsBegin(), c.want) << "from " << c.first << " to row " << c.row;
  }
}

TEST_F(SettingsOnCard, RepeatedSelectMessagesSwitchOnce) {
  Show(ui::SETTINGS_MY_NUMBERS);
  const uint32_t before = SettingsView::Generation();
  for (int i = 0; i < 3; ++i) host_->PostSelectRow(2);
  Settle();
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_SMS_CENTRE);
  EXPECT_NE(dynamic_cast<ui::SettingsSMS*>(Pane()), nullptr);
  EXPECT_EQ(SettingsView::Generation(), before + 2) << "one pane retired, one made";
  EXPECT_EQ(SelectedRow(), 2);

  // Two category commands in a row: the first pane's own selection message dies with it.
  host_->SelectSettingsCategory(ui::SETTINGS_MY_NUMBERS);
  host_->SelectSettingsCategory(ui::SETTINGS_SMS_CENTRE);
  const uint32_t switched = SettingsView::Generation();
  Settle();
  EXPECT_EQ(SettingsView::Generation(), switched) << "no pane came or went afterwards";
  EXPECT_EQ(host_->SettingsCategory(), ui::SETTINGS_SMS_CENTRE);
  EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(SettingsOnCard, AnAnswerForAnEarlierPaneLeavesTheNextAlone) {
  card_->InjectFault("+CSCA", sim::Fault::Delay(std::chrono::seconds(5)));
  Show(ui::SETTINGS_SMS_CENTRE, false);
  uitest::Pump();
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(Pane()->StatusText(), kRetrieving);
  EXPECT_FALSE(Pane()->FindWindow(ui::SettingsSMS::IDC_NUMBER)->IsEnabled());

  host_->SelectSettingsCategory(ui::SETTINGS_MY_NUMBERS);
  uitest::Pump();  // the SMS pane's window goes now, while its list is still on the card
  ASSERT_NE(dynamic_cast<ui::SettingsNumbers*>(Pane()), nullptr);
  EXPECT_EQ(Pane()->StatusText(), kRetrieving);

  // Time runs on to the delayed answer (not to any time-out): the old list still runs on
  // the card.
  clock_.get().Advance(std::chrono::seconds(5));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
  EXPECT_EQ(EditText(ui::SettingsNumbers::IDC_VOICE_2), "+4917012345");
}

TEST_F(SettingsOnCard, AFailedApplyNamesAWrongPasswordOnlyForCmeSixteen) {
  Show(ui::SETTINGS_SMS_CENTRE);
  Type(ui::SettingsSMS::IDC_NUMBER, "+4917000");
  const struct {
    sim::Fault fault;
    const char* text;
  } cases[] = {
      {sim::Fault::Cme(16), "The password entered was incorrect."},
      {sim::Fault::Cme(10), "SIM Failure"},
      {sim::Fault::Error(), "SIM Failure"},
  };
  int sounds = 0;
  for (const auto& c : cases) {
    card_->InjectFault("+CSCA", c.fault);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Pane()->StatusText(), "Updating SIM card. Please wait.");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Pane()->StatusText(), c.text);
    EXPECT_EQ(Sounds(ui::kSoundExclamation), ++sounds);
    EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
    EXPECT_TRUE(Pane()->FindWindow(ui::SettingsSMS::IDC_NUMBER)->IsEnabled());
  }
}

TEST_F(SettingsOnCard, ARetrieveThatTimesOutShowsSimFailureAndStaysIdle) {
  card_->InjectFault("*ESNU", sim::Fault::NoAnswer());
  clockDriver_.AllowTimeouts(true);
  Show(ui::SETTINGS_MY_NUMBERS);
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(Pane()->StatusText(), "SIM Failure");
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_IDLE);
  uitest::Screenshot(frame_, "settings_view_sim_failure");
  EXPECT_FALSE(Pane()->FindWindow(ui::SettingsNumbers::IDC_VOICE_1)->IsEnabled());
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Pane()->FindWindow(ui::IDC_SETTINGS_APPLY)->IsEnabled());
  EXPECT_EQ(Sounds(ui::kSoundExclamation), 0);
}

TEST_F(SettingsOnCard, TheIdleUpdateDisablesButtonsWithoutAHandlerAndFollowsTheEdits) {
  Show(ui::SETTINGS_SMS_CENTRE);
  auto* stray = new wxButton(Pane(), 4242, "Stray");
  wxWindow* apply = Pane()->FindWindow(ui::IDC_SETTINGS_APPLY);
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(stray->IsEnabled());
  EXPECT_FALSE(apply->IsEnabled()) << "nothing changed yet";
  Type(ui::SettingsSMS::IDC_NUMBER, "0171");
  Pane()->UpdateCommandUi();
  EXPECT_TRUE(apply->IsEnabled());
  Type(ui::SettingsSMS::IDC_NUMBER, gdoc_->GetServiceCenterNumber());
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(apply->IsEnabled());

  // A disabled list box sits on the button face; enabled, it has the usual colours.
  auto* list = new wxListBox(Pane(), 4243);
  list->Disable();
  Pane()->UpdateCommandUi();
  EXPECT_EQ(list->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  list->Enable();
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(list->UseBgCol());
}

TEST_F(SettingsOnCard, WithARetrieveButtonTheUserStartsTheReadingWhileTheCardHasService) {
  Show(ui::SETTINGS_SMS_CENTRE);
  Lines();
  auto* pane = new PaneWithRetrieve(gdoc_.get());
  ASSERT_TRUE(pane->Create(host_));
  pane->OnInitialUpdate();
  Settle();
  wxWindow* retrieve = pane->FindWindow(ui::IDC_SETTINGS_RETRIEVE);
  EXPECT_EQ(pane->State(), SettingsView::STATE_IDLE);
  EXPECT_EQ(pane->StatusText(), "");
  EXPECT_FALSE(pane->FindWindow(ui::SettingsNumbers::IDC_VOICE_2)->IsEnabled()) << "nothing read yet";
  EXPECT_EQ(Lines().size(), 0u);

  gdoc_->SetRadioState(kRadioOn);
  pane->UpdateCommandUi();
  EXPECT_TRUE(retrieve->IsEnabled());
  uitest::Click(*pane, ui::IDC_SETTINGS_RETRIEVE);
  EXPECT_EQ(pane->StatusText(), kRetrieving);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(pane->State(), SettingsView::STATE_READY);
  EXPECT_EQ(ui::FromWx(dynamic_cast<wxTextCtrl*>(pane->FindWindow(ui::SettingsNumbers::IDC_VOICE_2))->GetValue()),
            "+4917012345");

  // Without service the button waits, with the network's state in the status line.
  const struct {
    int creg;
    bool radioOn;
    bool neverNoService;
    const char* text;
  } cases[] = {
      {0, true, false, "No Service"},
      {0, true, true, "Searching..."},
      {2, true, false, "Searching..."},
      {3, true, false, "Registration Denied"},
      {0, false, false, "Radio disabled"},
  };
  for (const auto& c : cases) {
    card_->SetRegistration(c.creg, 0);
    CDalDataMgr::Queue(gdoc_->StatusList());
    ASSERT_TRUE(Settle());
    gdoc_->SetRadioState(c.radioOn ? kRadioOn : kRadioOff);
    config_.NeverDisplayNoService = c.neverNoService;
    pane->UpdateCommandUi();
    EXPECT_FALSE(retrieve->IsEnabled()) << c.text;
    EXPECT_EQ(pane->StatusText(), c.text);
  }
  card_->SetRegistration(1, 1);
  CDalDataMgr::Queue(gdoc_->StatusList());
  ASSERT_TRUE(Settle());
  gdoc_->SetRadioState(kRadioOn);
  pane->UpdateCommandUi();
  EXPECT_TRUE(retrieve->IsEnabled());
  EXPECT_EQ(pane->StatusText(), "") << "the network text goes once the card has service";
  pane->Destroy();
}

}  // namespace
