// The About box, the Information dialog, the link control and the edit's context menu,
// over the document on the simulated card and the shipped resource library.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dal/dal_payloads.h"
#include "document/gui_doc_items.h"
#include "dun/connection_profile.h"
#include "dun/statistics_ip_info.h"
#include "platform/shell/open_document.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/bmp_file.h"
#include "tests/ui/card_doc_bench.h"
#include "ui/command_ids.h"
#include "ui/context_menu_edit.h"
#include "ui/dlg_about.h"
#include "ui/dlg_information.h"
#include "ui/dlg_splash.h"
#include "ui/edit_commands.h"
#include "ui/information_lines.h"
#include "ui/static_link.h"
#include "ui/wx_text.h"

#include <X11/Xlib.h>

namespace {

// An id that has no control comes back as text such as "<missing 1260>", not as a crash, so a
// failed comparison names the id. It also means that an expectation of "" holds only when the
// control is really there and empty.
std::string Label(wxWindow& dialog, int id) {
  wxWindow* w = dialog.FindWindow(id);
  return w ? ui::FromWx(w->GetLabel()) : "<missing " + std::to_string(id) + ">";
}

// The shell's starts, recorded instead of made, with an opener on the PATH (the shell
// looks for one before it starts it).
class ShellRecorder {
 public:
  // A missing PATH is taken as an empty string, because building a std::string from a null pointer
  // is undefined. The value is copied here, before the body changes the variable, so the
  // destructor can put it back.
  ShellRecorder() : path_(getenv("PATH") ? getenv("PATH") : "") {
    const auto opener = bin_.Path() / "xdg-open";
    // The stream is a temporary, so the script is written and closed by the end of this statement,
    // before it is made executable and can be looked up.
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The folder goes in front of the old PATH, so this opener is found before an installed one
    // while other programs can still be found.
    setenv("PATH", (bin_.Path().string() + ":" + path_).c_str(), 1);
    // The starter captures this object, so it must not stay installed after the object is gone;
    // the destructor sees to that. Returning true makes each start look successful to the code
    // that asked for it.
    previous_ = platform::SetShellStarter([this](const std::vector<std::string>& argv, std::string*) {
      started.push_back(argv);
      return true;
    });
  }
  // The body runs before the members are destroyed, so the starter and the PATH are put back while
  // the opener's folder still exists.
  ~ShellRecorder() {
    platform::SetShellStarter(previous_);
    setenv("PATH", path_.c_str(), 1);
  }
  // One entry for each start, holding its whole argument list; the tests read the address from the
  // last argument.
  std::vector<std::vector<std::string>> started;

 private:
  testutil::TempFolder bin_;
  std::string path_;
  platform::ShellStarter previous_;
};

// The current folder of the test while it lives (the About box reads its logos there).
class CurrentFolder {
 public:
  // The old folder is read in the initializer list, before the body changes it; the other way
  // round the destructor would return to the wrong place.
  explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

using CommonDialogs = uitest::CardDocBench;

// ---- About

const int kDeviceLines[] = {ui::DlgAbout::IDC_DRIVER_VERSION, ui::DlgAbout::IDC_MODEM_MODEL,
                            ui::DlgAbout::IDC_MODEM_VERSION,  ui::DlgAbout::IDC_SERIAL_NUMBER,
                            ui::DlgAbout::IDC_SUBSCRIBER_ID,  ui::DlgAbout::IDC_ICCID};

// Doc() makes the document without starting it, so its state is not READY and there is no card
// identity to show. The link's address comes from the SupportURL that the bench's constructor puts
// in the configuration.
TEST_F(CommonDialogs, AboutWhileTheCardIsNotReadyShowsTheVersionAndNoDeviceLines) {
  ui::DlgAbout dialog(nullptr, Doc());
  ASSERT_TRUE(dialog.IsOk());
  uitest::RunModalWith(dialog, [](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "About Kallivo");
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_PROGRAM_VERSION), "Program Version: 1.0.0.1");
    for (int id : kDeviceLines) EXPECT_EQ(Label(d, id), "") << id;
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_LINK), "https://www.quillon.example/support");
    uitest::Screenshot(&d, "dlg_about_not_ready");
    uitest::Click(d, IDOK);
  });
}

// StartToReady also waits for the IMSI and the SIM's serial number, so these lines can be compared
// at once. The driver version and the IMSI are taken from the simulated card, which checks the
// whole way from the card to the label.
TEST_F(CommonDialogs, AboutInReadyShowsTheCardsIdentity) {
  ASSERT_TRUE(StartToReady()) << "state " << Doc().GetState() << "\n" << trace_.Text();
  // The lambdas return copies, so the strings can be used after the card's lock is released.
  const std::string driver = Card([](sim::CardState& s) { return s.driver.version; });
  const std::string imsi = Card([](sim::CardState& s) { return s.sim.imsi; });
  ui::DlgAbout dialog(nullptr, Doc());
  ASSERT_TRUE(dialog.IsOk());
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_PROGRAM_VERSION), "Program Version: 1.0.0.1");
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_DRIVER_VERSION), "Driver Version: " + driver);
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_MODEM_MODEL), "Modem Model: RV40");
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_MODEM_VERSION), "Modem Version: R1A02");
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_SERIAL_NUMBER), "Serial Number: " + Doc().GetSerialNumber());
    // The expected text above is built from the document's own value, so an empty number on both
    // sides would match; this check rules that out. The ICCID below gets the same treatment.
    EXPECT_FALSE(Doc().GetSerialNumber().empty());
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_SUBSCRIBER_ID), "Subscriber ID: " + imsi);
    EXPECT_EQ(Label(d, ui::DlgAbout::IDC_ICCID), "ICCID: " + Doc().GetSimSerialNumber());
    EXPECT_FALSE(Doc().GetSimSerialNumber().empty());
    uitest::Screenshot(&d, "dlg_about");
    uitest::Click(d, IDOK);
  });
}

TEST_F(CommonDialogs, AboutLogoPrefersAboutLogoThenAboutThenTheTemplatesPicture) {
  testutil::TempFolder folder;
  // Declared after the folder and so destroyed before it: the process leaves the temporary folder
  // before that object goes.
  CurrentFolder cwd(folder.Path());
  const auto logos = folder.Path() / "Logos";
  // The widths tell which picture was loaded. In the third row AboutLogo.bmp exists but can't be
  // read as a picture, so about.BMP is used and the width is 20; in the fourth row there is no
  // file, so no custom logo is set and the width counts as 0.
  const struct {
    bool aboutLogo;  // "AboutLogo.bmp": 0 none, else a picture 30 wide
    bool aboutLogoBroken;
    bool about;      // "about.BMP" (any case): a picture 20 wide
    int width;       // of the logo shown; 0 for the template's
  } cases[] = {
      {true, false, true, 30},  {false, false, true, 20}, {true, true, true, 20},
      {false, false, false, 0}, {true, false, false, 30},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty Logos folder; a picture left from the row before would
    // otherwise be found again. The trace is cleared below for the same reason.
    std::filesystem::remove_all(logos);
    std::filesystem::create_directories(logos);
    if (c.aboutLogo && c.aboutLogoBroken) std::ofstream(logos / "AboutLogo.bmp") << "not a picture";
    else if (c.aboutLogo) uitest::WriteBmp(logos / "AboutLogo.bmp", 30, 24);
    if (c.about) uitest::WriteBmp(logos / "about.BMP", 20, 16);
    trace_.Clear();
    ui::DlgAbout dialog(nullptr, Doc());
    ASSERT_TRUE(dialog.IsOk());
    uitest::RunModalWith(dialog, [](wxDialog& d) { uitest::Click(d, IDOK); });
    EXPECT_EQ(dialog.CustomLogo().IsOk() ? dialog.CustomLogo().GetWidth() : 0, c.width)
        << c.aboutLogo << c.aboutLogoBroken << c.about;
    EXPECT_EQ(trace_.Contains("Loaded custom AboutBox Logo"), c.width != 0);
  }
}

// ---- the link

TEST_F(CommonDialogs, TheLinkOpensOnlyWebAndMailAddresses) {
  // The scheme is matched without regard to case, as the HTTP row shows. A web scheme alone is not
  // enough: the last row is refused for the space in its address.
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://www.quillon.example/support", true},
      {"HTTP://www.quillon.example/", true},
      {"mailto:help@quillon.example", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"~/.local/share/applications/evil.desktop", false},
      {"javascript:alert(1)", false},
      {"https://www.quillon.example/a b", false},
  };
  for (const auto& c : cases) {
    // A new recorder for each case, so that the list of starts begins empty and a start can't be
    // counted for a later address.
    ShellRecorder shell;
    wxDialog host(nullptr, wxID_ANY, "link");
    new wxStaticText(&host, 1260, ui::ToWx(c.address), wxPoint(5, 5), wxSize(300, 20));
    ui::CStaticLink link;
    // The static text belongs to the host dialog, which deletes it. The link object is declared
    // after the host, so it goes first, while its control still exists.
    ASSERT_TRUE(link.SubclassDlgItem(1260, &host));
    ASSERT_NE(link.GetControl(), nullptr);
    EXPECT_EQ(link.GetControl()->GetId(), 1260);
    EXPECT_EQ(link.Colour(), ui::CStaticLink::kUnvisited);
    // A click on the control opens it.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(link.GetControl());
    // ProcessEvent runs the handlers before it returns, so the start and the colour can be checked
    // straight away without pumping events.
    link.GetControl()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(!shell.started.empty(), c.opened) << c.address;
    if (c.opened) {
      ASSERT_EQ(shell.started.size(), 1u);
      EXPECT_EQ(shell.started[0].back(), c.address);
    }
    // A refused address leaves the link in its unvisited colour; only a start that was made marks
    // it as visited.
    EXPECT_EQ(link.Colour(), c.opened ? ui::CStaticLink::kVisited : ui::CStaticLink::kUnvisited) << c.address;
    EXPECT_EQ(link.GetControl()->GetForegroundColour(), link.Colour());
  }
}

TEST_F(CommonDialogs, ALinkGivenItsOwnTextOpensThatAndOneThatDeletesItselfGoesWithItsControl) {
  ShellRecorder shell;
  wxDialog host(nullptr, wxID_ANY, "link");
  new wxStaticText(&host, 1260, "Support", wxPoint(5, 5), wxSize(300, 20));
  new wxStaticText(&host, 1261, "", wxPoint(5, 30), wxSize(300, 20));
  // The address given here is what opens, while the control keeps its own label, "Support". In the
  // table test above no address is given and the control's text serves as the address.
  ui::CStaticLink given("https://www.quillon.example/");
  ASSERT_TRUE(given.SubclassDlgItem(1260, &host));
  EXPECT_TRUE(given.Open());
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].back(), "https://www.quillon.example/");
  EXPECT_EQ(given.GetControl()->GetLabel(), "Support");

  ui::CStaticLink empty;  // no address and no text: nothing to open
  ASSERT_TRUE(empty.SubclassDlgItem(1261, &host));
  EXPECT_FALSE(empty.Open());
  EXPECT_EQ(shell.started.size(), 1u);
  // No control has this id, so there is nothing to attach to and the call reports false.
  EXPECT_FALSE(empty.SubclassDlgItem(4242, &host));

  // Its own: deleted once its control has gone (ASan sees a leak otherwise).
  auto* owned = new ui::CStaticLink("https://www.quillon.example/", true);
  new wxStaticText(&host, 1262, "x", wxPoint(5, 55), wxSize(300, 20));
  ASSERT_TRUE(owned->SubclassDlgItem(1262, &host));
  // Destroying the control is what ends the link object too, so the pointer must not be used after
  // this line, nor deleted here.
  owned->GetControl()->Destroy();
  // Lets deletions that were put off until the event loop runs take place before the host goes out
  // of scope.
  uitest::Pump();
}

// ---- the edit's context menu

TEST_F(CommonDialogs, TheEditsContextMenuIsCopyAndSelectAll) {
  // The caller owns the loaded menu, since it is not attached to a window or menu bar that would
  // delete it.
  std::unique_ptr<wxMenu> menu(ui::LoadEditContextMenu());
  ASSERT_NE(menu, nullptr);
  // The count is asserted, not just expected, because the two items are indexed below.
  ASSERT_EQ(menu->GetMenuItemCount(), 2u);
  const wxMenuItemList& items = menu->GetMenuItems();
  EXPECT_EQ(items[0]->GetItemLabel(), "&Copy");
  EXPECT_EQ(items[0]->GetId(), ui::ToWxCommandId(ui::ID_EDIT_COPY));
  // GetItemLabelText drops the mnemonic mark that GetItemLabel keeps, so a "&" is checked for Copy
  // but not for this item.
  EXPECT_EQ(items[1]->GetItemLabelText(), "Select All");
  EXPECT_EQ(items[1]->GetId(), ui::ToWxCommandId(ui::ID_EDIT_SELECT_ALL));

  wxDialog host(nullptr, wxID_ANY, "edit");
  new wxTextCtrl(&host, 1300, "text", wxPoint(5, 5), wxSize(200, 24), wxTE_READONLY);
  ui::CContextMenuEdit edit;
  // A failed attempt leaves the object unattached, so the same object can still take the real
  // control on the next line.
  EXPECT_FALSE(edit.SubclassDlgItem(4242, &host));
  ASSERT_TRUE(edit.SubclassDlgItem(1300, &host));
  EXPECT_FALSE(edit.Attach(edit.GetEdit()));  // one edit per object
}

// ---- Information

TEST(HscsdSpeedText, SlotsTimesTheChannelRateOfTheCoding) {
  // Bit 4 of the coding stands for 9.6k a slot and bit 8 for 14.4k, so 3 slots with coding 4 give
  // 28.8k, and 2 slots with coding 8 give 28.8k as well. With neither bit set the rate is 0,
  // whatever the slots. The numbers are padded to six characters.
  const struct {
    int rx, tx, coding;
    const char* text;
  } cases[] = {
      {3, 1, 4, "Rx:  28.8k Tx:   9.6k"},
      {2, 2, 8, "Rx:  28.8k Tx:  28.8k"},
      {4, 1, 12, "Rx:  38.4k Tx:   9.6k"},  // 9600 wins when both bits are set
      {3, 1, 0, "Rx:   0.0k Tx:   0.0k"},
      {3, 1, 1, "Rx:   0.0k Tx:   0.0k"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::HscsdSpeedText(c.rx, c.tx, c.coding), c.text);
}

DunConnectionProfile GprsProfile(const char* apn, const char* secondary, uint32_t useSecondary, uint32_t index) {
  // The profile starts zeroed and each copy below stops one byte short of its array, so both names
  // end in a null; a longer name would be cut.
  DunConnectionProfile p{};
  p.type = DUN_PROFILE_GPRS;
  std::strncpy(p.gprs.apn, apn, sizeof p.gprs.apn - 1);
  std::strncpy(p.gprs.secondaryApn, secondary, sizeof p.gprs.secondaryApn - 1);
  p.gprs.useSecondaryApn = useSecondary;
  p.gprs.apnIndex = index;
  return p;
}

TEST_F(CommonDialogs, InformationConnectionLinesForGprsCsdAndAFailedIpQuery) {
  DunIpInfo ip{};
  ip.ipAddress[0] = 10;
  ip.ipAddress[1] = 64;
  ip.ipAddress[2] = 12;
  ip.ipAddress[3] = 7;
  std::strcpy(ip.dns, "10.0.0.1, 10.0.0.2");
  DunConnectionProfile csd{};
  csd.type = DUN_PROFILE_CSD;
  // The secondary name is shown when useSecondaryApn and apnIndex are both 1. With either of them
  // 0, as in the next two profiles, the primary name "internet" is shown.
  const DunConnectionProfile both = GprsProfile("internet", "backup", 1, 1);
  const DunConnectionProfile unused = GprsProfile("internet", "backup", 1, 0);
  const DunConnectionProfile off = GprsProfile("internet", "backup", 0, 1);
  const struct {
    const DunConnectionProfile* profile;
    int ipResult;
    const char* apnLabel;
    const char* apn;
    const char* ip;
    const char* dns;
  } cases[] = {
      {&both, 0, "", "backup", "10.64.12.7", "10.0.0.1, 10.0.0.2"},
      {&unused, 0, "", "internet", "10.64.12.7", "10.0.0.1, 10.0.0.2"},
      {&off, 0, "", "internet", "10.64.12.7", "10.0.0.1, 10.0.0.2"},
      {&csd, 0, "HSCSD Speed:", "", "10.64.12.7", "10.0.0.1, 10.0.0.2"},
      {nullptr, 0, "", "", "10.64.12.7", "10.0.0.1, 10.0.0.2"},
      {&both, 1, "", "backup", "", ""},  // the query failed: nothing shown, nothing stale
  };
  // One model serves all the rows, so each load must also replace what the row before left, such
  // as the HSCSD label after the CSD profile.
  ui::InformationModel model(Doc());
  for (const auto& c : cases) {
    model.lines.ipAddress = model.lines.dnsAddress = "stale";
    model.LoadConnection(c.profile, c.ipResult, ip);
    // Holds for every row, including the one without a profile and the one whose IP query failed:
    // loading a connection is enough to count as connected.
    EXPECT_TRUE(model.Connected());
    EXPECT_EQ(model.lines.apnLabel, c.apnLabel);
    EXPECT_EQ(model.lines.apn, c.apn);
    EXPECT_EQ(model.lines.ipAddress, c.ip);
    EXPECT_EQ(model.lines.dnsAddress, c.dns);
  }
}

TEST_F(CommonDialogs, InformationOnACsdCallShowsTheVoiceNumberAndTheHscsdSpeed) {
  ui::InformationModel model(Doc());
  DunConnectionProfile csd{};
  csd.type = DUN_PROFILE_CSD;
  // A result of 1 means the IP query failed, so the empty address structure is not used. The CSD
  // type is what adds the HSCSD parameters to the request list.
  model.LoadConnection(&csd, 1, DunIpInfo{});
  CDalRequestList list;
  ASSERT_TRUE(model.BuildRequests(&list));
  ASSERT_EQ(list.requests.size(), 5u);  // the numbers, then the HSCSD parameters
  // The request points at the document's own item, not at a copy. That is why the test can play
  // the data manager below by writing into Doc().Item(...).
  EXPECT_EQ(list.requests.back().item, &Doc().Item(GUIDOC_ITEM_HSCSD_PARAMS));
  EXPECT_FALSE(list.requests.back().TestFlag(DALREQ_OPTIONAL));
  EXPECT_EQ(ParamWord(Doc().Item(GUIDOC_ITEM_VOICE_MAIL_CENTRE).getParams, 0), 1);

  // The answers as the data manager leaves them.
  CDalData& config = Doc().Item(GUIDOC_ITEM_MSISDN_CONFIG);
  config.response.As<DalMsisdnConfigPayload>()->flag[0] = 1;
  config.getState = DALDATA_VALID;
  CDalData& numbers = Doc().Item(GUIDOC_ITEM_MSISDN_DATA);
  auto* own = numbers.response.As<DalMsisdnPayload>();
  // The entries are out of order on purpose: the voice number is picked by index 0, not by
  // position, so the second entry, "+4917011", is the one shown.
  own->count = 2;
  own->entry[0].index = 1;
  std::strcpy(own->entry[0].number, "+4917099");
  own->entry[1].index = 0;
  std::strcpy(own->entry[1].number, "+4917011");
  // A valid item with a newer request pending still counts as valid: its number is shown, and it
  // doesn't need to be asked for again at the end of the test.
  numbers.getState = DALDATA_VALID_PENDING;
  CDalData& hscsd = Doc().Item(GUIDOC_ITEM_HSCSD_PARAMS);
  auto* params = hscsd.response.As<DalIntsPayload>();
  // Values 0, 1 and 3 are the receive slots, the transmit slots and the coding: 3 x 9.6 gives
  // 28.8k and 1 x 9.6 gives 9.6k, shown in the line that otherwise holds the APN.
  params->value[0] = 3;
  params->value[1] = 1;
  params->value[3] = 4;
  hscsd.getState = DALDATA_VALID;
  // The centres never answered: their lines stay empty.
  model.Refresh();
  EXPECT_EQ(model.lines.voiceNumber, "+4917011");
  EXPECT_EQ(model.lines.apn, "Rx:  28.8k Tx:   9.6k");
  EXPECT_EQ(model.lines.serviceCentre, "");
  EXPECT_EQ(model.lines.voiceMail, "");
  // Every item valid: no list to queue.
  for (int item : {GUIDOC_ITEM_VOICE_MAIL_CENTRE, GUIDOC_ITEM_SMS_CENTRE}) Doc().Item(item).getState = DALDATA_VALID;
  EXPECT_FALSE(model.BuildRequests(&list));
}

TEST_F(CommonDialogs, InformationWithoutAConnectionFillsFromTheCard) {
  ASSERT_TRUE(StartToReady()) << trace_.Text();
  // Without a connection the three network lines read "Not Connected" and the label stays "APN:",
  // while the card's numbers are still asked for.
  Doc().SetConnectionState(0);
  ui::DlgInformation dialog(nullptr, Doc());
  ASSERT_TRUE(dialog.IsOk());
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    EXPECT_EQ(ui::DlgInformation::Open(), &dialog);
    EXPECT_EQ(d.GetTitle(), "Kallivo Information");
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_PROGRAM_VERSION), "1.0.0.1");
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_MODEM_MODEL), "RV40");
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_SUBSCRIBER_ID), "262019876543210");
    for (int id : {ui::DlgInformation::IDC_APN, ui::DlgInformation::IDC_IP_ADDRESS,
                   ui::DlgInformation::IDC_DNS_ADDRESS})
      EXPECT_EQ(Label(d, id), "Not Connected") << id;
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_APN_LABEL), "APN:");
    // The numbers come from the card through the data manager.
    EXPECT_TRUE(RunUntil([&] { return Label(d, ui::DlgInformation::IDC_VOICE_MAIL) != ""; }, 20000));
    EXPECT_TRUE(RunUntil([&] { return Label(d, ui::DlgInformation::IDC_SERVICE_CENTRE) != ""; }, 20000));
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_SERVICE_CENTRE), "+491710760000");
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_VOICE_MAIL), "+491710000");
    EXPECT_EQ(Label(d, ui::DlgInformation::IDC_VOICE_NUMBER), "");  // the SIM has no number 0
    uitest::Screenshot(&d, "dlg_information");
    uitest::Click(d, IDOK);
  });
  // The dialog object still exists here, so it is the end of the modal run, not the destructor,
  // that clears the open dialog.
  EXPECT_EQ(ui::DlgInformation::Open(), nullptr);
}

TEST_F(CommonDialogs, AnAnswerAfterTheInformationDialogClosedTouchesNothing) {
  ASSERT_TRUE(StartToReady()) << trace_.Text();
  Doc().SetConnectionState(0);
  {
    // The inner block destroys the dialog while its requests may still be under way; the document
    // and its items live on.
    ui::DlgInformation dialog(nullptr, Doc());
    ASSERT_TRUE(dialog.IsOk());
    // Closed at once: its list is still on its way.
    uitest::RunModalWith(dialog, [](wxDialog& d) { uitest::Click(d, IDOK); });
  }
  EXPECT_EQ(ui::DlgInformation::Open(), nullptr);
  // The item turning valid shows that the answer did arrive after the dialog was gone. The sink is
  // then called directly with a complete status and must accept it with no dialog open.
  EXPECT_TRUE(RunUntil([&] { return Doc().Item(GUIDOC_ITEM_SMS_CENTRE).IsValid(); }, 20000));
  EXPECT_TRUE(ui::InfoDialogSink().OnResult(0, 0, 0, kDalStatusComplete));
}

}  // namespace

// ---- Splash

namespace {

// The titles of the display's top-level windows, bottom first (the X server's stacking
// order, read on a connection of its own).
std::vector<std::string> StackedTitles() {
  std::vector<std::string> titles;
  Display* display = XOpenDisplay(nullptr);
  // Without a display the list is empty. The splash test then fails at its first position check,
  // since 0 is not less than 0.
  if (!display) return titles;
  XSync(display, False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      // A window without a name adds an empty title instead of being skipped, so an index in the
      // list remains its place in the stacking order.
      titles.emplace_back(XFetchName(display, children[i], &name) && name ? name : "");
      if (name) XFree(name);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return titles;
}

}  // namespace

TEST(Splash, OpenedWhileAPromptRunsStaysBelowThePrompt) {
  uitest::ShippedResources resources;
  testutil::TempFolder logos;
  wxDialog prompt(nullptr, wxID_ANY, "the prompt of the splash test");
  std::vector<std::string> order;
  uitest::RunModalWith(prompt, [&](wxDialog& dialog) {
    // The splash is made inside the prompt's modal run, which is the case under test: a new window
    // would normally come up on top.
    ui::DlgSplash splash(nullptr, logos.Path(), "Kallivo");
    ASSERT_TRUE(splash.IsOk());
    splash.SetTitle("the splash of the splash test");
    // The windows must be shown and stacked by the X server before the order is read, so pending
    // events are handled first.
    uitest::Pump();
    order = StackedTitles();
    splash.Hide();
    dialog.EndModal(wxID_OK);
  });
  // A title that isn't found gives order.size(), which the two assertions below reject; otherwise
  // a missing prompt would pass as the topmost window.
  const auto at = [&](const char* title) { return std::find(order.begin(), order.end(), title) - order.begin(); };
  ASSERT_LT(at("the splash of the splash test"), static_cast<long>(order.size()));
  ASSERT_LT(at("the prompt of the splash test"), static_cast<long>(order.size()));
  // The list runs from bottom to top, so the higher index is nearer the user: with the splash at 1
  // and the prompt at 2, the prompt is above.
  EXPECT_GT(at("the prompt of the splash test"), at("the splash of the splash test"));
}
