// The message dialogs: the composer (its To field, counter, blocks, Lookup and Send), a
// composed message going out to the simulated card as PDUs, the SMS Message window saving
// into Saved (and a save that fails), and the cell broadcast windows under a flood.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dal/dal_sms_record.h"
#include "tests/document/sms_card_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "ui/dlg_cell_broadcast.h"
#include "ui/dlg_new_message.h"
#include "ui/dlg_sms_message.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace {

using ui::DlgNewMessage;

wxTextCtrl* Edit(wxWindow& w, int id) { return dynamic_cast<wxTextCtrl*>(w.FindWindow(id)); }
std::string Counter(wxWindow& d) { return ui::FromWx(d.FindWindow(DlgNewMessage::IDC_COUNTER)->GetLabel()); }
bool SendEnabled(wxWindow& d) { return d.FindWindow(DlgNewMessage::IDC_SEND)->IsEnabled(); }

class MessageComposer : public testing::Test {
 protected:
  uitest::ShippedResources resources_;
};

// Typing into To keeps numbers only ("+" only first in a recipient), with the caret where
// it was; Send follows the recipients and the text.
TEST_F(MessageComposer, ToFieldKeepsNumbersAndSendFollowsTheRecipients) {
  DlgNewMessage dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  uitest::RunModalWith(dialog, [](wxDialog& d) {
    wxTextCtrl* to = Edit(d, DlgNewMessage::IDC_TO);
    wxTextCtrl* text = Edit(d, DlgNewMessage::IDC_TEXT);
    EXPECT_FALSE(SendEnabled(d));
    text->SetValue("Hello");
    const struct {
      const char* typed;
      const char* kept;
      bool send;
    } cases[] = {
        {"+4917012345;0301234", "+4917012345;0301234", true},
        {"12 34", "1234", true},
        {"12+34", "1234", true},
        {"123;+456", "123;+456", true},
        {"abc", "", false},
        {"123;;456", "123;;456", false},
        {";;", ";;", false},
        {"123;", "123;", true},
        {"*100#", "*100#", false},  // kept by the field, but no number to send to
    };
    for (const auto& c : cases) {
      to->SetValue(c.typed);
      EXPECT_EQ(to->GetValue(), c.kept) << c.typed;
      EXPECT_EQ(SendEnabled(d), c.send) << c.typed;
    }
    // A "+" typed inside a number goes, and the caret stays after the "1".
    to->SetValue("123");
    to->SetInsertionPoint(1);
    to->WriteText("+");
    uitest::Pump();
    EXPECT_EQ(to->GetValue(), "123");
    EXPECT_EQ(to->GetInsertionPoint(), 1);
    text->SetValue("");
    EXPECT_FALSE(SendEnabled(d));
    d.EndModal(IDCANCEL);
  });
}

// A reply to an alphanumeric sender opens with the address as it is: no number is made of
// it, and Send stays off until the user types a number.
TEST_F(MessageComposer, AnAlphanumericReplyAddressIsShownAndNotSent) {
  DlgNewMessage dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  dialog.SetTo("Info123");
  dialog.SetText("Stop");
  uitest::RunModalWith(dialog, [](wxDialog& d) {
    EXPECT_EQ(Edit(d, DlgNewMessage::IDC_TO)->GetValue(), "Info123");
    EXPECT_EQ(wxWindow::FindFocus(), Edit(d, DlgNewMessage::IDC_TEXT));
    EXPECT_FALSE(SendEnabled(d));
    EXPECT_EQ(Counter(d), "4 characters");
    d.EndModal(IDCANCEL);
  });
}

// The counter: characters while typing, blocks after Calculate until the next change, the
// GSM and UCS-2 block limits, and a text too long to split keeps the dialog open.
TEST_F(MessageComposer, CounterAndBlocks) {
  DlgNewMessage dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  const int result = uitest::RunModalWith(dialog, [](wxDialog& d) {
    wxTextCtrl* text = Edit(d, DlgNewMessage::IDC_TEXT);
    EXPECT_EQ(Counter(d), "");
    std::string cyrillic70;
    for (int i = 0; i < 70; ++i) cyrillic70 += "\xD0\xB6";
    const struct {
      std::string text;
      const char* calculated;
    } cases[] = {
        {std::string(160, 'a'), " 160 characters (1 message blocks)"},
        {std::string(161, 'a'), " 161 characters (2 message blocks)"},
        {std::string(200, 'a'), " 200 characters (2 message blocks)"},
        {cyrillic70, " 70 characters (1 message blocks)"},
        {cyrillic70 + "\xD0\xB6", " 71 characters (2 message blocks)"},
        {std::string(40000, 'a'), " 40000 characters (0 message blocks)"},
    };
    for (const auto& c : cases) {
      text->SetValue(ui::ToWx(c.text));
      uitest::Click(d, DlgNewMessage::IDC_CALCULATE);
      EXPECT_EQ(Counter(d), c.calculated);
    }
    text->SetValue(ui::ToWx(std::string(200, 'a')));
    uitest::Click(d, DlgNewMessage::IDC_CALCULATE);
    text->AppendText("b");
    EXPECT_EQ(Counter(d), "201 characters");

    // Too long to send: the dialog stays, with 0 blocks.
    Edit(d, DlgNewMessage::IDC_TO)->SetValue("123");
    text->SetValue(ui::ToWx(std::string(40000, 'a')));
    ASSERT_TRUE(SendEnabled(d));
    uitest::Click(d, DlgNewMessage::IDC_SEND);
    EXPECT_TRUE(d.IsModal());
    EXPECT_EQ(Counter(d), " 40000 characters (0 message blocks)");
    text->SetValue("ok");
    uitest::Click(d, DlgNewMessage::IDC_SEND);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.Parts().count, 1);
  EXPECT_EQ(dialog.SplitRecipients(), std::vector<std::string>{"123"});
}

// Lookup appends the chosen numbers after a separator; without a Lookup the button is off.
TEST_F(MessageComposer, LookupAppendsTheChosenNumbers) {
  int asked = 0;
  std::optional<std::string> answer = "456;789";
  DlgNewMessage dialog(nullptr, [&](wxWindow*) {
    ++asked;
    return answer;
  });
  ASSERT_TRUE(dialog.IsOk());
  dialog.SetTo("123");
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    Edit(d, DlgNewMessage::IDC_TEXT)->SetValue("Hi");
    uitest::Click(d, DlgNewMessage::IDC_LOOKUP);
    EXPECT_EQ(Edit(d, DlgNewMessage::IDC_TO)->GetValue(), "123;456;789");
    EXPECT_TRUE(SendEnabled(d));
    answer.reset();  // cancelled: nothing changes
    uitest::Click(d, DlgNewMessage::IDC_LOOKUP);
    EXPECT_EQ(Edit(d, DlgNewMessage::IDC_TO)->GetValue(), "123;456;789");
    d.EndModal(IDCANCEL);
  });
  EXPECT_EQ(asked, 2);

  DlgNewMessage without(nullptr);
  EXPECT_FALSE(without.FindWindow(DlgNewMessage::IDC_LOOKUP)->IsEnabled());
}

// Cell broadcast pages: each opens its window until the cap; beyond it the oldest window
// shows the newest page; OK closes a window for good.
TEST_F(MessageComposer, ACellBroadcastFloodOpensABoundedNumberOfWindows) {
  ASSERT_EQ(ui::OpenCellBroadcastWindows(), 0u);
  std::vector<ui::DlgCellBroadcast*> shown;
  for (int page = 1; page <= 30; ++page) {
    shown.push_back(ui::ShowCellBroadcast(nullptr, 50, "Page " + std::to_string(page)));
    ASSERT_NE(shown.back(), nullptr);
  }
  EXPECT_EQ(ui::OpenCellBroadcastWindows(), ui::kMaxCellBroadcastWindows);
  ui::DlgCellBroadcast* newest = shown.back();
  EXPECT_EQ(Edit(*newest, ui::DlgCellBroadcast::IDC_TEXT)->GetValue(), "Page 30");
  EXPECT_EQ(Edit(*newest, ui::DlgCellBroadcast::IDC_CHANNEL)->GetValue(), "50");
  uitest::Screenshot(newest, "dlg_cell_broadcast");

  uitest::Click(*newest, IDOK);
  EXPECT_EQ(ui::OpenCellBroadcastWindows(), ui::kMaxCellBroadcastWindows - 1);
  ui::DlgCellBroadcast* next = ui::ShowCellBroadcast(nullptr, 4370, "Alert");
  EXPECT_NE(next, newest);
  EXPECT_EQ(ui::OpenCellBroadcastWindows(), ui::kMaxCellBroadcastWindows);
  while (ui::OpenCellBroadcastWindows() > 0) {
    wxWindow* any = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* cb = dynamic_cast<ui::DlgCellBroadcast*>(w); cb && cb->IsShown()) any = cb;
    ASSERT_NE(any, nullptr);
    any->Close();
    any->Hide();
  }
  uitest::Pump();
}

// ---- on the simulated card, with the mailboxes in files

class MessageDialogsOnCard : public smscard::GuiDocSmsOnCard {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(prog_.Path());  // modems.ini of the bench; the library is loaded
    GuiDocSmsOnCard::SetUp();
  }
  uitest::ShippedResources resources_;
};

DalSmsRecord Delivered(const char* from, const char* text) {
  DalSmsRecord r{};
  std::strcpy(r.originator, from);
  std::strcpy(r.text, text);
  r.timeStamp = DalTimeStamp{19, 12, 26, 10, 30, 0, 4};
  return r;
}

// A message typed in the composer goes to each recipient as SMS-SUBMIT PDUs.
TEST_F(MessageDialogsOnCard, AComposedMessageReachesTheCardAsPdus) {
  DlgNewMessage dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  const int result = uitest::RunModalWith(dialog, [](wxDialog& d) {
    Edit(d, DlgNewMessage::IDC_TO)->SetValue("+4917012345;0301234");
    Edit(d, DlgNewMessage::IDC_TEXT)->SetValue(ui::ToWx("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));  // Привет
    dynamic_cast<wxCheckBox*>(d.FindWindow(DlgNewMessage::IDC_STATUS_REPORT))->SetValue(true);
    EXPECT_EQ(Counter(d), "6 characters");
    uitest::Screenshot(&d, "dlg_new_message");
    uitest::Click(d, DlgNewMessage::IDC_SEND);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(dialog.m_statusReport);
  EXPECT_EQ(ui::SendNewMessage(*gui_, options_, dialog), 2);
  EXPECT_EQ(dialog.Parts().parts[0], nullptr);  // released once
  ASSERT_TRUE(Idle());
  // Each message goes at a step of the frame's SMS timer once the one before is out.
  for (int sent = 1; sent <= 2; ++sent) {
    gui_->ProcessSendMessageTimer();
    ASSERT_TRUE(loop_->RunUntil([&] { return gui_->SentFolder()->GetCount() == sent; })) << sent;
  }
  const std::string received = card_->Received("qorww_CTRL0");
  size_t sends = 0;
  for (size_t at = received.find("+CMGS="); at != std::string::npos; at = received.find("+CMGS=", at + 1)) ++sends;
  EXPECT_EQ(sends, 2u);
  EXPECT_NE(received.find("041F04400438043204350442"), std::string::npos) << "the UCS-2 text";
  EXPECT_NE(received.find("9471103254"), std::string::npos) << "+4917012345";
  EXPECT_NE(received.find("301032F4"), std::string::npos) << "0301234";
  EXPECT_EQ(OnDisk("Sent")->GetCount(), 2);
}

// Saving puts the message into Saved once, on disk too; closing the window afterwards
// leaves it there. Discard saves nothing.
TEST_F(MessageDialogsOnCard, SavedMessageIsKeptOnceAndDiscardKeepsNothing) {
  ui::DlgSmsMessage* window = ui::ShowSmsMessage(nullptr, *gui_, Delivered("+4930123", "Meet at 5"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Edit(*window, ui::DlgSmsMessage::IDC_SENDER)->GetValue(), "+4930123");
  EXPECT_NE(Edit(*window, ui::DlgSmsMessage::IDC_TEXT)->GetValue().Find("Meet at 5"), wxNOT_FOUND);
  uitest::Screenshot(window, "dlg_sms_message");
  const int before = gui_->SavedFolder()->GetCount();
  uitest::Click(*window, ui::DlgSmsMessage::IDC_SAVE);
  uitest::Pump();
  ASSERT_EQ(gui_->SavedFolder()->GetCount(), before + 1);
  EXPECT_EQ(gui_->SavedFolder()->GetAt(before)->GetSender(), "+4930123");
  auto onDisk = std::make_unique<CSmsFileFolder>(gui_->GetMailboxPath("Saved"), kSmsFolderReceived);
  ASSERT_EQ(onDisk->GetCount(), before + 1);
  EXPECT_EQ(onDisk->GetAt(before)->GetSender(), "+4930123");

  window = ui::ShowSmsMessage(nullptr, *gui_, Delivered("Info", "Offer"));
  ASSERT_NE(window, nullptr);
  uitest::Click(*window, ui::DlgSmsMessage::IDC_DISCARD);
  uitest::Pump();
  EXPECT_EQ(gui_->SavedFolder()->GetCount(), before + 1);
  for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<ui::DlgSmsMessage*>(w), nullptr);
}

// Saved cannot be written: the user is told, Saved is as it was, and the window stays with
// its message, so the user may try again or discard it.
TEST_F(MessageDialogsOnCard, AFailingSaveKeepsTheWindowAndTheMessage) {
  ui::DlgSmsMessage* window = ui::ShowSmsMessage(nullptr, *gui_, Delivered("+4930123", "Keep me"));
  ASSERT_NE(window, nullptr);
  const int before = gui_->SavedFolder()->GetCount();
  // The mailbox file cannot be replaced: a folder stands in its place.
  const std::filesystem::path file = gui_->GetMailboxPath("Saved");
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "blocked");
  ui_.calls.clear();
  uitest::Click(*window, ui::DlgSmsMessage::IDC_SAVE);
  uitest::Pump();
  EXPECT_EQ(gui_->SavedFolder()->GetCount(), before);
  EXPECT_TRUE(ui_.Called("MessageBoxText The message could not be saved. |  | 48")) << testing::PrintToString(ui_.calls);
  bool open = false;
  for (wxWindow* w : wxTopLevelWindows) open = open || dynamic_cast<ui::DlgSmsMessage*>(w) == window;
  ASSERT_TRUE(open);
  ASSERT_NE(window->Message(), nullptr);
  EXPECT_EQ(window->Message()->GetSender(), "+4930123");

  std::filesystem::remove_all(file);
  uitest::Click(*window, ui::DlgSmsMessage::IDC_SAVE);
  uitest::Pump();
  EXPECT_EQ(gui_->SavedFolder()->GetCount(), before + 1);
}

}  // namespace
