// The 802.11 pane: one button that starts the companion WLAN adapter's configuration.
#pragma once

#include "ui/settings_view.h"

namespace ui {

class SettingsWireless : public SettingsView {
 public:
  enum : int { IDC_LAUNCH = 1279 };
  static constexpr uint32_t kTemplateId = 300;

  explicit SettingsWireless(CGuiDoc* doc) : SettingsView(kTemplateId, doc) {}

  bool HandlesCommand(int controlId) const override;
  bool UpdateCommand(int controlId, wxWindow* control) override;
  void OnCommand(int controlId) override;
};

}  // namespace ui
