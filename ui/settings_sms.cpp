/*
 * Edits the service-centre number held in the document's SMS-centre item. Typing is filtered and
 * cut to length, Apply copies the text and its number type into the item's set arguments, and
 * OnApplied copies those arguments into the cached response, so the cache holds what was sent
 * without another read.
 */
#include "ui/settings_sms.h"

#include <wx/textctrl.h>

#include <cstring>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "ui/settings_number_edit.h"
#include "ui/wx_text.h"

namespace ui {

size_t SmsCentreMaxChars(const std::string& text) { return !text.empty() && text[0] == '+' ? 21 : 20; }

int32_t SmsCentreNumberType(const std::string& text) { return !text.empty() && text[0] == '+' ? 145 : 129; }

void SettingsSMS::OnInitialUpdate() {
  if (wxWindow* edit = FindWindow(IDC_NUMBER)) edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNumberChanged(); });
  SettingsView::OnInitialUpdate();
}

void SettingsSMS::OnNumberChanged() {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_NUMBER));
  if (!edit) return;
  FilterNumberEdit(edit);
  const std::string text = FromWx(edit->GetValue());
  // Filtering comes first since it can change the length. A text of 22 characters with a leading
  // "+" is cut to 21, one of 21 without it to 20. ChangeValue sends no text event, so this handler
  // is not entered again.
  const std::string cut = CutToChars(text, SmsCentreMaxChars(text));
  if (cut.size() == text.size()) return;
  edit->ChangeValue(ToWx(cut));
  edit->SetInsertionPointEnd();
  PlaySound(kSoundDefault);
}

std::string SettingsSMS::TakeEdit() {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_NUMBER));
  return edit ? FromWx(edit->GetValue()) : std::string();
}

void SettingsSMS::AddRetrieveRequests(CGuiDoc& doc) {
  CDalData& centre = doc.Item(GUIDOC_ITEM_SMS_CENTRE);
  RetrieveList().AddGetOptional(&centre);
  // The apply list is filled once here and reused; AddApplyRequests only refreshes the item's
  // arguments.
  ApplyList().AddSet(&centre);
}

bool SettingsSMS::IsModified(CGuiDoc& doc) { return TakeEdit() != doc.GetServiceCenterNumber(); }

void SettingsSMS::UpdateControls(CGuiDoc& doc) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_NUMBER)))
    edit->ChangeValue(ToWx(doc.GetServiceCenterNumber()));
}

bool SettingsSMS::AddApplyRequests(CGuiDoc& doc) {
  const std::string text = TakeEdit();
  auto* args = doc.Item(GUIDOC_ITEM_SMS_CENTRE).setParams.As<DalSmscNumberArgs>();
  if (!args) return false;
  // Clears what a longer number from an earlier apply may have left in the field.
  std::memset(args, 0, sizeof *args);
  CopyNumberField(args->number, sizeof args->number, text);
  args->type = SmsCentreNumberType(text);
  return true;
}

void SettingsSMS::OnApplied(CGuiDoc& doc) {
  CDalData& centre = doc.Item(GUIDOC_ITEM_SMS_CENTRE);
  const auto* args = centre.setParams.As<DalSmscNumberArgs>();
  auto* cached = centre.response.As<DalSmscPayload>();
  if (!args || !cached) return;
  static_assert(sizeof cached->number == sizeof args->number, "one field size");
  std::memcpy(cached->number, args->number, sizeof cached->number);
  cached->type = args->type;
}

}  // namespace ui
