// The WLAN radio object of the program's document: the radio control of the companion
// adapter, counting its packets into the document's "WLAN" usage record. What it asks of
// the windows comes in as two calls, so this part does without the UI port's header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "document/gui_doc_parts.h"

class CModemConfig;
class CWirelessDoc;

struct CGuiDocWirelessWindows {
  std::function<void(uint32_t timerId, uint32_t intervalMs)> setTimer;  // a main-window timer
  std::function<void()> showWirelessState;                              // the status view's WLAN panel
};

class CGuiDocWirelessPart final : public CGuiDocWireless {
 public:
  // `config` outlives the part.
  CGuiDocWirelessPart(const CModemConfig& config, CGuiDocWirelessWindows windows);
  ~CGuiDocWirelessPart() override;

  CUsageRecord* UsageRecord() override { return &usage_; }
  void SetGprsActive(bool active) override;
  void LaunchConfigApplet() override;
  bool IsWlanRadioOn() override;
  void SetWlanRadio(bool on) override;
  CWirelessDoc& Radio();
  CWirelessDoc* RadioControl() override { return &Radio(); }

 private:
  struct Impl;
  CUsageRecord usage_;
  std::unique_ptr<Impl> impl_;
};
