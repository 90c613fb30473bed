/*
 * Shows the operators found by a network scan beside an automatic-mode checkbox, and turns the
 * user's choice into a registration request. Retrieve and apply each queue requests on a list, and
 * UpdateControls then rebuilds the pane from the answers held in the document. rows_ runs parallel
 * to the list box, so a selection index is also an index into rows_. registrationFailed_ carries a
 * refusal from building or running the apply list to OnApplied, which reports it.
 */
#include "ui/settings_current.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>

#include <cstring>
#include <string>

#include "common/res_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "ui/settings_number_edit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr int32_t kModeAutomatic = 0;
constexpr int32_t kModeManual = 1;
constexpr int32_t kFormatLongName = 0;
constexpr size_t kMaxNameChars = 199;

// The scan and the registration use separate character set items, so preparing one does not
// overwrite the parameter of the other.
CDalData& ScanCharset(CGuiDoc& doc) { return doc.Item(GUIDOC_ITEM_NET_CHARSET_1); }
CDalData& RegistrationCharset(CGuiDoc& doc) { return doc.Item(GUIDOC_ITEM_NET_CHARSET_1 + 1); }
CDalData& Scan(CGuiDoc& doc) { return doc.Item(GUIDOC_ITEM_NET_OPERATORS); }

}  // namespace

void SettingsCurrent::OnInitialUpdate() {
  // Either pointer stays null when the control is absent or of another class, and the methods
  // below test for that.
  list_ = dynamic_cast<wxListBox*>(FindWindow(IDC_NETWORKS));
  automaticBox_ = dynamic_cast<wxCheckBox*>(FindWindow(IDC_AUTOMATIC));
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutomatic(); }, IDC_AUTOMATIC);
  SettingsView::OnInitialUpdate();
}

void SettingsCurrent::AddRetrieveRequests(CGuiDoc& doc) {
  if (doc.IsCharacterSetConfirmed()) {
    // Queued ahead of the scan, whose answer carries the operator names.
    SetParamWord(ScanCharset(doc).setParams, 0, kCharsetUcs2);
    RetrieveList().AddSet(&ScanCharset(doc));
  }
  RetrieveList().AddGet(&Scan(doc));
  RetrieveList().AddGet(&doc.NetworkInfo());
}

void SettingsCurrent::UpdateControls(CGuiDoc& doc) {
  CNetworkInfo& info = doc.NetworkInfo();
  const auto* registration = info.response.As<DalOperatorPart>();
  // Without a valid registration answer this is false, so the box shows unticked.
  loadedAutomatic_ = info.IsValid() && registration && registration->mode == kModeAutomatic;
  const auto* scan = Scan(doc).response.As<DalNetOpPayload>();
  currentEntry_ = scan ? CurrentScanEntry(*scan) : -1;

  std::vector<std::string> words;
  LoadStringList(kIdStatusWords, &words);
  rows_ = scan ? BuildScanRows(*scan, words) : std::vector<ScanRow>{};
  if (list_) {
    list_->Freeze();
    list_->Clear();
    for (const ScanRow& row : rows_) list_->Append(ToWx(row.text));
    list_->Thaw();
  }
  if (automaticBox_) automaticBox_->SetValue(loadedAutomatic_);
  // Has to come last: it reads the checkbox just set and searches the new rows_ for currentEntry_.
  SyncSelection();
}

// Brings the list in line with the checkbox. Automatic mode clears and disables it; manual mode
// enables it and selects the current operator again, dropping any other selection.
void SettingsCurrent::SyncSelection() {
  if (automaticBox_) automatic_ = automaticBox_->GetValue();
  if (!list_) return;
  if (automatic_) {
    list_->SetSelection(wxNOT_FOUND);
    DisableWindow(list_);
    return;
  }
  if (!list_->IsEnabled()) list_->Enable();
  // Cleared first, so that no row stays selected when none matches.
  list_->SetSelection(wxNOT_FOUND);
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Compares the scan entry number kept in the row, not the list position.
    if (rows_[i].entry == currentEntry_) {
      list_->SetSelection(static_cast<int>(i));
      break;
    }
  }
}

const ScanRow* SettingsCurrent::SelectedRow() const {
  if (!list_) return nullptr;
  const int selected = list_->GetSelection();
  if (selected < 0 || static_cast<size_t>(selected) >= rows_.size()) return nullptr;
  return &rows_[static_cast<size_t>(selected)];
}

void SettingsCurrent::OnAutomatic() { SyncSelection(); }

void SettingsCurrent::EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) {
  if (controlId == IDC_NETWORKS) {
    // The list does not take the base class's path, because its enabled state must follow the
    // checkbox.
    SyncSelection();
    return;
  }
  SettingsView::EnableControl(doc, controlId, window);
}

bool SettingsCurrent::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId == IDC_SETTINGS_APPLY) {
    OnUpdateApply(control);
    return true;
  }
  if (controlId == IDC_SETTINGS_RETRIEVE) {
    OnUpdateRetrieve(control);
    return true;
  }
  return SettingsView::UpdateCommand(controlId, control);
}

void SettingsCurrent::OnUpdateApply(wxWindow* apply) {
  bool enable = false;
  if (State() == STATE_READY && Document()) {
    const ScanRow* row = SelectedRow();
    const bool automatic = automaticBox_ && automaticBox_->GetValue();
    // A selected row can be applied unless its status is 3. With no row selected, only automatic
    // mode can be applied.
    enable = row ? row->status != 3 : automatic;
  }
  apply->Enable(enable);
}

void SettingsCurrent::OnUpdateRetrieve(wxWindow* retrieve) {
  CGuiDoc* doc = Document();
  if (!doc) return;
  if (doc->GetCoverageState() == kCoverageDenied) {
    // While coverage is denied the button is enabled in the idle and ready states, bypassing
    // UpdateRetrieveButton. In other states it is left as it was.
    if (State() == STATE_IDLE || State() == STATE_READY) retrieve->Enable();
    return;
  }
  UpdateRetrieveButton(retrieve);
}

bool SettingsCurrent::AddApplyRequests(CGuiDoc& doc) {
  if (automaticBox_) automatic_ = automaticBox_->GetValue();
  CNetworkInfo& info = doc.NetworkInfo();
  auto* block = info.setParams.As<DalOperatorSelectArgs>();
  const bool ucs2Card = doc.IsCharacterSetConfirmed();
  // A name that cannot stand between quotes on the AT line is never sent: the
  // registration counts as refused, and the rest of the list still runs.
  bool send = block != nullptr;
  if (block && !automatic_) {
    // The scan entry's own long name: a name that holds " (" stays whole.
    const ScanRow* row = SelectedRow();
    const std::string name = row ? CutToChars(row->longName, kMaxNameChars) : std::string();
    block->mode = kModeManual;
    block->format = kFormatLongName;
    if (!IsQuotableName(name)) {
      send = false;
    } else {
      // On a card with a confirmed character set, a name that dalIsGsmText rejects goes as UCS2
      // with encode 1. An accepted name, or any name on another card, goes with kCharsetPccp437
      // and encode 0.
      const bool ucs2 = ucs2Card && !dalIsGsmText(name.c_str());
      SetParamWord(RegistrationCharset(doc).setParams, 0, ucs2 ? kCharsetUcs2 : kCharsetPccp437);
      block->encode = ucs2 ? 1 : 0;
      std::memset(block->operatorName, 0, sizeof block->operatorName);
      // Copies at most one byte less than the field holds, so the zero fill above leaves a
      // terminator even after a long name.
      std::memcpy(block->operatorName, name.data(), std::min(name.size(), sizeof block->operatorName - 1));
    }
  } else if (block) {
    block->mode = kModeAutomatic;
    block->format = kFormatLongName;
    block->operatorName[0] = 0;
  }
  ApplyList().Clear();
  if (send) {
    // The character set goes in before the registration that depends on it. Automatic mode sends
    // no name, so the parameter is then whatever the item already holds.
    if (ucs2Card) ApplyList().AddSet(&RegistrationCharset(doc));
    ApplyList().AddSet(&info);
  }
  // Both reads are queued even when nothing is sent, so the pane is refreshed from the network
  // after a refusal too.
  ApplyList().AddGet(&Scan(doc));
  ApplyList().AddGet(&info);
  // Starts as true when the request was held back, and OnApplyFailed can still set it while the
  // list runs.
  registrationFailed_ = !send;
  return true;
}

bool SettingsCurrent::OnApplyFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  // A failed read-back does not count as a failed registration; only the set command below raises
  // the flag.
  if (cmdId == DAL_CMD_GET_CUR_REG_NET_OP) return false;
  if (cmdId == DAL_CMD_SET_CUR_REG_NET_OP) {
    registrationFailed_ = true;
    return false;
  }
  return SettingsView::OnApplyFailed(cmdId, rspId, context, status);
}

void SettingsCurrent::OnApplied(CGuiDoc& doc) {
  if (registrationFailed_) {
    SetStatusTextId(IDS_SETTINGS_SIM_FAILURE);
    PlaySound(kSoundExclamation);
  }
  // Runs after success and refusal alike, replacing the user's choice with what the document now
  // holds.
  UpdateControls(doc);
}

bool SettingsCurrent::OnRetrieveFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  // Handled here without the base class; UpdateControls copes with a missing registration answer.
  if (cmdId == DAL_CMD_GET_CUR_REG_NET_OP) return false;
  return SettingsView::OnRetrieveFailed(cmdId, rspId, context, status);
}

}  // namespace ui
