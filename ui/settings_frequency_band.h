// The frequency-band pane: five radio buttons, one per band combination the card knows
// (the button's place is the card's band value, 0 to 4).
#pragma once

#include "ui/settings_view.h"

namespace ui {

class SettingsFrequencyBand : public SettingsView {
 public:
  enum : int {
    IDC_BAND_900 = 1223,  // band 0; 1224 to 1227 are bands 1 to 4
    IDC_BAND_NONE = 1228, // hidden: checked while the card's band is none of the five
  };
  static constexpr int kBandCount = 5;
  static constexpr uint32_t kTemplateId = 119;

  explicit SettingsFrequencyBand(CGuiDoc* doc) : SettingsView(kTemplateId, doc) {}

  void OnInitialUpdate() override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  bool IsModified(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;

  int ChosenBand() const { return chosen_; }
  int LoadedBand() const { return loaded_; }

 private:
  // The band of the checked radio button; -1 when none of the five is checked.
  int CheckedBand() const;
  void ShowBand(int band);

  int chosen_ = -1;
  int loaded_ = -1;
};

}  // namespace ui
