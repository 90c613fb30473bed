// The network as the last status answer shows it: signal bars, coverage, the GSM and GPRS
// registration and the card's data-connection state, each with its fallback while no valid
// answer is held.
#include "common/options.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"

namespace {

// +CREG / +CGREG statuses.
constexpr int32_t kRegNone = 0;
constexpr int32_t kRegHome = 1;
constexpr int32_t kRegSearching = 2;
constexpr int32_t kRegDenied = 3;
constexpr int32_t kRegUnknown = 4;
constexpr int32_t kRegRoaming = 5;

// Coverage states (indexes into string list 32882).
constexpr int kCoverageGprs = 0;
constexpr int kCoverageGsm = 1;
constexpr int kCoverageNoService = 2;
constexpr int kCoverageSearching = 3;
constexpr int kCoverageGsmOther = 4;
constexpr int kCoverageDenied = 5;
constexpr int kCoverageNoData = 6;

bool IsRegistered(int32_t status) { return status == kRegHome || status == kRegRoaming; }

}  // namespace

const DalStatusMacroRecord* CGuiDoc::ValidStatus() const {
  const CDalData& status = *items_[GUIDOC_ITEM_STATUS - 1];
  return status.IsValid() ? status.response.As<DalStatusMacroRecord>() : nullptr;
}

// RSSI 0-3 gives no bar; 99 (not measurable) and anything else past 31 none either.
int CGuiDoc::GetSignalBars() const {
  const DalStatusMacroRecord* s = ValidStatus();
  if (!s) return 0;
  const int32_t rssi = s->quality;
  if (rssi < 4 || rssi > 31) return 0;
  if (rssi < 10) return 1;
  if (rssi < 15) return 2;
  if (rssi < 19) return 3;
  if (rssi < 24) return 4;
  return 5;
}

int CGuiDoc::GetCoverageState() const {
  if (Options().GprsForceCoverage) return kCoverageGprs;
  if (!ValidStatus()) return kCoverageNoData;
  if (IsGprsRegistered()) return kCoverageGprs;
  switch (GetGsmRegStatus()) {
    case kRegHome:
    case kRegRoaming: return kCoverageGsm;
    case kRegSearching: return kCoverageSearching;
    case kRegDenied: return kCoverageDenied;
    default: return kCoverageNoService;
  }
}

int32_t CGuiDoc::GetCoverageRegStatus() const {
  switch (GetCoverageState()) {
    case kCoverageGprs: return GetGprsRegStatus();
    case kCoverageGsm:
    case kCoverageGsmOther: return GetGsmRegStatus();
    default: return kRegNone;
  }
}

int32_t CGuiDoc::GetGsmRegStatus() const {
  const DalStatusMacroRecord* s = ValidStatus();
  return s ? s->gsmReg.status : kRegUnknown;
}

int32_t CGuiDoc::GetGprsRegStatus() const {
  const DalStatusMacroRecord* s = ValidStatus();
  return s ? s->gprsReg.status : kRegUnknown;
}

bool CGuiDoc::IsGsmRegistered() const { return IsRegistered(GetGsmRegStatus()); }

bool CGuiDoc::IsGprsRegistered() const { return IsRegistered(gprsRegStatus_); }

int32_t CGuiDoc::GetCardConnectState() const {
  const DalStatusMacroRecord* s = ValidStatus();
  return s ? s->cardStatus : 0;
}
