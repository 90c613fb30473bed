// The advanced connection pages over a working record: the tabs by kind and
// configuration, the blank rule of the IP and DNS pages, the QoS mean-rate pairs, the
// speeds by line type, the options page, OK against Cancel, and the sheet opened from the
// wizard with the profile read back from the hive. Screenshots of each page.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/modem_config.h"
#include "document/gui_doc_ui.h"
#include "dun/connections.h"
#include "dun/default_lists.h"
#include "dun/dun_result.h"
#include "platform/folders.h"
#include "tests/dun/store_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "ui/advanced_pages_logic.h"
#include "ui/dun_wizard.h"
#include "ui/dun_wizard_pages.h"
#include "ui/ip_address_ctrl.h"
#include "ui/modal_loop.h"
#include "ui/prop_sheet_advanced.h"
#include "ui/wx_text.h"

namespace {

using ui::PropSheetAdvanced;

// The cast gives null for a missing control and for one of another class, so the check covers both
// the id and the type. It is an EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value.
template <class T>
T* On(ui::AdvancedPage* page, int id) {
  auto* c = dynamic_cast<T*>(page->FindWindow(id));
  EXPECT_NE(c, nullptr) << "no control " << id;
  return c;
}

// SetValue on a radio button sends no event, so the event a user's click would send is built and
// processed here. Without it the page would not react, for instance by enabling the address field.
void Choose(wxRadioButton* radio) {
  radio->SetValue(true);
  wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
  e.SetEventObject(radio);
  e.SetInt(1);
  radio->GetEventHandler()->ProcessEvent(e);
}

// Fills the fields from left to right. An empty string leaves its field blank, which the IP test
// relies on to see a blank octet stored as 0.
void Type(ui::IpAddressCtrl* ip, const char* a, const char* b, const char* c, const char* d) {
  const char* parts[] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) ip->Field(i)->SetValue(parts[i]);
}

// std::to_string promotes each uint8_t to int, so the octets come out as numbers; streaming them
// would print characters.
std::string Octets(const uint8_t a[4]) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// `speeds` is a bit mask with one bit per speed: 64 | 1 offers 57600 and 9600.
DunConnectionProfile CsdEntry(uint32_t lineType, uint32_t speeds) {
  DunConnectionProfile p;
  DunInitCsdProfile(&p);
  p.csd.lineType = lineType;
  p.csd.bitRate = speeds;
  return p;
}

// Runs sheets over one shared record. What an accepted sheet writes to record_ is what the next
// Run in the same test shows, so several tests are chains in which the order of the runs matters.
class AdvancedTest : public testing::Test {
 protected:
  // Starts with a GPRS record and these features on. Tests of the CSD sheet initialise record_
  // again, and flags are switched off before the Run that needs it.
  AdvancedTest() {
    config_.SupportCSD = true;
    config_.SupportHSCSD = true;
    config_.SupportAdvancedGPRS = true;
    DunInitGprsProfile(&record_);
  }
  // Opens the sheet, runs `act` inside it, and ends it with `answer` (wxID_OK or
  // wxID_CANCEL) when `act` has not; the sheet's result.
  int Run(PropSheetAdvanced::Kind kind, const std::function<void(PropSheetAdvanced&)>& act, int answer = wxID_OK) {
    // Each call builds a new sheet, so changes to config_ and csd_ take effect, and the values
    // shown come from record_ rather than from an earlier sheet's controls.
    PropSheetAdvanced sheet(nullptr, kind, record_, csd_, config_);
    EXPECT_TRUE(sheet.IsOk());
    // Has to be queued before DoModal, which blocks until the sheet ends; the callback then runs
    // inside the modal loop. Capturing locals by reference works because this function is still
    // waiting in DoModal at that point.
    wxTheApp->CallAfter([&] {
      uitest::Pump();
      act(sheet);
      // `act` may have closed the sheet itself, and then there is no modal loop left to end.
      if (sheet.IsModal()) uitest::Click(sheet, answer);
    });
    return sheet.DoModal();
  }
  // Titles are collected in tab order, so the comparisons check the order as well as the set of
  // tabs.
  static std::vector<std::string> Tabs(PropSheetAdvanced& sheet) {
    std::vector<std::string> tabs;
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); ++i) tabs.push_back(ui::FromWx(book->GetPageText(i)));
    return tabs;
  }
  // An empty `shot` only switches the page.
  static void Show(PropSheetAdvanced& sheet, size_t index, const std::string& shot) {
    sheet.GetBookCtrl()->SetSelection(index);
    uitest::Pump();
    if (!shot.empty()) uitest::Screenshot(&sheet, shot);
  }

  uitest::ShippedResources resources_;
  CModemConfig config_;
  // The sheet's input and output: OK writes the edits here, Cancel leaves it alone.
  DunConnectionProfile record_{};
  // The CSD records from which the Speed page takes its line types and speeds; the GPRS tests
  // leave it empty.
  std::vector<DunConnectionProfile> csd_;
};

TEST_F(AdvancedTest, TabsAndCaptionsByKindAndConfiguration) {
  // The order checked here fixes the page indexes used by the GPRS tests below: 0 is IP, 1 DNS, 2
  // Compression, 3 and 4 the QoS pages.
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    EXPECT_EQ(s.GetTitle(), "Advanced GPRS Settings");
    EXPECT_EQ(Tabs(s), (std::vector<std::string>{"IP", "DNS", "Compression", "Requested QoS", "Minimum QoS"}));
    EXPECT_EQ(s.FindWindow(wxID_APPLY), nullptr);
  });
  config_.SupportAdvancedGPRS = false;
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) { EXPECT_EQ(Tabs(s), (std::vector<std::string>{"IP", "DNS"})); });
  config_.SupportHSCSD = false;
  // SupportAdvancedGPRS is still false from the step above, yet Compression is listed: that flag
  // does not remove the page from the CSD sheet. Here IP is page 1 and DNS page 2, because Speed
  // comes first.
  Run(PropSheetAdvanced::kCsd, [](PropSheetAdvanced& s) {
    EXPECT_EQ(s.GetTitle(), "Advanced CSD Settings");
    EXPECT_EQ(Tabs(s), (std::vector<std::string>{"Speed", "IP", "DNS", "Compression", "Options"}));
  });
}

TEST_F(AdvancedTest, IpPageBlankRule) {
  // With the static bit clear the page opens on automatic, which is why the address starts
  // disabled.
  record_.options = 0;
  // Manual with a blank address: the bit is cleared and 0.0.0.0 stored.
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    ui::AdvancedPage* ip = s.Pages()[0];
    auto* address = On<ui::IpAddressCtrl>(ip, 1021);
    EXPECT_FALSE(address->IsEnabled());
    // The IP page has the second address control too, but hidden; the DNS page shows it for the
    // alternate server. As both pages use the same ids, controls are looked up on a page, not on
    // the whole sheet.
    EXPECT_FALSE(ip->FindWindow(1022)->IsShown());
    EXPECT_EQ(On<wxRadioButton>(ip, 1034)->GetLabel(), "&Obtain an IP address automatically");
    Choose(On<wxRadioButton>(ip, 1035));
    EXPECT_TRUE(address->IsEnabled());
    EXPECT_TRUE(address->IsBlank());
    Show(s, 0, "advanced_ip");
  });
  // The manual button was still chosen at OK, so the blank address alone decides that the bit
  // stays clear.
  EXPECT_FALSE(record_.options & DUN_OPT_STATIC_IP);
  EXPECT_EQ(Octets(record_.staticIp), "0.0.0.0");

  // A filled address sets the bit; a field typed past 255 stays at 255.
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    ui::AdvancedPage* ip = s.Pages()[0];
    Choose(On<wxRadioButton>(ip, 1035));
    // One filled field is enough to make the address count as given: the blank third field becomes
    // 0 and 999 is cut to 255, giving 10.7.0.255.
    Type(On<ui::IpAddressCtrl>(ip, 1021), "10", "7", "", "999");
  });
  EXPECT_TRUE(record_.options & DUN_OPT_STATIC_IP);
  EXPECT_EQ(Octets(record_.staticIp), "10.7.0.255");

  // Shown again: manual with the address; choosing automatic clears it and the bit.
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    ui::AdvancedPage* ip = s.Pages()[0];
    EXPECT_TRUE(On<wxRadioButton>(ip, 1035)->GetValue());
    auto* address = On<ui::IpAddressCtrl>(ip, 1021);
    EXPECT_EQ(address->Field(3)->GetValue(), "255");
    Choose(On<wxRadioButton>(ip, 1034));
    EXPECT_TRUE(address->IsBlank());
  });
  EXPECT_FALSE(record_.options & DUN_OPT_STATIC_IP);
  EXPECT_EQ(Octets(record_.staticIp), "0.0.0.0");
}

TEST_F(AdvancedTest, DnsPageWithOnlyTheAlternateAddressClearsBoth) {
  // The bit makes the page open on manual, so both fields are enabled without choosing a button.
  record_.options = DUN_OPT_STATIC_DNS;
  const uint8_t dns[4] = {192, 168, 1, 1};
  std::memcpy(record_.dns, dns, 4);  // the alternate one is 0.0.0.0: shown blank
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    Show(s, 1, "advanced_dns");
    ui::AdvancedPage* page = s.Pages()[1];
    auto* first = On<ui::IpAddressCtrl>(page, 1021);
    auto* second = On<ui::IpAddressCtrl>(page, 1022);
    EXPECT_EQ(first->Field(0)->GetValue(), "192");
    EXPECT_TRUE(second->IsBlank());
    EXPECT_TRUE(second->IsEnabled());
    first->ClearAddress();
    Type(second, "8", "8", "4", "4");
  });
  EXPECT_FALSE(record_.options & DUN_OPT_STATIC_DNS);
  EXPECT_EQ(Octets(record_.dns), "0.0.0.0");
  EXPECT_EQ(Octets(record_.altDns), "0.0.0.0");

  // The opposite case: the first address alone is enough, and the blank alternate is stored as
  // 0.0.0.0. Manual has to be chosen again because the run above cleared the bit.
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    Show(s, 1, "");
    ui::AdvancedPage* page = s.Pages()[1];
    Choose(On<wxRadioButton>(page, 1035));
    Type(On<ui::IpAddressCtrl>(page, 1021), "10", "0", "0", "1");
  });
  EXPECT_TRUE(record_.options & DUN_OPT_STATIC_DNS);
  EXPECT_EQ(Octets(record_.dns), "10.0.0.1");
  EXPECT_EQ(Octets(record_.altDns), "0.0.0.0");
}

TEST_F(AdvancedTest, QosPagesAndTheMeanRatePairs) {
  // Elements 0 to 4 belong to combo boxes 1046 to 1050 in that order, so requested[3] = 9 shows as
  // Class 9 in 1049.
  const uint32_t requested[kDunQosCount] = {1, 2, 3, 9, 31};
  const uint32_t minimum[kDunQosCount] = {3, 4, 5, 0, 20};
  std::memcpy(record_.gprs.requestedQos, requested, sizeof requested);
  std::memcpy(record_.gprs.minimumQos, minimum, sizeof minimum);
  Run(PropSheetAdvanced::kGprs, [](PropSheetAdvanced& s) {
    Show(s, 3, "advanced_qos_requested");
    ui::AdvancedPage* req = s.Pages()[3];
    EXPECT_EQ(On<wxStaticText>(req, 1053)->GetLabel(), "Requested Quality of Service");
    EXPECT_EQ(On<wxComboBox>(req, 1046)->GetStringSelection(), "High");
    EXPECT_EQ(On<wxComboBox>(req, 1049)->GetStringSelection(), "Class 9  (256 000 octets/sec)");
    EXPECT_EQ(On<wxComboBox>(req, 1050)->GetStringSelection(), "Class 31  (Best effort)");
    // Twenty items: classes 0 to 18 plus 31, which sits at index 19.
    EXPECT_EQ(On<wxComboBox>(req, 1050)->GetCount(), 20u);
    On<wxComboBox>(req, 1050)->SetSelection(18);
    Show(s, 4, "advanced_qos_minimum");
    ui::AdvancedPage* min = s.Pages()[4];
    EXPECT_EQ(On<wxStaticText>(min, 1053)->GetLabel(), "Minimum Quality of Service");
    EXPECT_EQ(On<wxComboBox>(min, 1047)->GetStringSelection(), "Best effort");
    EXPECT_EQ(On<wxComboBox>(min, 1048)->GetStringSelection(), "Class 5");
    // With nothing selected here, OK stores -1 in place of the 20, as checked at the end.
    EXPECT_EQ(On<wxComboBox>(min, 1050)->GetSelection(), wxNOT_FOUND);  // 20 is not in the table
    Show(s, 2, "advanced_compression");
    // Sets header compression only; the other check box stays clear, so dataCompression must
    // remain 0.
    On<wxCheckBox>(s.Pages()[2], 1178)->SetValue(true);
  });
  EXPECT_EQ(record_.gprs.requestedQos[4], 18u);
  EXPECT_EQ(record_.gprs.requestedQos[3], 9u);
  EXPECT_EQ(record_.gprs.minimumQos[2], 5u);
  EXPECT_EQ(record_.gprs.minimumQos[4], static_cast<uint32_t>(-1));  // no item: -1
  EXPECT_EQ(record_.headerCompression, 1u);
  EXPECT_EQ(record_.dataCompression, 0u);
}

// Index and value agree from 0 to 18, then index 19 stands for value 31. The two functions must
// stay inverse, as the page fills its selection with one and stores it with the other.
TEST(AdvancedPagesLogic, MeanRatePairTable) {
  for (uint32_t v = 0; v <= 18; ++v) {
    EXPECT_EQ(ui::MeanRateIndex(v), static_cast<int>(v));
    EXPECT_EQ(ui::MeanRateValue(static_cast<int>(v)), v);
  }
  EXPECT_EQ(ui::MeanRateIndex(31), 19);
  EXPECT_EQ(ui::MeanRateValue(19), 31u);
  // 19 is a valid index but not a valid value, and 31 the reverse, so mixing up the two directions
  // fails here. 0xFFFFFFFF is what "no item" stores, and it maps back to no item.
  for (uint32_t v : {19u, 20u, 30u, 32u, 0xFFFFFFFFu}) EXPECT_EQ(ui::MeanRateIndex(v), -1) << v;
  for (int i : {-1, 20, 31}) EXPECT_EQ(ui::MeanRateValue(i), static_cast<uint32_t>(-1)) << i;
}

TEST(AdvancedPagesLogic, SpeedsOfTheFirstRecordOfTheLineType) {
  using Items = std::vector<std::pair<int, uint32_t>>;
  // 31 is 16 + 8 + 4 + 2 + 1, the five lowest speeds. 64 | 1 leaves a gap in the mask, so the
  // speeds between must be skipped.
  const std::vector<DunConnectionProfile> records = {CsdEntry(DUN_LINE_ANALOGUE, 31), CsdEntry(DUN_LINE_ISDN_V110, 64 | 1)};
  EXPECT_EQ(ui::SpeedItems(records, DUN_LINE_ANALOGUE),
            (Items{{9600, 1}, {14400, 2}, {19200, 4}, {28800, 8}, {38400, 16}}));
  EXPECT_EQ(ui::SpeedItems(records, DUN_LINE_ISDN_V110), (Items{{9600, 1}, {57600, 64}}));
  EXPECT_EQ(ui::SpeedItems(records, DUN_LINE_ISDN_V120).size(), 5u);  // none of it: the first record
  EXPECT_TRUE(ui::SpeedItems({}, DUN_LINE_ANALOGUE).empty());
  EXPECT_EQ(ui::OfferedLineTypes({CsdEntry(DUN_LINE_ISDN_V120, 31)}, DUN_LINE_ISDN_V120), (std::vector<bool>{false, false, true}));
  // The current line type is offered even without a record of it, so the first flag joins the
  // third.
  EXPECT_EQ(ui::OfferedLineTypes({CsdEntry(DUN_LINE_ISDN_V120, 31)}, DUN_LINE_ANALOGUE), (std::vector<bool>{true, false, true}));
  // With no records the single flag comes from the line type passed in; 7 gives the third.
  EXPECT_EQ(ui::OfferedLineTypes({}, 7), (std::vector<bool>{false, false, true}));
}

TEST_F(AdvancedTest, SpeedPageByLineType) {
  DunInitCsdProfile(&record_);
  record_.csd.lineType = DUN_LINE_ANALOGUE;
  record_.csd.bitRate = 4;
  // 127 has seven bits set, hence the seven speeds after the switch to V.110.
  csd_ = {CsdEntry(DUN_LINE_ANALOGUE, 31), CsdEntry(DUN_LINE_ISDN_V110, 127)};
  config_.SupportHSCSD = false;
  Run(PropSheetAdvanced::kCsd, [](PropSheetAdvanced& s) {
    ui::AdvancedPage* page = s.Pages()[0];
    auto* speeds = On<wxComboBox>(page, 1170);
    EXPECT_EQ(speeds->GetCount(), 5u);  // 9600 to 38400
    EXPECT_EQ(speeds->GetStringSelection(), "19200");
    EXPECT_TRUE(On<wxRadioButton>(page, 1009)->GetValue());
    EXPECT_TRUE(On<wxRadioButton>(page, 1020)->IsEnabled());
    // V.120 has no record here and is not the record's own type either, so it is disabled.
    EXPECT_FALSE(On<wxRadioButton>(page, 1032)->IsEnabled());
    EXPECT_EQ(On<wxCheckBox>(page, 1222)->GetLabel(), "&Transparent Mode CSD");
    Show(s, 0, "advanced_speed");
    // A choice made before changing the line type is lost: the list is refilled and the record's
    // 4, 19200, is selected again.
    speeds->SetStringSelection("28800");
    Choose(On<wxRadioButton>(page, 1020));
    EXPECT_EQ(speeds->GetCount(), 7u);
    EXPECT_EQ(speeds->GetStringSelection(), "19200");  // the record's bit rate again
    Choose(On<wxRadioButton>(page, 1009));
    // Going back to analogue refilled the list once more, so 28800 has to be picked again to be
    // stored as 8.
    speeds->SetStringSelection("28800");
  });
  EXPECT_EQ(record_.csd.lineType, DUN_LINE_ANALOGUE);
  EXPECT_EQ(record_.csd.bitRate, 8u);
}

TEST_F(AdvancedTest, SpeedPageWithoutCsdRecordsKeepsTheBitRate) {
  DunInitCsdProfile(&record_);
  record_.csd.lineType = DUN_LINE_ISDN_V110;
  record_.csd.bitRate = 16;
  // An operator offering V.120 only: V.110 stays offered for the record itself.
  csd_ = {CsdEntry(DUN_LINE_ISDN_V120, 4)};
  Run(PropSheetAdvanced::kCsd, [](PropSheetAdvanced& s) {
    ui::AdvancedPage* page = s.Pages()[0];
    EXPECT_FALSE(On<wxRadioButton>(page, 1009)->IsEnabled());
    EXPECT_TRUE(On<wxRadioButton>(page, 1020)->IsEnabled());
    EXPECT_TRUE(On<wxRadioButton>(page, 1032)->IsEnabled());
  });
  // 16 is not among the speeds offered, so the one item there, 19200, is stored instead.
  EXPECT_EQ(record_.csd.bitRate, 4u);  // V.110 has no record: the first record's speeds

  // The run above changed the bit rate, so it is set back to 16. With no records the list is
  // empty, and OK must then leave the stored value alone.
  csd_.clear();
  record_.csd.bitRate = 16;
  Run(PropSheetAdvanced::kCsd, [](PropSheetAdvanced& s) {
    EXPECT_EQ(On<wxComboBox>(s.Pages()[0], 1170)->GetCount(), 0u);
  });
  EXPECT_EQ(record_.csd.bitRate, 16u);
  EXPECT_EQ(record_.csd.lineType, DUN_LINE_ISDN_V110);
}

TEST_F(AdvancedTest, OptionsPageAndCancel) {
  DunInitCsdProfile(&record_);
  csd_ = {CsdEntry(DUN_LINE_ANALOGUE, 31)};
  const DunConnectionProfile before = record_;
  // Cancel after edits on every page leaves the record as it was.
  const int cancelled = Run(
      PropSheetAdvanced::kCsd,
      [](PropSheetAdvanced& s) {
        for (size_t i = 0; i < s.Pages().size(); ++i) Show(s, i, "");
        ui::AdvancedPage* options = s.Pages()[4];
        On<wxCheckBox>(options, 1239)->SetValue(true);
        On<wxTextCtrl>(options, 1243)->SetValue("123");
        Choose(On<wxRadioButton>(s.Pages()[1], 1035));
        Type(On<ui::IpAddressCtrl>(s.Pages()[1], 1021), "1", "2", "3", "4");
        On<wxCheckBox>(s.Pages()[3], 1177)->SetValue(true);
      },
      wxID_CANCEL);
  // The sheet is ended with wxID_CANCEL, but DoModal reports it as IDCANCEL.
  EXPECT_EQ(cancelled, IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &record_, sizeof before), 0);

  Run(PropSheetAdvanced::kCsd, [](PropSheetAdvanced& s) {
    Show(s, 4, "advanced_options");
    ui::AdvancedPage* options = s.Pages()[4];
    On<wxCheckBox>(options, 1239)->SetValue(true);
    auto* callback = On<wxTextCtrl>(options, 1243);
    // The plus is kept only at the start; the space, hyphen, letter and second plus are dropped,
    // while digits and # stay. The text is filtered as soon as it is set, before OK.
    callback->SetValue("+49 30-12a+3#");
    EXPECT_EQ(callback->GetValue(), "+4930123#");
  });
  EXPECT_TRUE(record_.options & DUN_OPT_TERMINAL_AFTER_DIAL);
  EXPECT_STREQ(record_.csd.callbackNumber, "+4930123#");
}

// The sheet opened from the wizard's APN page works on the wizard's record, which Finish
// stores; a Cancel of the sheet leaves what Finish stores unchanged.
class WizardAdvancedTest : public duntest::StoreTest {
 protected:
  // The default lists are freed before the program folder changes, so that lists loaded earlier do
  // not stand in for those of the fixture folder.
  void SetUp() override {
    duntest::StoreTest::SetUp();
    DunFreeDefaultLists();
    platform::SetProgramFolder(std::filesystem::path(QORWW_FIXTURES) / "ui" / "wizard_lists");
    config_.SupportCSD = true;
    config_.SupportAdvancedGPRS = true;
  }
  void TearDown() override {
    // Freed again so that the fixture's lists do not carry over into later tests.
    DunFreeDefaultLists();
    duntest::StoreTest::TearDown();
  }
  // Walks the wizard to its end under the given name, opening the sheet on the way and typing the
  // same DNS address whichever way the sheet is closed. Only the closing button differs between
  // the two connections.
  void Create(const std::string& name, bool cancelSheet) {
    ui::DUNWizard wizard(nullptr, config_);
    ASSERT_TRUE(wizard.IsOk());
    wizard.Start();
    uitest::RunModalWith(wizard, [&](wxDialog&) {
      auto* nameEdit = dynamic_cast<wxTextCtrl*>(wizard.GetCurrentPage()->FindWindow(ui::WizardIntro::IDC_NAME));
      nameEdit->SetValue(ui::ToWx(name));
      uitest::Click(wizard, wxID_FORWARD);
      uitest::Click(wizard, wxID_FORWARD);
      wxWindow* advanced = wizard.GetCurrentPage()->FindWindow(ui::WizardAPN::IDC_ADVANCED);
      ASSERT_TRUE(advanced && advanced->IsEnabled());
      // Queued before the click on the button, because that click opens the sheet modally and does
      // not return until the sheet has ended.
      wxTheApp->CallAfter([cancelSheet] {
        // The wizard is modal as well; the sheet was opened last and so is at the back of the
        // list.
        auto* sheet = dynamic_cast<PropSheetAdvanced*>(ui::OpenModalDialogs().back());
        ASSERT_NE(sheet, nullptr);
        uitest::Pump();
        Choose(dynamic_cast<wxRadioButton*>(sheet->Pages()[1]->FindWindow(1035)));
        Type(dynamic_cast<ui::IpAddressCtrl*>(sheet->Pages()[1]->FindWindow(1021)), "9", "9", "9", "9");
        sheet->GetBookCtrl()->SetSelection(1);
        uitest::Click(*sheet, cancelSheet ? wxID_CANCEL : wxID_OK);
      });
      uitest::Click(wizard, ui::WizardAPN::IDC_ADVANCED);
      // Reached once the sheet has closed, so these clicks go to the wizard; the last one finishes
      // it and stores the connection.
      uitest::Click(wizard, wxID_FORWARD);
      uitest::Click(wizard, wxID_FORWARD);
      uitest::Click(wizard, wxID_FORWARD);
    });
  }
  uitest::ShippedResources resources_;
  CModemConfig config_;
};

TEST_F(WizardAdvancedTest, OkReachesTheStoreAndCancelChangesNothing) {
  Create("With DNS", false);
  Create("Without DNS", true);
  DunConnectionProfile p;
  ASSERT_EQ(DunGetConnection("With DNS", &p), DUN_OK);
  EXPECT_TRUE(p.options & DUN_OPT_STATIC_DNS);
  EXPECT_EQ(Octets(p.dns), "9.9.9.9");
  ASSERT_EQ(DunGetConnection("Without DNS", &p), DUN_OK);
  EXPECT_FALSE(p.options & DUN_OPT_STATIC_DNS);
  EXPECT_EQ(Octets(p.dns), "0.0.0.0");
  EXPECT_STREQ(p.gprs.apn, "alpha.apn");
}

}  // namespace
