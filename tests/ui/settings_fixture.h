// The settings view on the simulated card: the real document with its data manager over a
// real modem link and the DAL, the card's answers coming back through the link's
// notifications, and the view hosted in a plain frame. The card is registered, so the
// document's status data says so; the configuration flags are the test's to set before
// Show().
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "document/dal_data_mgr.h"
#include "tests/document/sms_card_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "ui/settings_category_list.h"
#include "ui/settings_host.h"
#include "ui/settings_view.h"
#include "ui/wx_text.h"

namespace settingstest {

// The WLAN object's launch, recorded.
class RecordingWireless final : public CGuiDocWireless {
 public:
  explicit RecordingWireless(int* launches) : launches_(launches) {}
  void LaunchConfigApplet() override { ++*launches_; }

 private:
  int* launches_;
};

// The document's parts: the link over the real modem link, the rest recorded.
class CardMaker final : public CGuiDocMaker {
 public:
  CardMaker(CModemLink& link, int* launches) : link_(link), launches_(launches) {}
  std::unique_ptr<CGuiDocLink> MakeModemLink(CGuiDoc&) override { return std::make_unique<smscard::CardDocLink>(link_); }
  std::unique_ptr<CGuiDocWireless> MakeWireless(CGuiDoc&) override { return std::make_unique<RecordingWireless>(launches_); }
  CGuiDocStk& SimToolkit() override { return parts_.SimToolkit(); }
  std::unique_ptr<CGuiDocMailbox> MakeSimInbox(CGuiDoc& doc) override { return parts_.MakeSimInbox(doc); }
  std::unique_ptr<CGuiDocMailbox> MakeMailboxFile(const std::string& path, int kind) override {
    return parts_.MakeMailboxFile(path, kind);
  }
  std::unique_ptr<CPhoneBookSim> MakeSimPhoneBook(CGuiDoc& doc) override { return parts_.MakeSimPhoneBook(doc); }
  std::unique_ptr<CPhoneBookFile> MakePhoneBookFile(const std::string& path) override {
    return parts_.MakePhoneBookFile(path);
  }

 private:
  CModemLink& link_;
  int* launches_;
  doctest::FakeGuiDocMaker parts_;
};

class SettingsOnCard : public linktest::LinkBench {
 protected:
  void SetUp() override {
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    Start();
    ASSERT_TRUE(link_->Open());
    card_->SetRegistration(1, 1);
    config_.DataFolder = data_.Path().string();
    maker_ = std::make_unique<CardMaker>(*link_, &launches_);
    gdoc_ = std::make_unique<CGuiDoc>(ui_, *maker_, config_, false);
    gdoc_->SetOptions(&options_);
    loop_ = std::make_unique<linktest::GuiLoop>(link_.get());
    CDalDataMgr::Queue(gdoc_->StatusList());
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(gdoc_->IsGsmRegistered());
    card_->ClearReceived();
  }
  void TearDown() override {
    delete frame_;  // at once: no idle turn may reach a pane once the document is gone
    frame_ = nullptr;
    host_ = nullptr;
    uitest::Pump();
    loop_.reset();
    gdoc_.reset();  // discards what is queued and lets go of the link
    link_.reset();  // closes the DAL while the card and the clock are still there
  }

  // The view in a frame of its own, showing `category` (-1: the view's own first choice).
  void Show(int category = -1, bool settle = true) {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Settings");
    host_ = new ui::SettingsHost(frame_, *gdoc_);
    frame_->SetClientSize(host_->GetSize());
    frame_->Show();
    if (category >= 0) {
      host_->SelectSettingsCategory(category);
    } else {
      host_->OnInitialUpdate();
    }
    frame_->SetClientSize(host_->GetSize());
    if (settle) Settle();
  }
  // Runs the card's answers and the window's posted work until both are quiet.
  bool Settle() {
    bool ok = true;
    for (int round = 0; round < 3; ++round) {
      uitest::Pump();
      ok = Idle() && ok;
    }
    uitest::Pump();
    return ok;
  }
  bool Idle() {
    return loop_->RunUntil([] { return !CDalDataMgr::IsBusy(); });
  }
  ui::SettingsView* Pane() const { return host_ ? host_->CurrentPane() : nullptr; }
  template <class T>
  T* Control(int id) const {
    return Pane() ? dynamic_cast<T*>(Pane()->FindWindow(id)) : nullptr;
  }
  std::string EditText(int id) const {
    auto* edit = Control<wxTextCtrl>(id);
    return edit ? ui::FromWx(edit->GetValue()) : "<no edit>";
  }
  // Types into the edit as the user does (the change notification runs).
  void Type(int id, const std::string& text) {
    auto* edit = Control<wxTextCtrl>(id);
    ASSERT_NE(edit, nullptr);
    edit->SetValue(ui::ToWx(text));
  }
  // Presses Apply after the idle update has enabled it; false when it stayed disabled.
  bool Apply() {
    Pane()->UpdateCommandUi();
    wxWindow* apply = Pane()->FindWindow(ui::IDC_SETTINGS_APPLY);
    if (!apply || !apply->IsEnabled()) return false;
    uitest::Click(*Pane(), ui::IDC_SETTINGS_APPLY);
    return true;
  }
  // The AT command lines the card received since the last call.
  std::vector<std::string> Lines() {
    const std::string received = card_->Received("qorww_CTRL0");
    card_->ClearReceived();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = received.find_first_of("\r\n", start)) != std::string::npos; start = at + 1)
      if (at > start) lines.push_back(received.substr(start, at - start));
    return lines;
  }
  // The user picks `row` in the shown pane's category list (the list's own selection
  // notice), and with `click` the click's notice follows, as a mouse click gives both.
  void UserSelects(int row, bool click = false) {
    ui::SettingsCategoryList* list = Pane()->CategoryList();
    list->SetSelection(row);
    wxCommandEvent changed(wxEVT_LISTBOX, list->GetId());
    changed.SetEventObject(list);
    changed.SetInt(row);
    list->ProcessWindowEvent(changed);
    if (click) {
      wxMouseEvent up(wxEVT_LEFT_UP);
      up.SetEventObject(list);
      up.m_x = 5;
      up.m_y = list->GetItemRect(static_cast<size_t>(row)).y + 2;
      list->ProcessWindowEvent(up);
    }
    Settle();
  }
  // A key pressed in the shown pane's category list.
  void UserPresses(int keyCode) {
    ui::SettingsCategoryList* list = Pane()->CategoryList();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.SetEventObject(list);
    list->ProcessWindowEvent(key);
    Settle();
  }
  int SelectedRow() const { return Pane() ? Pane()->CategoryList()->GetSelection() : -2; }
  int Sounds(const std::string& name) const {
    int n = 0;
    for (const std::string& c : ui_.calls) n += c == "PlaySound " + name;
    return n;
  }

  uitest::ShippedResources resources_;
  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  testutil::TempFolder data_;
  CModemConfig config_;
  COptions options_;
  doctest::FakeGuiDocUi ui_;
  int launches_ = 0;
  std::unique_ptr<CardMaker> maker_;
  std::unique_ptr<CGuiDoc> gdoc_;
  std::unique_ptr<linktest::GuiLoop> loop_;
  wxFrame* frame_ = nullptr;
  ui::SettingsHost* host_ = nullptr;
};

}  // namespace settingstest
