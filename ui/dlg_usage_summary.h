// DlgUsageSummary (template 306): one row per kind of connection (GPRS, CSD when the card
// supports it, the WLAN adapter when configured) with the time connected, what was sent and
// received, and when the counters were last reset; Reset clears the selected rows, also
// while a connection is up (what follows then counts). The texts are window-free functions.
#pragma once

#include <cstdint>
#include <string>

#include "ui/template_dialog.h"

class CGuiDoc;
class CUsageRecord;
class wxListCtrl;

namespace ui {

// A duration in seconds as the shell's time-interval text, in full ("1 hr 2 min 5 sec");
// counted in 64 bits, so durations above 49.7 days keep their value.
std::string UsageDurationText(uint32_t seconds);
// A byte count as the shell's byte-size text ("2.79 GB" for 3000000000).
std::string UsageBytesText(uint32_t bytes);
// A packet count with its word ("%u %s"), unsigned above 2^31.
std::string UsagePacketsText(uint32_t packets, const std::string& word);
// A reset time (seconds since 1970) in local time as "%Y/%m/%d %H:%M:%S"; empty when the
// time does not convert.
std::string UsageResetText(int32_t time);
// The Last Reset column takes what the four columns before it (430 pixels, or what they
// grew to) leave of the list's client width, and never less than `minimum`.
int LastResetColumnWidth(int listClientWidth, int columnsBefore, int minimum);

class DlgUsageSummary : public TemplateDialog {
 public:
  enum : int {
    IDD = 306,
    IDC_USAGE_LIST = 2505,
    IDC_RESET = 2513,
  };

  DlgUsageSummary(wxWindow* parent, CGuiDoc& doc);
  bool IsOk() const { return created_; }

  // The rows of each kind; -1 for a kind without a row.
  int GprsRow() const { return gprsRow_; }
  int CsdRow() const { return csdRow_; }
  int WlanRow() const { return wlanRow_; }

 protected:
  void OnInitDialog() override;

 private:
  void FillRows();
  void FormatRow(int row, const CUsageRecord& record);
  void OnReset(wxCommandEvent& event);
  int AddRow(const std::string& label);
  // Widens a column whose texts do not fit its width; the Last Reset column takes the rest.
  void FitColumns();
  int DateWidth() const;

  CGuiDoc& doc_;
  wxListCtrl* list_ = nullptr;
  bool created_ = false;
  int gprsRow_ = -1;
  int csdRow_ = -1;
  int wlanRow_ = -1;
};

// The frame's Usage Summary command (32989): the dialog, modal on `parent`.
void ShowUsageSummary(wxWindow* parent, CGuiDoc& doc);

}  // namespace ui
