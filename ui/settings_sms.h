// The SMS service-centre pane: the number to which outgoing messages go.
#pragma once

#include <cstddef>
#include <string>

#include "ui/settings_view.h"

namespace ui {

// The longest service-centre number: 20 characters, 21 with a leading "+".
size_t SmsCentreMaxChars(const std::string& text);
// The type of number a typed service centre is written with: 145 with a leading "+", else
// 129.
int32_t SmsCentreNumberType(const std::string& text);

class SettingsSMS : public SettingsView {
 public:
  enum : int { IDC_NUMBER = 1087 };
  static constexpr uint32_t kTemplateId = 148;

  explicit SettingsSMS(CGuiDoc* doc) : SettingsView(kTemplateId, doc) {}

  void OnInitialUpdate() override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  bool IsModified(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;

 private:
  // The edit changed: filtered, then cut to the longest number with the default sound.
  void OnNumberChanged();
  std::string TakeEdit();
};

}  // namespace ui
