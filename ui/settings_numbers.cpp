/*
 * Shows and writes the SIM's own numbers, keeping the texts in two arrays ordered by number index,
 * not by control order. UpdateControls fills loaded_ from the cached answers and copies it to
 * edits_ and the controls; IsModified reads the controls back and compares. AddApplyRequests puts
 * the edits into the write items' set parameters, and OnApplied rebuilds the cached answer from
 * those same parameters, so the numbers aren't read again after a write.
 */
#include "ui/settings_numbers.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

#include "common/debug_trace.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "ui/settings_number_edit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {
constexpr int32_t kTypeUnknown = 129;

CDalData& WriteItem(CGuiDoc& doc, int index) { return doc.Item(GUIDOC_ITEM_MSISDN_WRITE_1 + index); }
}  // namespace

int OwnNumberIndexOfEdit(int controlId) {
  switch (controlId) {
    case SettingsNumbers::IDC_VOICE_1: return 0;
    case SettingsNumbers::IDC_VOICE_2: return 1;
    case SettingsNumbers::IDC_DATA: return 3;
    case SettingsNumbers::IDC_FAX: return 2;
    default: return -1;
  }
}

int OwnNumberEditOfIndex(int index) {
  switch (index) {
    case 0: return SettingsNumbers::IDC_VOICE_1;
    case 1: return SettingsNumbers::IDC_VOICE_2;
    case 2: return SettingsNumbers::IDC_FAX;
    case 3: return SettingsNumbers::IDC_DATA;
    default: return -1;
  }
}

void LoadOwnNumbers(const DalMsisdnConfigPayload& config, const DalMsisdnPayload& numbers,
                    std::array<std::string, 4>* loaded) {
  // The count comes from the answer, so it is clamped before it bounds the loop over the entries.
  const int count = std::clamp(numbers.count, 0, kDalMsisdnMax);
  for (int i = 0; i < count; ++i) {
    const DalMsisdnEntry& e = numbers.entry[i];
    // The range test must come first, because e.index then subscripts both config.flag and the
    // loaded array. The length is taken with strnlen since a number may fill its field with no
    // terminator.
    if (e.index < 0 || e.index > 3 || !config.flag[e.index]) continue;
    (*loaded)[static_cast<size_t>(e.index)] = std::string(e.number, strnlen(e.number, sizeof e.number));
  }
}

SettingsNumbers::SettingsNumbers(CGuiDoc* doc) : SettingsView(kTemplateId, doc) {
  DebugTrace("SettingsNumbers: normal constructor called\n");
}

SettingsNumbers::~SettingsNumbers() { DebugTrace("SettingsNumbers: destructor called\n"); }

void SettingsNumbers::OnInitialUpdate() {
  for (int index = 0; index < 4; ++index)
    BindNumberEdit(dynamic_cast<wxTextCtrl*>(FindWindow(OwnNumberEditOfIndex(index))), kMaxChars);
  SettingsView::OnInitialUpdate();
}

bool SettingsNumbers::Supported(CGuiDoc& doc, int index) const {
  const auto* config = doc.Item(GUIDOC_ITEM_MSISDN_CONFIG).response.As<DalMsisdnConfigPayload>();
  // Without a configuration answer no number counts as supported, so the edits stay disabled and
  // nothing is queued for writing.
  return config && index >= 0 && index < 4 && config->flag[index] != 0;
}

void SettingsNumbers::EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) {
  const int index = OwnNumberIndexOfEdit(controlId);
  if (index < 0) {
    SettingsView::EnableControl(doc, controlId, window);
    return;
  }
  window->Enable(Supported(doc, index));
}

void SettingsNumbers::AddRetrieveRequests(CGuiDoc& doc) {
  RetrieveList().AddGetOptional(&doc.Item(GUIDOC_ITEM_MSISDN_CONFIG));
  RetrieveList().AddGetOptional(&doc.Item(GUIDOC_ITEM_MSISDN_DATA));
}

void SettingsNumbers::TakeEdits() {
  for (int index = 0; index < 4; ++index) {
    // An edit that isn't found keeps its earlier text in edits_, which UpdateControls set equal to
    // loaded_, so it doesn't count as a change.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(OwnNumberEditOfIndex(index))))
      edits_[static_cast<size_t>(index)] = FromWx(edit->GetValue());
  }
}

bool SettingsNumbers::IsModified(CGuiDoc&) {
  TakeEdits();
  return edits_ != loaded_;
}

void SettingsNumbers::UpdateControls(CGuiDoc& doc) {
  const auto* config = doc.Item(GUIDOC_ITEM_MSISDN_CONFIG).response.As<DalMsisdnConfigPayload>();
  const auto* numbers = doc.Item(GUIDOC_ITEM_MSISDN_DATA).response.As<DalMsisdnPayload>();
  if (config && numbers) LoadOwnNumbers(*config, *numbers, &loaded_);
  edits_ = loaded_;
  for (int index = 0; index < 4; ++index) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(OwnNumberEditOfIndex(index))))
      edit->ChangeValue(ToWx(loaded_[static_cast<size_t>(index)]));
  }
}

bool SettingsNumbers::AddApplyRequests(CGuiDoc& doc) {
  TakeEdits();
  // All four parameter blocks are filled, supported or not, because OnApplied reads them all back.
  // Only the supported ones go into the list below.
  for (int index = 0; index < 4; ++index) {
    auto* args = WriteItem(doc, index).setParams.As<DalMsisdnArgs>();
    if (!args) continue;
    // Clearing the block first removes the tail of a longer number from an earlier apply.
    std::memset(args, 0, sizeof *args);
    args->index = index;
    args->type = kTypeUnknown;
    CopyNumberField(args->number, sizeof args->number, edits_[static_cast<size_t>(index)]);
  }
  // The list may still hold the sets of an earlier apply, which would otherwise be sent again.
  ApplyList().Clear();
  for (int index : kOwnNumberOrder)
    if (Supported(doc, index)) ApplyList().AddSet(&WriteItem(doc, index));
  return true;
}

void SettingsNumbers::OnApplied(CGuiDoc& doc) {
  auto* numbers = doc.Item(GUIDOC_ITEM_MSISDN_DATA).response.As<DalMsisdnPayload>();
  if (!numbers) return;
  // The entries follow the write order, not the index order: entry[2] gets index 3 (data) and
  // entry[3] gets index 2 (fax). That is harmless to LoadOwnNumbers, which goes by e.index.
  std::memset(numbers, 0, sizeof *numbers);
  numbers->count = 4;
  for (size_t i = 0; i < kOwnNumberOrder.size(); ++i) {
    const auto* args = WriteItem(doc, kOwnNumberOrder[i]).setParams.As<DalMsisdnArgs>();
    if (!args) continue;
    DalMsisdnEntry& e = numbers->entry[i];
    e.index = args->index;
    e.type = args->type;
    std::memcpy(e.number, args->number, std::min(sizeof e.number, sizeof args->number));
  }
  const auto* config = doc.Item(GUIDOC_ITEM_MSISDN_CONFIG).response.As<DalMsisdnConfigPayload>();
  // Moves loaded_ on to the written numbers, so IsModified compares with them from now on.
  if (config) LoadOwnNumbers(*config, *numbers, &loaded_);
}

}  // namespace ui
