#include "document/modem_link.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal.h"
#include "document/main_window.h"
#include "document/modem_link_dun.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "platform/device.h"
#include "platform/setupapi/setupapi.h"

namespace {

// Friendly names are read into this many bytes (terminator included); a longer one does
// not read and the device counts as unnamed.
constexpr platform::DWORD kFriendlyNameBytes = 200;

// Links that have a document now (the dial-up status callback posts only while one has).
std::atomic<int>& LinksWithDocument() {
  static std::atomic<int> n{0};
  return n;
}

// The friendly name of one device of the set; empty when it has none or it does not fit.
std::string FriendlyName(platform::HDEVINFO set, const platform::SP_DEVINFO_DATA& device) {
  platform::BYTE buffer[kFriendlyNameBytes] = {};
  platform::DWORD type = 0;
  if (!platform::SetupDiGetDeviceRegistryProperty(set, &device, platform::SPDRP_FRIENDLYNAME, &type, buffer,
                                                  sizeof buffer, nullptr))
    return {};
  return std::string(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), sizeof buffer));
}

}  // namespace

std::string findModem(const std::vector<std::string>& sections, std::string* friendlyName) {
  friendlyName->clear();
  platform::HDEVINFO set =
      platform::SetupDiGetClassDevs(&platform::GUID_DEVCLASS_MODEM, nullptr, platform::kNullTarget, platform::DIGCF_PRESENT);
  if (set != platform::INVALID_DEVINFO_HANDLE) {
    platform::SP_DEVINFO_DATA device;
    for (platform::DWORD i = 0; platform::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
      const std::string name = FriendlyName(set, device);
      if (name.empty()) continue;
      for (size_t s = 1; s < sections.size(); ++s) {
        // UTF-8 is self-synchronising: a byte search only matches on character boundaries.
        if (sections[s].empty() || name.find(sections[s]) == std::string::npos) continue;
        platform::SetupDiDestroyDeviceInfoList(set);
        *friendlyName = name;
        return sections[s];
      }
    }
    platform::SetupDiDestroyDeviceInfoList(set);
  }
  DebugTrace("findModem: No supported modem installed\n");
  return {};
}

void dalNotifyCallback(DalRspEvtRecord*) { platform::PostMessage(MainWindow(), WM_DAL_NOTIFY, 0, 0); }

void dunStatusCallback(int status) {
  if (LinksWithDocument().load() > 0) platform::PostMessage(MainWindow(), WM_DUN_NOTIFY, 0, status);
}

CModemLink::CModemLink(CModemLinkDoc* doc)
    : doc_(nullptr), nopItem_(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_NOP, 1) {
  SetDocument(doc);
}

CModemLink::~CModemLink() {
  SetDocument(nullptr);
  if (dunInitialised_) DunCalls().shutdown();
  else DunCalls().freeDefaultLists();
  dalClose();
}

void CModemLink::SetDocument(CModemLinkDoc* doc) {
  if (doc && !doc_) LinksWithDocument().fetch_add(1);
  if (!doc && doc_) LinksWithDocument().fetch_sub(1);
  doc_ = doc;
}

bool CModemLink::Open() {
  if (!doc_) return false;
  CModemConfig& config = doc_->Config();
  std::string friendlyName;
  const std::string section = findModem(config.SectionList, &friendlyName);
  config.MatchedFriendlyName = friendlyName;
  if (section.empty()) return false;

  config.Load(section);
  doc_->SetAppName(config.Title);

  if (opened_) {
    // The DAL of an earlier open (a card since pulled, or resumed) is replaced: what it
    // still holds is handed on first, so every record is dispatched once.
    PumpEvents();
    dalClose();
    opened_ = false;
  }
  int result = dalOpen(dalNotifyCallback, config.DriverInterface.c_str());
  if (result == DAL_ERR_OPEN_FAILED) result = dalOpen(dalNotifyCallback, config.DriverLegacyInterface.c_str());
  opened_ = result == DAL_OK;
  DebugTrace("CModemLink::Open: %s on \"%s\": %d\n", friendlyName.c_str(), section.c_str(), result);

  if (opened_ && doc_->Options().ResetCardOnStartup) ResetCard();
  waitingForSetup_ = false;
  waitingForAttach_ = false;
  InitDun();
  return opened_;
}

bool CModemLink::Probe() {
  if (!doc_) return false;
  const CModemConfig& config = doc_->Config();
  std::unique_ptr<platform::Device> device = platform::OpenDevice("\\\\.\\" + config.DriverInterface);
  if (!device) device = platform::OpenDevice("\\\\.\\" + config.DriverLegacyInterface);
  if (!device) return false;
  device->Close();
  device.reset();
  std::string friendlyName;
  return !findModem(config.SectionList, &friendlyName).empty();
}

void CModemLink::InitDun() {
  if (!doc_) return;
  const CModemConfig& config = doc_->Config();
  platform::HKEY appKey = platform::GetAppRegistryKey();
  // The installation's key holds the connection store's password scrambling key.
  const std::string installationKey = DunInstallationKey(config);
  const int result = DunCalls().init(appKey, config.MatchedFriendlyName.c_str(), config.Adapter.c_str(),
                                     dunStatusCallback, installationKey.c_str());
  if (appKey) platform::RegCloseKey(appKey);
  dunInitialised_ = result == 0;
}
