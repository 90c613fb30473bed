// The connection names that the windows show and list, the link's connection-list
// forwarders, and the SIM's service-provider name.
#include "common/event_log.h"
#include "document/gui_doc.h"

namespace {

constexpr int32_t kConnected = 1;

}  // namespace

std::string CGuiDoc::GetConnectionName() const {
  if (connectionState_ == kConnected && link_) return link_->GetRecentConnectionName();
  return recentConnectionName_;
}

int CGuiDoc::GetGprsConnectionNames(std::vector<std::string>* names) {
  if (!link_) {
    names->clear();
    return 1;
  }
  return link_->GetGprsConnectionNames(names);
}

int CGuiDoc::GetCsdConnectionNames(std::vector<std::string>* names) {
  if (!link_) {
    names->clear();
    return 1;
  }
  return link_->GetCsdConnectionNames(names);
}

int CGuiDoc::InstallDefaultConnections() { return link_ ? link_->InstallDefaultConnections() : 0; }

void CGuiDoc::SetProviderName(const std::string& name) {
  providerName_ = name;
  if (eventLog_) eventLog_->LogText(LOG_PROVIDER_NAME, name);
}
