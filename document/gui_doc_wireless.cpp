/*
 * Joins the radio to the document: Impl hands itself to the radio as window interface and packet
 * counter, so timer requests and counts come back through it.
 */
#include "document/gui_doc_wireless.h"

#include <utility>

#include "dun/wlan/wireless_doc.h"

struct CGuiDocWirelessPart::Impl final : CWirelessUi, CWlanUsageRecord {
  Impl(const CModemConfig& config, CGuiDocWirelessWindows w, CUsageRecord& record)
      : windows(std::move(w)), usage(record), radio(config, this, this) {}

  void SetTimer(uint32_t id, uint32_t elapseMs) override {
    // Calling an empty std::function would throw, so an unset one is skipped.
    if (windows.setTimer) windows.setTimer(id, elapseMs);
  }
  void ShowWirelessState() override {
    if (windows.showWirelessState) windows.showWirelessState();
  }
  void AddTx(uint32_t packets) override { usage.Tx += packets; }
  void AddRx(uint32_t packets) override { usage.Rx += packets; }

  CGuiDocWirelessWindows windows;
  CUsageRecord& usage;
  // Declared last, so the callbacks and record reference are set before its constructor receives
  // this object.
  CWirelessDoc radio;
};

CGuiDocWirelessPart::CGuiDocWirelessPart(const CModemConfig& config, CGuiDocWirelessWindows windows)
    : impl_(std::make_unique<Impl>(config, std::move(windows), usage_)) {}

CGuiDocWirelessPart::~CGuiDocWirelessPart() = default;

CWirelessDoc& CGuiDocWirelessPart::Radio() { return impl_->radio; }

// When Open returns false the answer is false and the radio state is not asked for.
bool CGuiDocWirelessPart::IsWlanRadioOn() { return impl_->radio.Open() && !impl_->radio.IsRadioOff(); }

// On is the state word 0; off sets both off bits.
void CGuiDocWirelessPart::SetWlanRadio(bool on) { impl_->radio.SetRadioState(on ? 0u : 3u); }

void CGuiDocWirelessPart::SetGprsActive(bool active) { impl_->radio.SetGprsActive(active); }

void CGuiDocWirelessPart::LaunchConfigApplet() { impl_->radio.LaunchConfigApplet(); }
