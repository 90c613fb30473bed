/*
 * Edits one service class of call forwarding as rows of check box, number and look-up button.
 * Retrieved answers stay in the document's get items; UpdateControls copies them to checks_ and
 * numbers_ and on to the windows, and TakeControls brings the windows back into those members
 * before they are compared or sent. An apply fills separate write items, and OnApplied then
 * records the sets that were sent in the cached answers. AddRetrieveRequests has to run before an
 * apply, because it alone puts the reason and service class into the write items.
 */
#include "ui/settings_divert.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "ui/dlg_lookup.h"
#include "ui/settings_number_edit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdsTitles = 32867;
constexpr uint32_t kIdsSubtitles = 32868;
constexpr uint32_t kIdsUnsupported = 32789;
constexpr uint32_t kIdsOptionsDisabled = 32784;
constexpr int32_t kTypeInternational = 145;
constexpr int32_t kTypeUnknown = 129;
constexpr int32_t kCmeNotAllowed = 3;

// The write items 35 to 40: reasons 0 to 3 of voice, then data's and fax's reason 0.
constexpr int kDataWrite = GUIDOC_ITEM_CALL_FWD_WRITE_1 + 4;
constexpr int kFaxWrite = GUIDOC_ITEM_CALL_FWD_WRITE_1 + 5;

// Which reason a control belongs to (-1: none) and which of its controls it is.
int ReasonOf(int controlId, int ForwardReasonControls::*which) {
  for (size_t r = 0; r < kForwardReasons.size(); ++r)
    if (kForwardReasons[r].*which == controlId) return static_cast<int>(r);
  return -1;
}

// Tries the check, edit and look-up ids in turn; no id occurs twice in the table, so the order
// does not affect the result. For 1070 the check pass finds nothing and the edit pass returns 1.
int ReasonOfAny(int controlId) {
  for (auto which : {&ForwardReasonControls::check, &ForwardReasonControls::edit, &ForwardReasonControls::lookup})
    if (const int r = ReasonOf(controlId, which); r >= 0) return r;
  return -1;
}

// An index outside the loaded list, negative ones included, gives an empty string.
std::string ListItem(uint32_t listId, int index) {
  std::vector<std::string> items;
  LoadStringList(listId, &items);
  return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : std::string();
}

}  // namespace

// Leaves the block's reason and service class as they are; AddRetrieveRequests has set them. The
// number is written even when the reason is switched off. "+491" gets type 145 and "0171" gets
// 129; an empty number also gets 129, and the empty test must come first because front() needs a
// character.
void FillForwardSet(CDalData& setItem, bool on, const std::string& number) {
  auto* args = setItem.setParams.As<DalCallFwdSetArgs>();
  if (!args) return;
  args->mode = on ? 1 : 0;
  CopyNumberField(args->number, sizeof args->number, number);
  args->type = !number.empty() && number.front() == '+' ? kTypeInternational : kTypeUnknown;
}

void RecordForwardSet(const CDalData& setItem, CDalData& getItem) {
  const auto* set = setItem.setParams.As<DalCallFwdSetArgs>();
  auto* answer = getItem.response.As<DalCallFwdPayload>();
  if (!set || !answer) return;
  // The count comes from the answer, so it is forced into range before it serves as the loop bound
  // and as the index of an appended entry.
  answer->count = std::clamp(answer->count, 0, kDalCallFwdMax);
  bool present = false;
  for (int i = 0; i < answer->count; ++i) present = present || answer->entry[i].serviceClass == set->serviceClass;
  // With a full answer nothing is appended, and ApplyForwardSet below works on the entries already
  // there.
  if (!present && answer->count < kDalCallFwdMax) {
    DalCallFwdEntry& e = answer->entry[answer->count++];
    std::memset(&e, 0, sizeof e);
    e.serviceClass = set->serviceClass;
  }
  CGuiDoc::ApplyForwardSet(setItem, getItem);
}

SettingsDivert::SettingsDivert(CGuiDoc* doc, int category) : SettingsView(kTemplateId, doc), category_(category) {
  DebugTrace("SettingsDivert: normal constructor called\n");
}

SettingsDivert::~SettingsDivert() { DebugTrace("SettingsDivert: destructor called\n"); }

// Any category other than fax and data counts as voice here.
int32_t SettingsDivert::ServiceClass() const {
  switch (category_) {
    case FORWARD_CATEGORY_FAX: return SERVICE_CLASS_FAX;
    case FORWARD_CATEGORY_DATA: return SERVICE_CLASS_DATA;
    default: return SERVICE_CLASS_VOICE;
  }
}

int SettingsDivert::ReasonCount() const { return category_ == FORWARD_CATEGORY_VOICE ? 4 : 1; }

// The get item depends on the reason alone. Voice, fax and data share its answer, and category_
// selects the entry when the answer is read.
CDalData& SettingsDivert::GetItem(CGuiDoc& doc, int reason) const {
  return doc.Item(GUIDOC_ITEM_CALL_FWD_1 + reason);
}

// Fax and data have one write item each, so the reason matters for voice only; the callers stay
// below ReasonCount, which makes it 0 for the other two.
CDalData& SettingsDivert::SetItem(CGuiDoc& doc, int reason) const {
  if (category_ == FORWARD_CATEGORY_FAX) return doc.Item(kFaxWrite);
  if (category_ == FORWARD_CATEGORY_DATA) return doc.Item(kDataWrite);
  return doc.Item(GUIDOC_ITEM_CALL_FWD_WRITE_1 + reason);
}

bool SettingsDivert::Usable(CGuiDoc& doc, int reason) const {
  return CGuiDoc::IsForwardAvailable(GetItem(doc, reason), category_);
}

// Comparing and applying both skip a reason that fails this test, so a row without a retrieved
// answer is neither reported as changed nor sent.
bool SettingsDivert::Loaded(CGuiDoc& doc, int reason) const {
  return GetItem(doc, reason).IsValid() && Usable(doc, reason);
}

void SettingsDivert::OnInitialUpdate() {
  // All four rows are bound whatever the category; AddRetrieveRequests hides the last three for
  // fax and data. Each handler captures its own copy of r.
  for (int r = 0; r < 4; ++r) {
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kForwardReasons[r].check)))
      check->Bind(wxEVT_CHECKBOX, [this, r](wxCommandEvent&) { OnCheck(r); });
    BindNumberEdit(dynamic_cast<wxTextCtrl*>(FindWindow(kForwardReasons[r].edit)), kMaxChars);
  }
  SettingsView::OnInitialUpdate();
}

bool SettingsDivert::OnRetrieveFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  // A reason the network does not allow: shown as unsupported, the other reasons go on.
  if (rspId == DAL_RSP_CME_ERROR && status == kCmeNotAllowed) return false;
  return SettingsView::OnRetrieveFailed(cmdId, rspId, context, status);
}

void SettingsDivert::EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) {
  const int r = ReasonOfAny(controlId);
  if (r < 0) {
    SettingsView::EnableControl(doc, controlId, window);
    return;
  }
  const bool usable = Usable(doc, r);
  // The notice goes into numbers_ as well as the edit, so a later PutControls shows it again.
  // ChangeValue sends no text event.
  if (controlId == kForwardReasons[r].edit && !usable) {
    numbers_[r] = LoadResString(kIdsUnsupported);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) edit->ChangeValue(ToWx(numbers_[r]));
  }
  if (controlId == kForwardReasons[r].check) {
    window->Enable(usable);
  } else {
    // The number and its look-up only while the reason is on.
    auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kForwardReasons[r].check));
    window->Enable(usable && check && check->GetValue());
  }
}

void SettingsDivert::AddRetrieveRequests(CGuiDoc& doc) {
  // Position in the title lists: voice 14 gives 0, fax 15 gives 1, data 16 gives 2.
  const int index = category_ - FORWARD_CATEGORY_VOICE;
  RetrieveList().AddGet(&GetItem(doc, 0));
  if (wxWindow* title = FindWindow(IDC_SETTINGS_TITLE)) title->SetLabel(ToWx(ListItem(kIdsTitles, index)));
  if (wxWindow* sub = FindWindow(IDC_SETTINGS_SUBTITLE)) sub->SetLabel(ToWx(ListItem(kIdsSubtitles, index)));
  if (category_ == FORWARD_CATEGORY_VOICE) {
    for (int r = 1; r < 4; ++r) RetrieveList().AddGet(&GetItem(doc, r));
  } else {
    for (int r = 1; r < 4; ++r)
      for (int id : {kForwardReasons[r].check, kForwardReasons[r].edit, kForwardReasons[r].lookup})
        if (wxWindow* w = FindWindow(id)) w->Hide();
  }
  // Both loops prepare the write items of every category, not just the one shown. FillForwardSet
  // later adds only mode, number and type.
  for (int reason = 0; reason < 4; ++reason) {
    if (auto* args = doc.Item(GUIDOC_ITEM_CALL_FWD_WRITE_1 + reason).setParams.As<DalCallFwdSetArgs>()) {
      args->reason = reason;
      args->serviceClass = SERVICE_CLASS_VOICE;
    }
  }
  for (auto [item, cls] : {std::pair{kDataWrite, SERVICE_CLASS_DATA}, std::pair{kFaxWrite, SERVICE_CLASS_FAX}}) {
    if (auto* args = doc.Item(item).setParams.As<DalCallFwdSetArgs>()) {
      args->reason = 0;
      args->serviceClass = cls;
    }
  }
  Refresh();
}

// A control that is not found leaves its member unchanged. Only the rows of this category are
// read.
void SettingsDivert::TakeControls() {
  for (int r = 0; r < ReasonCount(); ++r) {
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kForwardReasons[r].check))) checks_[r] = check->GetValue();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kForwardReasons[r].edit)))
      numbers_[r] = FromWx(edit->GetValue());
  }
}

// Neither SetValue on the check box nor ChangeValue on the edit raises an event, so OnCheck does
// not run from here and callers must sync the enabling themselves.
void SettingsDivert::PutControls() {
  for (int r = 0; r < ReasonCount(); ++r) {
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kForwardReasons[r].check))) check->SetValue(checks_[r]);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kForwardReasons[r].edit)))
      edit->ChangeValue(ToWx(numbers_[r]));
  }
}

// Goes through EnableControl, so the rule for the edit and the button is kept in one place.
void SettingsDivert::SyncReason(int reason) {
  if (!Document()) return;
  for (int id : {kForwardReasons[reason].edit, kForwardReasons[reason].lookup})
    if (wxWindow* w = FindWindow(id)) EnableControl(*Document(), id, w);
}

bool SettingsDivert::IsModified(CGuiDoc& doc) {
  TakeControls();
  for (int r = 0; r < ReasonCount(); ++r) {
    // An unsupported row holds the notice text instead of a number; comparing it would report a
    // change the user never made.
    if (!Loaded(doc, r)) continue;
    const CDalData& item = GetItem(doc, r);
    if (checks_[r] != CGuiDoc::IsForwardActive(item, category_) ||
        numbers_[r] != CGuiDoc::GetForwardNumberText(item, category_))
      return true;
  }
  return false;
}

void SettingsDivert::UpdateControls(CGuiDoc& doc) {
  for (int r = 0; r < ReasonCount(); ++r) {
    const CDalData& item = GetItem(doc, r);
    numbers_[r] = CGuiDoc::GetForwardNumberText(item, category_);
    checks_[r] = CGuiDoc::IsForwardActive(item, category_);
  }
  // The check boxes must be set before SyncReason, because EnableControl reads their state from
  // the windows and not from checks_.
  PutControls();
  for (int r = 0; r < ReasonCount(); ++r) SyncReason(r);
}

// Queues a set for each loaded reason, changed or not. With voice and only reasons 0 and 2 loaded,
// two sets go out.
bool SettingsDivert::AddApplyRequests(CGuiDoc& doc) {
  TakeControls();
  ApplyList().Clear();
  for (int r = 0; r < ReasonCount(); ++r) {
    if (!Loaded(doc, r)) continue;
    FillForwardSet(SetItem(doc, r), checks_[r], numbers_[r]);
    ApplyList().AddSet(&SetItem(doc, r));
  }
  return true;
}

void SettingsDivert::OnApplied(CGuiDoc& doc) {
  // Only the sets this apply sent: a reason left out (not offered) keeps its answer.
  for (int r = 0; r < ReasonCount(); ++r) {
    // A set is recognised by the address of its write item, the same one AddApplyRequests queued,
    // so the list must still hold its requests here.
    CDalData* set = &SetItem(doc, r);
    const bool sent = std::any_of(ApplyList().requests.begin(), ApplyList().requests.end(),
                                  [set](const CDalRequest& q) { return q.item == set; });
    if (sent) RecordForwardSet(*set, GetItem(doc, r));
  }
  if (ApplyList().AnyFailed()) SetStatusTextId(kIdsOptionsDisabled);
}

bool SettingsDivert::HandlesCommand(int controlId) const {
  return ReasonOf(controlId, &ForwardReasonControls::lookup) >= 0 || SettingsView::HandlesCommand(controlId);
}

bool SettingsDivert::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId == IDC_SETTINGS_RETRIEVE) {
    UpdateRetrieveButton(control);
    return true;
  }
  const int r = ReasonOf(controlId, &ForwardReasonControls::lookup);
  if (r < 0) return SettingsView::UpdateCommand(controlId, control);
  auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kForwardReasons[r].check));
  // The check box must be enabled as well as ticked: a reason that is not offered keeps its
  // look-up button off even if its box is ticked.
  control->Enable(State() == STATE_READY && check && check->IsEnabled() && check->GetValue());
  return true;
}

void SettingsDivert::OnCommand(int controlId) {
  const int r = ReasonOf(controlId, &ForwardReasonControls::lookup);
  if (r >= 0) OnLookup(r);
}

// The new tick and any typed numbers are taken into the members; then only the clicked row's edit
// and button are enabled or disabled.
void SettingsDivert::OnCheck(int reason) {
  TakeControls();
  SyncReason(reason);
}

void SettingsDivert::OnLookup(int reason) {
  if (!Document()) return;
  std::string names, numbers;
  // A cancelled look-up or an entry without a number leaves the row as it was.
  if (!LookupPhoneBook(this, *Document(), false, &names, &numbers) || numbers.empty()) return;
  // PutControls rewrites every row from the members, so unsaved typing in the other rows must be
  // taken first or it would be lost.
  TakeControls();
  numbers_[reason] = numbers;
  PutControls();
}

}  // namespace ui
