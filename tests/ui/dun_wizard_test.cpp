// The connection wizard on a temporary connection store: create, modify and delete reach
// the store with the profile the pages made (read back from the hive), the pages left out,
// the operator lists, the phone page's country list and filters, the name and character
// checks, a store that refuses, and the cancel question. Screenshots of each page.
#include <gtest/gtest.h>
#include <wx/app.h>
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
#include "dun/layer_state.h"
#include "platform/folders.h"
#include "platform/ras/ras_test.h"
#include "tests/dun/store_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "ui/dun_wizard.h"
#include "ui/dun_wizard_pages.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace {

using ui::WizardPageId;

// The real wizard is operated page by page, and the result is read back from a temporary
// connection store. Each test sets config_ and hooks_ first and then gives Run a lambda, which
// works inside the wizard's modal loop through helpers that find a control on the current page and
// send the events a user's action would. The lambda has to bring the wizard to an end by Finish or
// Cancel. A message box blocks the click that opens it, so its answer is queued beforehand with
// AnswerNextBox.
const std::filesystem::path kLists = std::filesystem::path(QORWW_FIXTURES) / "ui" / "wizard_lists";

// Adds the wizard's surroundings to the store fixture: the shipped dialogs, the operator lists
// from kLists, and a configuration with both connection types. The base's SetUp runs first and its
// TearDown last, so the store is there for as long as anything here uses it.
class WizardTest : public duntest::StoreTest {
 protected:
  void SetUp() override {
    duntest::StoreTest::SetUp();
    // Drops lists that an earlier test may have loaded, so they are not used in place of those in
    // the folder set next.
    DunFreeDefaultLists();
    platform::SetProgramFolder(kLists);
    config_.Title = "Kallivo";
    // A test that wants less switches these off before it calls Run, where the wizard receives
    // config_.
    config_.SupportCSD = true;
    config_.SupportHSCSD = true;
  }
  void TearDown() override {
    DunFreeDefaultLists();
    // The error is process-wide and the failing-country test leaves it set, so it is cleared here
    // for the tests that follow.
    platform::rastest::SetCountryInfoError(0);
    duntest::StoreTest::TearDown();
  }

  // Runs the wizard with `act` inside its modal loop; the wizard's answer.
  int Run(const std::function<void(ui::DUNWizard&)>& act) {
    // The wizard lives inside Run and is gone when it returns; what a test reads afterwards comes
    // from the store and not from the wizard's memory.
    ui::DUNWizard wizard(nullptr, config_, hooks_);
    EXPECT_TRUE(wizard.IsOk());
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // Run leaves with -1, which is neither IDOK nor IDCANCEL.
    if (!wizard.IsOk()) return -1;
    // Comes before the modal loop, so that `act` finds the Intro page already current.
    wizard.Start();
    return uitest::RunModalWith(wizard, [&](wxDialog&) { act(wizard); });
  }

  DunConnectionProfile Stored(const std::string& name) {
    // Zeroed first, so a connection that is not found gives the caller an empty profile instead of
    // random contents.
    DunConnectionProfile p{};
    EXPECT_EQ(DunGetConnection(name.c_str(), &p), DUN_OK) << name;
    return p;
  }

  // DunSetConnection alone is enough to add an entry under a new name.
  void StoreGprs(const std::string& name) {
    DunConnectionProfile p = duntest::FullGprsProfile();
    ASSERT_EQ(DunSetConnection(name.c_str(), &p), DUN_OK);
  }

  uitest::ShippedResources resources_;
  CModemConfig config_;
  // Empty unless a test fills them before Run. The lambdas refer to locals of the test, which is
  // sound because the wizard is gone before the test body ends.
  ui::DUNWizard::Hooks hooks_;
};

// Looks on the current page and not in the whole wizard, so a test must have reached a page before
// it touches the page's controls. The cast also checks that the control is of the expected kind.
template <class T>
T* Get(ui::DUNWizard& w, int id) {
  auto* c = dynamic_cast<T*>(w.GetCurrentPage()->FindWindow(id));
  EXPECT_NE(c, nullptr) << "no control " << id;
  return c;
}

WizardPageId Current(ui::DUNWizard& w) { return dynamic_cast<ui::WizardBase*>(w.GetCurrentPage())->Id(); }

// wx sends no event when a radio button is set from code, so the click's event is built and
// processed here. ProcessEvent runs the handlers at once; the next line of a test already sees
// their effect.
void Choose(ui::DUNWizard& w, int id) {
  auto* radio = Get<wxRadioButton>(w, id);
  radio->SetValue(true);
  wxCommandEvent e(wxEVT_RADIOBUTTON, id);
  e.SetEventObject(radio);
  e.SetInt(1);
  radio->GetEventHandler()->ProcessEvent(e);
}

void Tick(ui::DUNWizard& w, int id, bool on) {
  auto* check = Get<wxCheckBox>(w, id);
  check->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX, id);
  e.SetEventObject(check);
  // The handler reads the new state from the event as well as from the box, so both must agree.
  e.SetInt(on);
  check->GetEventHandler()->ProcessEvent(e);
}

// SetValue, unlike ChangeValue, sends the text event itself. The character filters and the state
// of Next depend on it.
void Type(ui::DUNWizard& w, int id, const std::string& text) { Get<wxTextCtrl>(w, id)->SetValue(ui::ToWx(text)); }
std::string Value(ui::DUNWizard& w, int id) { return ui::FromWx(Get<wxTextCtrl>(w, id)->GetValue()); }

// The item must match the list's text exactly, including the two leading spaces of stored
// connections. As with Choose, the selection from code sends nothing, so the event follows by
// hand.
void Pick(ui::DUNWizard& w, int id, const std::string& item) {
  auto* combo = Get<wxComboBox>(w, id);
  ASSERT_TRUE(combo->SetStringSelection(ui::ToWx(item))) << item;
  wxCommandEvent e(wxEVT_COMBOBOX, id);
  e.SetEventObject(combo);
  e.SetInt(combo->GetSelection());
  e.SetString(combo->GetStringSelection());
  combo->GetEventHandler()->ProcessEvent(e);
}

// The button belongs to the wizard, not to the page, hence the search from the wizard itself. On
// the Final page the same button is Finish.
bool NextEnabled(ui::DUNWizard& w) { return w.FindWindow(wxID_FORWARD)->IsEnabled(); }
void Next(ui::DUNWizard& w) { uitest::Click(w, wxID_FORWARD); }
void Back(ui::DUNWizard& w) { uitest::Click(w, wxID_BACKWARD); }

void Shot(ui::DUNWizard& w, const std::string& name) {
  uitest::Pump();
  uitest::Screenshot(&w, name);
}

// Answers the next message box with `answer`; its text goes to `text`.
void AnswerNextBox(int answer, std::string* text) {
  // Must be called before the click that opens the box, since that click does not return until the
  // box is closed. The queued call then runs in the box's own loop. `text` is kept as a pointer
  // and has to live until then.
  wxTheApp->CallAfter([answer, text] {
    const auto& open = ui::OpenModalDialogs();
    // The last entry is the innermost dialog. If no box came up, that is the wizard, the cast
    // gives null and the failure is recorded.
    auto* box = open.empty() ? nullptr : dynamic_cast<ui::MessageBoxDialog*>(open.back());
    if (!box) {
      ADD_FAILURE() << "no message box";
      return;
    }
    // The text is appended, so the string should start empty; several labels run together into
    // one. A null `text` means the wording does not matter.
    for (wxWindow* child : box->GetChildren()) {
      if (auto* label = dynamic_cast<wxStaticText*>(child); label && text) {
        // The box wraps long texts: compare them as one line.
        wxString line = label->GetLabel();
        line.Replace("\n", " ");
        *text += ui::FromWx(line);
      }
    }
    box->EndModal(answer);
  });
}

TEST_F(WizardTest, CreatesAGprsConnectionFromTheOperatorsEntry) {
  bool finished = false;
  // Checked twice: still false on the Final page, true once Finish has stored the connection.
  hooks_.onFinished = [&] { finished = true; };
  const int result = Run([&](ui::DUNWizard& w) {
    ASSERT_EQ(Current(w), WizardPageId::kIntro);
    EXPECT_TRUE(Get<wxRadioButton>(w, ui::WizardIntro::IDC_CREATE)->GetValue());
    EXPECT_FALSE(NextEnabled(w));
    EXPECT_FALSE(Get<wxComboBox>(w, ui::WizardIntro::IDC_CONNECTIONS)->IsEnabled());
    Type(w, ui::WizardIntro::IDC_NAME, "Office");
    EXPECT_TRUE(NextEnabled(w));
    Shot(w, "wizard_intro");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kType);
    auto* ops = Get<wxComboBox>(w, ui::WizardType::IDC_OPERATOR);
    ASSERT_EQ(ops->GetCount(), 2u);  // "Alpha" starts "Alpha GPRS": not offered again
    EXPECT_EQ(ops->GetString(0), "Alpha GPRS");
    EXPECT_EQ(ops->GetStringSelection(), "Alpha GPRS");
    EXPECT_TRUE(Get<wxRadioButton>(w, ui::WizardType::IDC_GPRS)->GetValue());
    Shot(w, "wizard_type");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kApn);
    // Nobody typed this: leaving the Type page loaded the entry of the preselected operator into
    // the record.
    EXPECT_EQ(Value(w, ui::WizardAPN::IDC_APN), "alpha.apn");
    EXPECT_FALSE(Get<wxTextCtrl>(w, ui::WizardAPN::IDC_SECONDARY_APN)->IsEnabled());
    Type(w, ui::WizardAPN::IDC_APN, "work.alpha");
    // The second edit is disabled until this is ticked.
    Tick(w, ui::WizardAPN::IDC_USE_SECONDARY, true);
    EXPECT_TRUE(Get<wxTextCtrl>(w, ui::WizardAPN::IDC_SECONDARY_APN)->IsEnabled());
    Type(w, ui::WizardAPN::IDC_SECONDARY_APN, "wap.alpha");
    Shot(w, "wizard_apn");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kUser);
    EXPECT_FALSE(Get<wxTextCtrl>(w, ui::WizardUser::IDC_DOMAIN)->IsShown());  // GPRS: no domain
    EXPECT_EQ(Value(w, ui::WizardUser::IDC_USER), "alf");
    Type(w, ui::WizardUser::IDC_USER, "anna");
    Type(w, ui::WizardUser::IDC_PASSWORD, "pw 1");
    Shot(w, "wizard_user");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kFinal);
    EXPECT_TRUE(Get<wxStaticText>(w, ui::WizardFinal::IDC_SAVE_TEXT)->IsShown());
    EXPECT_FALSE(Get<wxStaticText>(w, ui::WizardFinal::IDC_DELETE_TEXT)->IsShown());
    Shot(w, "wizard_final");
    EXPECT_FALSE(finished);
    Next(w);  // Finish
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(finished);
  const DunConnectionProfile p = Stored("Office");
  EXPECT_EQ(p.type, DUN_PROFILE_GPRS);
  // The operator's name, as opposed to the connection's name "Office", which is the key in the
  // store.
  EXPECT_STREQ(p.networkName, "Alpha GPRS");
  EXPECT_STREQ(p.gprs.apn, "work.alpha");
  EXPECT_STREQ(p.gprs.secondaryApn, "wap.alpha");
  EXPECT_EQ(p.gprs.useSecondaryApn, 1u);
  EXPECT_STREQ(p.userName, "anna");
  EXPECT_STREQ(p.password, "pw 1");
  EXPECT_EQ(p.savePassword, 1u);
  EXPECT_EQ(p.dataCompression, 1u);
  // Expects 1, 2, 3 and so on. No step above enters these, so they must have come through
  // unchanged from the operator's entry, and the distinct values would show a shifted or swapped
  // element.
  for (uint32_t i = 0; i < kDunQosCount; ++i) EXPECT_EQ(p.gprs.requestedQos[i], i + 1);
}

TEST_F(WizardTest, CreatesACsdConnectionWithCountryAndAreaCode) {
  const int result = Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "Dial-up");
    Next(w);
    // Changing the type also changes the operator list: "Dial One" is selected now where GPRS had
    // "Alpha GPRS".
    Choose(w, ui::WizardType::IDC_CSD);
    auto* ops = Get<wxComboBox>(w, ui::WizardType::IDC_OPERATOR);
    ASSERT_EQ(ops->GetCount(), 2u);
    EXPECT_EQ(ops->GetStringSelection(), "Dial One");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kPhone);
    EXPECT_EQ(Value(w, ui::WizardPhone::IDC_NUMBER), "+4930123");  // the operator's first record
    // Letters and a "+" that is not first are dropped as they are typed.
    Type(w, ui::WizardPhone::IDC_NUMBER, "+49ab30+12x3");
    // The first "+" stays; a, b, the second "+" and x go, which leaves 49, 30, 12 and 3.
    EXPECT_EQ(Value(w, ui::WizardPhone::IDC_NUMBER), "+4930123");
    EXPECT_FALSE(Get<wxComboBox>(w, ui::WizardPhone::IDC_COUNTRY)->IsEnabled());
    Tick(w, ui::WizardPhone::IDC_USE_COUNTRY, true);
    auto* countries = Get<wxComboBox>(w, ui::WizardPhone::IDC_COUNTRY);
    EXPECT_TRUE(countries->IsEnabled());
    EXPECT_GT(countries->GetCount(), 50u);
    // Ticking the box selects the first country at once, so the area code is all that keeps Next
    // disabled below.
    EXPECT_EQ(countries->GetSelection(), 0);
    EXPECT_FALSE(NextEnabled(w));  // no area code yet
    Type(w, ui::WizardPhone::IDC_AREA_CODE, "3a0");
    EXPECT_EQ(Value(w, ui::WizardPhone::IDC_AREA_CODE), "30");
    EXPECT_TRUE(NextEnabled(w));
    Pick(w, ui::WizardPhone::IDC_COUNTRY, "Germany (49)");
    Shot(w, "wizard_phone");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kUser);
    EXPECT_TRUE(Get<wxTextCtrl>(w, ui::WizardUser::IDC_DOMAIN)->IsShown());
    Type(w, ui::WizardUser::IDC_DOMAIN, "WORK");
    Shot(w, "wizard_user_csd");
    Next(w);
    // The first Next leaves the User page for Final, this one is Finish.
    Next(w);
  });
  EXPECT_EQ(result, IDOK);
  const DunConnectionProfile p = Stored("Dial-up");
  EXPECT_EQ(p.type, DUN_PROFILE_CSD);
  EXPECT_STREQ(p.networkName, "Dial One");
  EXPECT_STREQ(p.csd.phoneNumber, "+4930123");
  EXPECT_EQ(p.csd.lineType, DUN_LINE_ANALOGUE);
  EXPECT_EQ(p.csd.bitRate, 1u);
  // The bit says that country and area code apply; the fields below hold their values. The RAS
  // country id and the dialling code are separate fields that happen to be equal for Germany.
  EXPECT_TRUE(p.options & DUN_OPT_COUNTRY_AND_AREA);
  EXPECT_EQ(p.csd.rasCountryId, 49u);
  EXPECT_EQ(p.csd.countryCode, 49u);
  EXPECT_STREQ(p.csd.areaCode, "30");
  EXPECT_STREQ(p.csd.domain, "WORK");
}

TEST_F(WizardTest, ModifiesAStoredCsdConnectionKeepingItsType) {
  DunConnectionProfile stored;
  DunInitCsdProfile(&stored);
  DunSetProfileText(stored.networkName, sizeof stored.networkName, "Dial One");
  DunSetProfileText(stored.csd.phoneNumber, sizeof stored.csd.phoneNumber, "5550100");
  DunSetProfileText(stored.csd.callbackNumber, sizeof stored.csd.callbackNumber, "5550199");
  DunSetProfileText(stored.userName, sizeof stored.userName, "kim");
  DunSetProfileText(stored.password, sizeof stored.password, "secret");
  // Line type and speed differ from what "Dial One" gives a new connection (analogue and 1, see
  // the test above), so reloading the operator's record over the stored one would be noticed at
  // the end.
  stored.csd.lineType = DUN_LINE_ISDN_V110;
  stored.csd.bitRate = 16;
  stored.options = DUN_OPT_COUNTRY_AND_AREA;
  stored.csd.rasCountryId = 44;
  stored.csd.countryCode = 44;
  DunSetProfileText(stored.csd.areaCode, sizeof stored.csd.areaCode, "20");
  stored.savePassword = 1;
  ASSERT_EQ(DunCreateConnection("Home dial", DUN_PROFILE_CSD), DUN_OK);
  ASSERT_EQ(DunSetConnection("Home dial", &stored), DUN_OK);

  const int result = Run([&](ui::DUNWizard& w) {
    Choose(w, ui::WizardIntro::IDC_MODIFY);
    auto* combo = Get<wxComboBox>(w, ui::WizardIntro::IDC_CONNECTIONS);
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_FALSE(Get<wxTextCtrl>(w, ui::WizardIntro::IDC_NAME)->IsEnabled());
    EXPECT_FALSE(NextEnabled(w));  // the prompt is no connection
    // The two spaces are part of the item: stored connections are indented in the list below its
    // prompt.
    Pick(w, ui::WizardIntro::IDC_CONNECTIONS, "  Home dial");
    EXPECT_TRUE(NextEnabled(w));
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kType);
    EXPECT_TRUE(Get<wxRadioButton>(w, ui::WizardType::IDC_CSD)->GetValue());
    // A stored connection keeps its type, so the other choice is disabled and not just unselected.
    EXPECT_FALSE(Get<wxRadioButton>(w, ui::WizardType::IDC_GPRS)->IsEnabled());
    EXPECT_EQ(Get<wxComboBox>(w, ui::WizardType::IDC_OPERATOR)->GetStringSelection(), "Dial One");
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kPhone);
    EXPECT_EQ(Value(w, ui::WizardPhone::IDC_NUMBER), "5550100");
    EXPECT_TRUE(Get<wxCheckBox>(w, ui::WizardPhone::IDC_USE_COUNTRY)->GetValue());
    EXPECT_EQ(Get<wxComboBox>(w, ui::WizardPhone::IDC_COUNTRY)->GetStringSelection(), "United Kingdom (44)");
    EXPECT_EQ(Value(w, ui::WizardPhone::IDC_AREA_CODE), "20");
    Type(w, ui::WizardPhone::IDC_NUMBER, "5550111");
    Tick(w, ui::WizardPhone::IDC_USE_COUNTRY, false);
    Next(w);

    ASSERT_EQ(Current(w), WizardPageId::kUser);
    EXPECT_EQ(Value(w, ui::WizardUser::IDC_PASSWORD), "secret");
    Tick(w, ui::WizardUser::IDC_SAVE_PASSWORD, false);
    // Without saving there is nothing to type, and the edit that held "secret" is disabled.
    EXPECT_FALSE(Get<wxTextCtrl>(w, ui::WizardUser::IDC_PASSWORD)->IsEnabled());
    Next(w);
    Next(w);
  });
  EXPECT_EQ(result, IDOK);
  const DunConnectionProfile p = Stored("Home dial");
  EXPECT_EQ(p.type, DUN_PROFILE_CSD);
  EXPECT_STREQ(p.csd.phoneNumber, "5550111");
  EXPECT_FALSE(p.options & DUN_OPT_COUNTRY_AND_AREA);
  // Clearing the flag is not enough: the password stored before must be gone as well.
  EXPECT_EQ(p.savePassword, 0u);
  EXPECT_STREQ(p.password, "");
  // What the pages do not show stays as stored.
  EXPECT_EQ(p.csd.lineType, DUN_LINE_ISDN_V110);
  EXPECT_EQ(p.csd.bitRate, 16u);
  EXPECT_STREQ(p.csd.callbackNumber, "5550199");
  EXPECT_STREQ(p.userName, "kim");
}

TEST_F(WizardTest, DeletesAStoredConnection) {
  StoreGprs("Old one");
  // A second connection shows that the deletion takes the chosen one alone.
  StoreGprs("Keep");
  const int result = Run([&](ui::DUNWizard& w) {
    Choose(w, ui::WizardIntro::IDC_DELETE);
    Pick(w, ui::WizardIntro::IDC_CONNECTIONS, "  Old one");
    // Delete has no pages in between, so one step leads from Intro to Final.
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kFinal);
    EXPECT_FALSE(Get<wxStaticText>(w, ui::WizardFinal::IDC_SAVE_TEXT)->IsShown());
    EXPECT_TRUE(Get<wxStaticText>(w, ui::WizardFinal::IDC_DELETE_TEXT)->IsShown());
    Shot(w, "wizard_final_delete");
    Next(w);
  });
  EXPECT_EQ(result, IDOK);
  DunConnectionProfile p;
  EXPECT_EQ(DunGetConnection("Old one", &p), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(DunGetConnection("Keep", &p), DUN_OK);
}

TEST_F(WizardTest, SkipBitsOfTheEntryLeaveOutTheApnAndUserPages) {
  const int result = Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "Quick");
    Next(w);
    // This operator's entry carries both skip bits.
    Pick(w, ui::WizardType::IDC_OPERATOR, "Skippy");
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kFinal);
    // Back must pass over the same two pages as Next did, or the user would land on a page that
    // was left out.
    Back(w);
    ASSERT_EQ(Current(w), WizardPageId::kType);
    // Once more to Final, then Finish.
    Next(w);
    Next(w);
  });
  EXPECT_EQ(result, IDOK);
  const DunConnectionProfile p = Stored("Quick");
  EXPECT_STREQ(p.gprs.apn, "skip.apn");
  EXPECT_EQ(p.disableWizardPages, DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE);
}

TEST_F(WizardTest, AnUnknownOperatorGetsTheBlankProfileUnderItsName) {
  const int result = Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "Elsewhere");
    Next(w);
    auto* ops = Get<wxComboBox>(w, ui::WizardType::IDC_OPERATOR);
    // Typed into the combo instead of picked. An empty operator disables Next; a name missing from
    // the lists is accepted.
    ops->SetValue("");
    EXPECT_FALSE(NextEnabled(w));
    ops->SetValue("Nowhere Net");
    EXPECT_TRUE(NextEnabled(w));
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kApn);
    EXPECT_EQ(Value(w, ui::WizardAPN::IDC_APN), "");
    // The empty access point name does not hold the page. The three steps are to User, to Final,
    // and Finish.
    Next(w);
    Next(w);
    Next(w);
  });
  EXPECT_EQ(result, IDOK);
  const DunConnectionProfile p = Stored("Elsewhere");
  EXPECT_STREQ(p.networkName, "Nowhere Net");
  EXPECT_STREQ(p.gprs.apn, "");
  // The blank profile has no skip bits, which is why the APN and User pages came up above.
  EXPECT_EQ(p.disableWizardPages, 0u);
}

TEST_F(WizardTest, NamesTheStoreWouldRefuseKeepNextDisabled) {
  DunConnectionProfile p;
  DunInitCsdProfile(&p);
  DunSetProfileText(p.csd.phoneNumber, sizeof p.csd.phoneNumber, "123");
  // Stored before the wizard opens; "dial home" below must be refused although its letters differ
  // in case.
  ASSERT_EQ(DunSetConnection("Dial Home", &p), DUN_OK);
  Run([&](ui::DUNWizard& w) {
    for (const char* name : {"dial home", ".dot", "a:b", "back\\slash", "tab\tname", ""}) {
      Type(w, ui::WizardIntro::IDC_NAME, name);
      EXPECT_FALSE(NextEnabled(w)) << name;
    }
    Type(w, ui::WizardIntro::IDC_NAME, "Dial Work");
    EXPECT_TRUE(NextEnabled(w));
    // Cancel asks whether to leave. The Yes is queued first, since the click below waits for the
    // question.
    AnswerNextBox(IDYES, nullptr);
    uitest::Click(w, wxID_CANCEL);
  });
}

TEST_F(WizardTest, CancelAsksAndNoKeepsTheWizardOpen) {
  bool forced = false;
  // Captures by reference, so changing `forced` later reaches the wizard that is already running.
  hooks_.isForcedClose = [&] { return forced; };
  const int result = Run([&](ui::DUNWizard& w) {
    std::string text;
    AnswerNextBox(IDNO, &text);
    uitest::Click(w, wxID_CANCEL);
    EXPECT_EQ(text, "Are you sure you want to exit the wizard?");
    EXPECT_TRUE(w.IsModal());
    // In a forced close of the program nothing is asked.
    forced = true;
    // No answer is queued this time: a question here would be left open with nobody to close it.
    uitest::Click(w, wxID_CANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(WizardTest, AStoreThatRefusesIsReportedAndNothingStays) {
  const int result = Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "Refused");
    // Four steps: Type, APN, User and Final, with the operator's entry left as it is.
    Next(w);
    Next(w);
    Next(w);
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kFinal);
    DunLayer().ready = false;  // the store answers 2 from now on
    std::string text;
    AnswerNextBox(IDOK, &text);
    Next(w);
    EXPECT_EQ(text, "The connection could not be saved.");
    // A failed save leaves the wizard on its last page, so the entries are kept and the user can
    // try again or cancel.
    EXPECT_TRUE(w.IsModal());
    EXPECT_EQ(Current(w), WizardPageId::kFinal);
    // Made ready again before the end, so that the lookup after Run reports "not found" and not a
    // store that is not ready.
    DunLayer().ready = true;
    AnswerNextBox(IDYES, nullptr);
    uitest::Click(w, wxID_CANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  DunConnectionProfile p;
  EXPECT_EQ(DunGetConnection("Refused", &p), DUN_ERR_NOT_FOUND);
}

TEST_F(WizardTest, ApnAndNumberCharactersAreCheckedBeforeTheyAreStored) {
  Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "Checked");
    Next(w);
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kApn);
    // Both the space and the quotation mark are outside the permitted characters.
    Type(w, ui::WizardAPN::IDC_APN, "bad apn\"x");
    std::string text;
    AnswerNextBox(IDOK, &text);
    Next(w);
    EXPECT_EQ(text, "An access point name may hold only letters, digits, \"-\" and \".\".");
    EXPECT_EQ(Current(w), WizardPageId::kApn);
    // The refused text has not reached the record, which still holds the operator's name.
    EXPECT_STREQ(w.Record().gprs.apn, "alpha.apn");
    Type(w, ui::WizardAPN::IDC_APN, "ok-apn.net");
    // Going back stores the page's entry too, not just going forward.
    Back(w);
    EXPECT_STREQ(w.Record().gprs.apn, "ok-apn.net");
    Choose(w, ui::WizardType::IDC_CSD);
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kPhone);
    AnswerNextBox(IDYES, nullptr);
    uitest::Click(w, wxID_CANCEL);
  });
}

TEST_F(WizardTest, AFailingCountryListLeavesNoCountryToChoose) {
  // Set before Run, so the country list already fails when the Phone page asks for it.
  platform::rastest::SetCountryInfoError(platform::ERROR_CANNOT_LOAD_PHONEBOOK);
  Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "No countries");
    Next(w);
    Choose(w, ui::WizardType::IDC_CSD);
    Next(w);
    Tick(w, ui::WizardPhone::IDC_USE_COUNTRY, true);
    EXPECT_EQ(Get<wxComboBox>(w, ui::WizardPhone::IDC_COUNTRY)->GetCount(), 0u);
    Type(w, ui::WizardPhone::IDC_AREA_CODE, "30");
    // Number and area code are present; the missing country alone keeps Next disabled.
    EXPECT_FALSE(NextEnabled(w));
    Tick(w, ui::WizardPhone::IDC_USE_COUNTRY, false);
    // Without the country option the number from the operator's record is enough.
    EXPECT_TRUE(NextEnabled(w));
    AnswerNextBox(IDYES, nullptr);
    uitest::Click(w, wxID_CANCEL);
  });
}

TEST_F(WizardTest, WithoutCsdTheTypePageOffersTheOperatorOnly) {
  // Changed before Run, because the wizard is given config_ when it is constructed.
  config_.SupportCSD = false;
  Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "Only GPRS");
    Next(w);
    ASSERT_EQ(Current(w), WizardPageId::kType);
    EXPECT_FALSE(Get<wxRadioButton>(w, ui::WizardType::IDC_GPRS)->IsShown());
    EXPECT_FALSE(Get<wxRadioButton>(w, ui::WizardType::IDC_CSD)->IsShown());
    // With both type choices hidden, the label above the operator combo is worded for the operator
    // alone.
    EXPECT_EQ(Get<wxStaticText>(w, 1039)->GetLabel(), "Service Provider Name");
    Shot(w, "wizard_type_gprs_only");
    Next(w);
    // GPRS is taken as the type without being chosen, so the APN page follows.
    EXPECT_EQ(Current(w), WizardPageId::kApn);
    AnswerNextBox(IDYES, nullptr);
    uitest::Click(w, wxID_CANCEL);
  });
}

TEST_F(WizardTest, WithoutHscsdTheCsdChoiceSaysCsd) {
  config_.SupportHSCSD = false;
  Run([&](ui::DUNWizard& w) {
    Type(w, ui::WizardIntro::IDC_NAME, "x");
    Next(w);
    // GetLabel returns the text with its "&", which marks the keyboard shortcut, so the expected
    // text has it too.
    EXPECT_EQ(Get<wxRadioButton>(w, ui::WizardType::IDC_CSD)->GetLabel(), "&CSD - Circuit Switched Data");
    // The CSD explanation is hidden while the one for GPRS stays.
    EXPECT_FALSE(Get<wxStaticText>(w, ui::WizardType::IDC_CSD_TEXT)->IsShown());
    EXPECT_TRUE(Get<wxStaticText>(w, ui::WizardType::IDC_GPRS_TEXT)->IsShown());
    AnswerNextBox(IDYES, nullptr);
    uitest::Click(w, wxID_CANCEL);
  });
}

}  // namespace
