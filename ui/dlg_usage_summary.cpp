/*
 * Turns the document's usage counters into a list and resets the rows the user selects. The
 * constructor finds the list and binds Reset; OnInitDialog then builds the columns and rows, and
 * FillRows writes the cells and refits the columns. Reset changes the counters in the document and
 * calls FillRows again, so the list is redrawn from the document's data. The row numbers set in
 * OnInitDialog link each list row to its counter, with -1 for a kind that has no row.
 */
#include "ui/dlg_usage_summary.h"

#include <wx/listctrl.h>

#include <algorithm>
#include <cinttypes>
#include <ctime>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/usage_record.h"
#include "platform/date_time_text.h"
#include "platform/locale.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t IDS_DURATION = 2507;
constexpr uint32_t IDS_SENT = 2508;
constexpr uint32_t IDS_RECEIVED = 2509;
constexpr uint32_t IDS_LAST_RESET = 2510;
constexpr uint32_t IDS_PACKETS = 2511;
constexpr uint32_t IDS_GPRS = 2512;
constexpr uint32_t IDS_CSD_HSCSD = 32987;
constexpr uint32_t IDS_WLAN = 1360;
constexpr int32_t kUsageGprs = 0;
constexpr int32_t kUsageCsd = 1;

// Every unit of the duration is shown: no significant digit is cut.
constexpr int kAllDigits = 20;
// The first four columns' widths in pixels, and their sum.
constexpr int kColumnWidths[4] = {110, 120, 100, 100};
constexpr int kFixedColumnsWidth = 430;
// Room beside a cell's text.
constexpr int kCellMargin = 16;

enum Column : int { kKind = 0, kDuration = 1, kSent = 2, kReceived = 3, kLastReset = 4 };

}  // namespace

// The cast must come before the multiplication: 5000000 seconds are 5000000000 ms, more than 32
// bits can hold.
std::string UsageDurationText(uint32_t seconds) {
  return platform::FormatTimeIntervalText(static_cast<uint64_t>(seconds) * 1000u, kAllDigits);
}

std::string UsageBytesText(uint32_t bytes) { return platform::FormatByteSizeText(bytes); }

std::string UsagePacketsText(uint32_t packets, const std::string& word) {
  return std::to_string(packets) + " " + word;
}

// A time of 0 gets no special treatment and shows as the start of 1970, shifted to the local zone.
std::string UsageResetText(int32_t time) {
  const std::time_t t = time;
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::string();
  return platform::FormatUserLocaleTime("%Y/%m/%d %H:%M:%S", local);
}

// With 430 pixels used and a minimum of 130, a list 600 wide gives 170, while one 500 wide leaves
// only 70 and so gives 130.
int LastResetColumnWidth(int listClientWidth, int columnsBefore, int minimum) {
  return std::max(listClientWidth - columnsBefore, minimum);
}

DlgUsageSummary::DlgUsageSummary(wxWindow* parent, CGuiDoc& doc) : TemplateDialog(IDD), doc_(doc) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgUsageSummary: %s", error.c_str());
    return;
  }
  list_ = dynamic_cast<wxListCtrl*>(FindWindow(IDC_USAGE_LIST));
  Bind(wxEVT_BUTTON, &DlgUsageSummary::OnReset, this, IDC_RESET);
}

void DlgUsageSummary::OnInitDialog() {
  const CModemConfig& config = doc_.Config();
  SetTitle(ToWx(config.Title) + " - " + GetTitle());
  if (list_ == nullptr) return;
  // The first column has no heading, so column c takes headers[c - 1] and Last Reset takes the
  // fourth.
  const uint32_t headers[4] = {IDS_DURATION, IDS_SENT, IDS_RECEIVED, IDS_LAST_RESET};
  list_->InsertColumn(kKind, wxString(), wxLIST_FORMAT_LEFT, kColumnWidths[0]);
  for (int c = 1; c < 4; ++c)
    list_->InsertColumn(c, ToWx(LoadResString(headers[c - 1])), wxLIST_FORMAT_LEFT, kColumnWidths[c]);
  list_->InsertColumn(kLastReset, ToWx(LoadResString(headers[3])), wxLIST_FORMAT_LEFT,
                      LastResetColumnWidth(list_->GetClientSize().x, kFixedColumnsWidth, DateWidth()));

  gprsRow_ = AddRow(LoadResString(IDS_GPRS));
  if (config.SupportCSD) {
    std::string csd = LoadResString(IDS_CSD_HSCSD);
    RemoveHscsdWording(&csd, config.SupportHSCSD);
    csdRow_ = AddRow(csd);
  }
  if (config.SupportWireless) wlanRow_ = AddRow(LoadResString(IDS_WLAN));
  FillRows();
}

int DlgUsageSummary::AddRow(const std::string& label) {
  return static_cast<int>(list_->InsertItem(list_->GetItemCount(), ToWx(label)));
}

// Runs at the start and after each reset. A kind whose record cannot be had keeps the text its
// cells already show. The WLAN row counts packets, not bytes, and its duration cell is never
// filled.
void DlgUsageSummary::FillRows() {
  if (list_ == nullptr) return;
  CUsageRecord record;
  if (doc_.GetUsage(kUsageGprs, &record)) FormatRow(gprsRow_, record);
  if (csdRow_ >= 0 && doc_.GetUsage(kUsageCsd, &record)) FormatRow(csdRow_, record);
  if (wlanRow_ >= 0) {
    if (const CUsageRecord* wlan = doc_.GetWirelessUsage()) {
      const std::string packets = LoadResString(IDS_PACKETS);
      list_->SetItem(wlanRow_, kSent, ToWx(UsagePacketsText(wlan->Tx, packets)));
      list_->SetItem(wlanRow_, kReceived, ToWx(UsagePacketsText(wlan->Rx, packets)));
      list_->SetItem(wlanRow_, kLastReset, ToWx(UsageResetText(wlan->LastReset)));
    }
  }
  FitColumns();
}

int DlgUsageSummary::DateWidth() const { return list_->GetTextExtent("0000/00/00 00:00:00").x + kCellMargin; }

// Starts from the base widths each time, so a column that grew for a long text shrinks back after
// a reset. A duration text 130 pixels wide makes its column 146 instead of 120; the four columns
// then take 456 and Last Reset gets what is left.
void DlgUsageSummary::FitColumns() {
  int before = 0;
  for (int c = kKind; c < kLastReset; ++c) {
    int width = kColumnWidths[c];
    for (int row = 0; row < list_->GetItemCount(); ++row)
      width = std::max(width, list_->GetTextExtent(list_->GetItemText(row, c)).x + kCellMargin);
    if (list_->GetColumnWidth(c) != width) list_->SetColumnWidth(c, width);
    before += width;
  }
  // A narrow list keeps room for a whole date (and scrolls).
  list_->SetColumnWidth(kLastReset, LastResetColumnWidth(list_->GetClientSize().x, before, DateWidth()));
}

void DlgUsageSummary::FormatRow(int row, const CUsageRecord& record) {
  list_->SetItem(row, kDuration, ToWx(UsageDurationText(record.Duration)));
  list_->SetItem(row, kSent, ToWx(UsageBytesText(record.Tx)));
  list_->SetItem(row, kReceived, ToWx(UsageBytesText(record.Rx)));
  list_->SetItem(row, kLastReset, ToWx(UsageResetText(record.LastReset)));
}

void DlgUsageSummary::OnReset(wxCommandEvent&) {
  if (list_ == nullptr) return;
  // The search resumes after the current row, so clearing that row's selection does not disturb
  // it. Since row is never -1 inside the loop, a kind without a row cannot match below.
  for (long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = list_->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    list_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    if (row == gprsRow_) doc_.ResetUsage(kUsageGprs);
    if (row == csdRow_) doc_.ResetUsage(kUsageCsd);
    if (row == wlanRow_) {
      if (CUsageRecord* wlan = doc_.GetWirelessUsage()) wlan->Reset();
    }
  }
  FillRows();
}

void ShowUsageSummary(wxWindow* parent, CGuiDoc& doc) {
  DlgUsageSummary dialog(parent, doc);
  if (dialog.IsOk()) RunModal(dialog);
}

}  // namespace ui
