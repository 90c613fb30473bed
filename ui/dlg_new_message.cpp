/*
 * Runs the message composer and turns its result into queued messages. Change handlers filter the
 * To text, refresh the counter and enable Send from what the controls hold at that moment; m_to
 * and m_text take the controls' texts on Send, when the text is also split into m_parts. shownTo_
 * must follow every change of the To field, since the caret position is worked out against it.
 * SendNewMessage reads m_to and the parts, so it belongs after a run that ended with Send.
 */
#include "ui/dlg_new_message.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

#include "common/debug_trace.h"
#include "common/input_filter.h"
#include "common/res_util.h"
#include "dal/dal_ids.h"
#include "document/gui_doc.h"
#include "document/sms_outgoing.h"
#include "ui/sms_compose.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdCounterFormats = 32797;  // "%d characters; %d characters (%d message blocks)"

wxTextCtrl* Edit(const wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

std::string Separators() { return LoadResString(kIdNumberSeparators); }

}  // namespace

DlgNewMessage::DlgNewMessage(wxWindow* parent, LookupFn lookup) : DlgBase(kTemplateId), lookup_(std::move(lookup)) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgNewMessage: %s", error.c_str());
    return;
  }
  if (wxWindow* button = FindWindow(IDC_CALCULATE)) {
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); });
  }
  if (wxWindow* button = FindWindow(IDC_LOOKUP)) {
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLookup(); });
    button->Enable(static_cast<bool>(lookup_));
  }
  if (wxTextCtrl* to = Edit(this, IDC_TO)) to->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeTo(); });
  if (wxTextCtrl* text = Edit(this, IDC_TEXT)) text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeText(); });
}

DlgNewMessage::~DlgNewMessage() { FreeParts(); }

std::vector<std::string> DlgNewMessage::SplitRecipients() const { return ui::SplitRecipients(m_to, Separators()); }

bool DlgNewMessage::IsValidNumber(std::string_view recipient) { return ui::IsValidNumber(recipient); }

std::string DlgNewMessage::ControlText(int id) const {
  wxTextCtrl* edit = Edit(this, id);
  return edit ? FromWx(edit->GetValue()) : std::string();
}

// The texts a caller gave are shown as they are (not filtered), so that an address that
// is no number stays visible as such and keeps Send disabled.
bool DlgNewMessage::TransferDataToWindow() {
  if (wxTextCtrl* to = Edit(this, IDC_TO)) to->ChangeValue(ToWx(m_to));
  // ChangeValue sends no text event, so OnChangeTo does not run and the comparison text is
  // recorded here.
  shownTo_ = m_to;
  if (wxTextCtrl* text = Edit(this, IDC_TEXT)) text->ChangeValue(ToWx(m_text));
  if (auto* report = dynamic_cast<wxCheckBox*>(FindWindow(IDC_STATUS_REPORT))) report->SetValue(m_statusReport);
  if (wxWindow* counter = FindWindow(IDC_COUNTER)) counter->SetLabel(ToWx(m_counter));
  return true;
}

bool DlgNewMessage::TransferDataFromWindow() {
  m_to = ControlText(IDC_TO);
  m_text = ControlText(IDC_TEXT);
  if (auto* report = dynamic_cast<wxCheckBox*>(FindWindow(IDC_STATUS_REPORT))) m_statusReport = report->GetValue();
  // A refused text keeps the dialog open and Send can follow again, so parts from an earlier try
  // are released before the split fills m_parts anew.
  FreeParts();
  if (dalSplitSmsText(m_text.c_str(), &m_parts) == DAL_OK) return true;
  // Shown once by UpdateCounter, which then sets the count back to -1.
  m_blockCount = 0;
  UpdateCounter();
  return false;
}

void DlgNewMessage::OnInitDialog() {
  if (!m_to.empty()) {
    if (wxTextCtrl* text = Edit(this, IDC_TEXT)) text->SetFocus();
  }
  UpdateSendButton();
  UpdateCounter();
}

void DlgNewMessage::UpdateSendButton() {
  if (wxWindow* send = FindWindow(IDC_SEND)) {
    send->Enable(CanSendMessage(ControlText(IDC_TO), Separators(), ControlText(IDC_TEXT)));
  }
}

void DlgNewMessage::UpdateCounter() {
  std::vector<std::string> formats;
  LoadStringList(kIdCounterFormats, &formats);
  m_counter = SmsCounterText(formats, ControlText(IDC_TEXT), m_blockCount);
  if (wxWindow* counter = FindWindow(IDC_COUNTER)) counter->SetLabel(ToWx(m_counter));
  m_blockCount = -1;  // the blocks are shown until the next change
}

void DlgNewMessage::OnChangeTo() {
  wxTextCtrl* to = Edit(this, IDC_TO);
  if (!to) return;
  const wxString typed = to->GetValue();
  std::string text = FromWx(typed);
  if (FilterInputList(kIdNumberChars, kIdNumberSeparators, &text)) {
    // The caret goes where it was in what is left: after the change (the end of what was
    // typed or pasted, found against the text before it), less the characters removed
    // before that place.
    const std::string raw = FromWx(typed);
    // The common tail of the old and new text lies behind the caret. With "123" shown and "a"
    // typed after the 1, raw is "1a23": the tail "23" gives suffix 2, head is "1a" and filters to
    // "1", so the caret goes to 1.
    size_t suffix = 0;
    while (suffix < raw.size() && suffix < shownTo_.size() &&
           raw[raw.size() - 1 - suffix] == shownTo_[shownTo_.size() - 1 - suffix]) {
      ++suffix;
    }
    std::string head = raw.substr(0, raw.size() - suffix);
    FilterInputList(kIdNumberChars, kIdNumberSeparators, &head);
    // head is filtered on its own, so its length is capped to keep the caret inside the filtered
    // text.
    const long caret = static_cast<long>(std::min(head.size(), text.size()));
    to->ChangeValue(ToWx(text));
    // After the toolkit has placed its own caret for the change.
    wxWeakRef<wxTextCtrl> edit(to);
    // The field may be gone by the time this runs; the weak reference is then null and nothing is
    // touched.
    CallAfter([edit, caret] {
      if (!edit) return;
      edit->SetSelection(caret, caret);
      edit->ShowPosition(caret);
    });
  }
  shownTo_ = text;
  UpdateSendButton();
}

void DlgNewMessage::OnChangeText() {
  UpdateSendButton();
  UpdateCounter();
}

void DlgNewMessage::OnCalculate() {
  // The count is good for one display: UpdateCounter resets it, so the next change of the text
  // shows the counter without a calculated block count.
  m_blockCount = SmsBlockCount(ControlText(IDC_TEXT));
  UpdateCounter();
}

void DlgNewMessage::OnLookup() {
  if (!lookup_) return;
  const std::optional<std::string> chosen = lookup_(this);
  if (!chosen) return;
  if (wxTextCtrl* to = Edit(this, IDC_TO)) {
    // Recorded here because ChangeValue does not lead to OnChangeTo; for the same reason the
    // appended numbers do not pass through its filter.
    shownTo_ = AppendRecipients(FromWx(to->GetValue()), *chosen, Separators());
    to->ChangeValue(ToWx(shownTo_));
    to->SetInsertionPointEnd();
  }
  UpdateSendButton();
}

int SendNewMessage(CGuiDoc& doc, COptions& options, DlgNewMessage& dialog) {
  int queued = 0;
  // All messages are built from the same parts, so these are released only after the loop.
  for (const std::string& recipient : dialog.SplitRecipients()) {
    doc.SendMessage(std::make_unique<CSmsMessage>(BuildOutgoingSmsMessage(
        recipient, dialog.Parts(), dialog.m_statusReport, dialog.m_serviceCentre, options)));
    ++queued;
  }
  dialog.FreeParts();
  return queued;
}

}  // namespace ui
