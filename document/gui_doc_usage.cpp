// The document's usage accounting: a record grows by whole connections, when one ends or
// the program ends during one; the usage dialog and the views add the running one.
#include "common/debug_trace.h"
#include "document/gui_doc.h"

namespace {

constexpr int32_t kConnected = 1;
constexpr int32_t kTypeGprs = 0;
constexpr int32_t kTypeCsd = 1;

}  // namespace

CUsageRecord* CGuiDoc::UsageOf(int32_t type) {
  return const_cast<CUsageRecord*>(static_cast<const CGuiDoc*>(this)->UsageOf(type));
}

const CUsageRecord* CGuiDoc::UsageOf(int32_t type) const {
  if (type == kTypeGprs) return &gprsUsage_;
  if (type == kTypeCsd) return &csdUsage_;
  return nullptr;
}

void CGuiDoc::LoadUsage() {
  gprsUsage_.SetName("GPRS");
  gprsUsage_.Load();
  csdUsage_.SetName("CSD");
  csdUsage_.Load();
  if (CUsageRecord* wlan = wireless_ ? wireless_->UsageRecord() : nullptr) {
    wlan->SetName("WLAN");
    wlan->Load();
  }
}

void CGuiDoc::SaveUsage() {
  if (connectionState_ == kConnected) AddSessionToUsage();
  gprsUsage_.Save();
  csdUsage_.Save();
  if (CUsageRecord* wlan = wireless_ ? wireless_->UsageRecord() : nullptr) wlan->Save();
}

void CGuiDoc::AddSessionToUsage() {
  CUsageRecord* record = UsageOf(connectionType_);
  if (!record) {
    DebugTrace("Usage: connection of unknown type %d not counted", connectionType_);
    return;
  }
  record->Tx += bytesSent_;
  record->Rx += bytesReceived_;
  record->Duration += durationMs_ / 1000;
}

bool CGuiDoc::GetUsage(int32_t type, CUsageRecord* out) const {
  const CUsageRecord* record = UsageOf(type);
  if (!record || !out) return false;
  *out = *record;
  if (connectionState_ == kConnected && connectionType_ == type) {
    out->Tx += bytesSent_;
    out->Rx += bytesReceived_;
    out->Duration += durationMs_ / 1000;
  }
  return true;
}

// The running connection's totals so far are taken off (the counters wrap), so that once
// it ends and is added whole the record holds only what came after the reset.
void CGuiDoc::ResetUsage(int32_t type) {
  CUsageRecord* record = UsageOf(type);
  if (!record) return;
  record->Reset();
  if (connectionState_ == kConnected && connectionType_ == type) {
    record->Tx -= bytesSent_;
    record->Rx -= bytesReceived_;
    record->Duration -= durationMs_ / 1000;
  }
}

void CGuiDoc::UpdateUsage() {
  if (link_) link_->GetConnectionStatistics(&bytesSent_, &bytesReceived_, &durationMs_);
  if (CStatusViewUi* view = ui_.StatusView()) {
    view->UpdateConnectionStats();
    if (ui_.IsStatusViewActive()) PostUpdateAllViews();
  }
}
