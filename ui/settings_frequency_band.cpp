/*
 * Translates between a band value and a group of radio buttons, with loaded_ as the value last
 * read or written and chosen_ as the user's pick. One document item serves both directions: its
 * response fills the pane, and its set parameters carry the choice out and are copied back into
 * the response after an apply.
 */
#include "ui/settings_frequency_band.h"

#include <wx/radiobut.h>

#include "dal/dal_payloads.h"
#include "document/gui_doc.h"

namespace ui {

namespace {
constexpr int kSetBandWord = 0;
}  // namespace

void SettingsFrequencyBand::OnInitialUpdate() {
  if (wxWindow* none = FindWindow(IDC_BAND_NONE)) none->Hide();
  SettingsView::OnInitialUpdate();
}

int SettingsFrequencyBand::CheckedBand() const {
  for (int band = 0; band < kBandCount; ++band) {
    auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(IDC_BAND_900 + band));
    if (radio && radio->GetValue()) return band;
  }
  return -1;
}

void SettingsFrequencyBand::ShowBand(int band) {
  // Band 2 selects id 1225; -1 or 5 selects the hidden button.
  const int id = band >= 0 && band < kBandCount ? IDC_BAND_900 + band : IDC_BAND_NONE;
  if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(id))) radio->SetValue(true);
}

void SettingsFrequencyBand::AddRetrieveRequests(CGuiDoc& doc) {
  RetrieveList().AddGetOptional(&doc.Item(GUIDOC_ITEM_FREQ_BAND));
}

bool SettingsFrequencyBand::IsModified(CGuiDoc&) {
  // With none of the five checked the earlier value stays, so a band outside them does not count
  // as a change.
  chosen_ = CheckedBand() >= 0 ? CheckedBand() : chosen_;
  return chosen_ != loaded_;
}

void SettingsFrequencyBand::UpdateControls(CGuiDoc& doc) {
  const auto* answer = doc.Item(GUIDOC_ITEM_FREQ_BAND).response.As<DalIntPayload>();
  loaded_ = chosen_ = answer ? answer->value : -1;
  ShowBand(loaded_);
}

bool SettingsFrequencyBand::AddApplyRequests(CGuiDoc& doc) {
  // Called for its side effect of refreshing chosen_; the result is not needed.
  IsModified(doc);
  CDalData& band = doc.Item(GUIDOC_ITEM_FREQ_BAND);
  SetParamWord(band.setParams, kSetBandWord, chosen_);
  ApplyList().Clear();
  ApplyList().AddSet(&band);
  return true;
}

void SettingsFrequencyBand::OnApplied(CGuiDoc& doc) {
  CDalData& band = doc.Item(GUIDOC_ITEM_FREQ_BAND);
  const int32_t written = ParamWord(band.setParams, kSetBandWord);
  if (auto* answer = band.response.As<DalIntPayload>()) answer->value = written;
  loaded_ = written;
}

}  // namespace ui
