// The modem link's test bench: a recording document, a stand-in for the dial-up layer's
// start and stop, an installation root of its own (machine hive with the device store,
// device map) and a program folder with a modems.ini, and a graphical loop whose main
// window hands WM_DAL_NOTIFY to the link as the main frame does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_core_internal.h"
#include "document/main_window.h"
#include "document/modem_link.h"
#include "document/modem_link_doc.h"
#include "document/modem_link_dun.h"
#include "document/network_info.h"
#include "document/pin_items.h"
#include "platform/folders.h"
#include "platform/message_target.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"

namespace linktest {

// Records what the link tells it; the items are its own.
class FakeDoc : public CModemLinkDoc, public CNetworkInfoOwner {
 public:
  CModemConfig& Config() override { return config; }
  const COptions& Options() override { return options; }
  void SetAppName(const std::string& name) override { appName = name; }
  void PostEvent(int32_t event) override { events.push_back(event); }
  void PostUpdateAllViews() override { ++viewUpdates; }
  CDalData& PinStatusItem() override { return pinStatus; }
  CDalData& PinPukRemainingItem() override { return pinPukRemaining; }
  CDalData& NetworkInfoItem() override { return networkInfo; }
  void SetRadioState(int32_t s) override { radioState = s; }
  void SetSerialNumber(const std::string& t) override { serial = t; }
  void SetSoftwareRevision(const std::string& t) override { revision = t; }
  void SetModel(const std::string& t) override { model = t; }
  void SetSubscriberId(const std::string& t) override { imsi = t; }
  void SetSimInfoState(int32_t s) override { simInfoState = s; }
  void SetSimSerialNumber(const std::string& t) override { iccid = t; }
  void SetProviderName(const std::string& t) override { providerName = t; }
  void SetProviderNamePresent(bool p) override { providerNamePresent = p; }
  void SetPhonebookMem(int32_t used, int32_t total) override { phonebook = {used, total}; }
  void UpdateMessageSent(bool ok, int32_t rsp, int32_t error) override { sent.push_back({ok ? 1 : 0, rsp, error}); }
  void SetVoiceMailIndication(bool on) override { voiceMail = on ? 1 : 0; }
  void OnConnectionStatus(int32_t s) override { connectionStatus.push_back(s); }
  void SetFlashVerdict(int32_t v) override { flashVerdict = v; }
  void SetGprsRegistration(int32_t s) override { gprsRegistrations.push_back(s); }
  void SetProgress(int32_t p, int32_t r) override { progress = {p, r}; }
  void OnSmsIndication(int32_t i) override { smsIndications.push_back(i); }
  void ShowClass0Message(const DalSmsRecord& m) override { class0Texts.push_back(m.text); }
  void ReadStatusReport(int32_t i) override { statusReports.push_back(i); }
  void ShowCellBroadcast(const DalCellBroadcastPage& p) override {
    broadcasts.push_back({p.updateNumber, p.messageCode, p.geographicalScope, p.messageId, p.pageNumber, p.pageCount,
                          p.pageLength});
    broadcastTexts.push_back(p.text);
  }
  bool AttachGprsOnConnect() override { return attachGprsOnConnect; }
  bool IsCharacterSetConfirmed() override { return charsetConfirmed; }
  std::string GetServiceCenterNumber() override { return serviceCentre; }
  void SetDriverVersion(const std::string& t) override { driverVersion = t; }
  void ResetPhonebookMem() override { ++phonebookMemResets; }
  void SmsConfigFailed() override { ++smsConfigFailures; }
  void RequestSmsConfig() override { ++smsConfigSteps; }
  void RefreshStatus() override {}

  CModemConfig config;  // reads modems.ini of the program folder in place at construction
  COptions options;
  CPinStatusData pinStatus;
  CPinPukRemainingData pinPukRemaining;
  CNetworkInfo networkInfo{this};

  bool attachGprsOnConnect = false, charsetConfirmed = false;
  std::string serviceCentre, driverVersion = "<unset>";
  int phonebookMemResets = 0, smsConfigFailures = 0, smsConfigSteps = 0;

  std::string appName = "<unset>";
  std::vector<int32_t> events;
  int viewUpdates = 0;
  int32_t radioState = -1, simInfoState = -1, flashVerdict = -1, voiceMail = -1;
  std::string serial, revision, model, imsi, iccid, providerName;
  bool providerNamePresent = false;
  std::vector<int32_t> phonebook, progress, connectionStatus, gprsRegistrations, smsIndications, statusReports;
  std::vector<std::vector<int32_t>> sent, broadcasts;
  std::vector<std::string> class0Texts, broadcastTexts;

  // ---- the connection glue: the Connect prompt answers `connectAnswer` (once: a second
  // prompt finds it moved out, as a cancel), the connection state follows the statuses
  // reported as the document's handling would take them (unless `connectionState` is set),
  // and the GPRS registration is the last one the link passed on.
  CConnectAnswer PromptConnect(const std::string& name, const std::string& userName) override {
    prompts.push_back({name, userName});
    return std::move(connectAnswer);
  }
  int32_t GetConnectionState() override {
    if (connectionState >= 0) return connectionState;
    if (connectionStatus.empty()) return 13;
    switch (connectionStatus.back()) {
      case 0: return 2;    // Initializing
      case 1: return 3;
      case 2: return 4;
      case 3: return 5;
      case 4: return 1;    // connected
      case 31: return 31;  // checking the address
      case 32: return 12;  // Waiting for GPRS
      default: return 0;   // disconnected, or a failure
    }
  }
  int32_t GetGprsRegistration() override { return gprsRegistrations.empty() ? 0 : gprsRegistrations.back(); }
  void OnConnectionStateChanged() override { ++connectionStateChanges; }
  void ResetConnectionStatistics() override { ++statisticsResets; }

  CConnectAnswer connectAnswer;
  std::vector<std::vector<std::string>> prompts;
  int32_t connectionState = -1;
  int connectionStateChanges = 0, statisticsResets = 0;
};

// The dial-up layer's start and stop, recorded; the start answers `initResult`.
struct DunRecorder {
  struct Init {
    std::string modem;
    std::string nic;
    bool callback;
  };
  std::vector<Init> inits;
  int shutdowns = 0;
  int listFrees = 0;
  int initResult = 0;

  static DunRecorder*& Current() {
    static DunRecorder* current = nullptr;
    return current;
  }
  DunRecorder() {
    Current() = this;
    static const DunLinkCalls calls{
        [](platform::HKEY, const char* modem, const char* nic, DunStatusCallback cb, const char*) {
          Current()->inits.push_back({modem, nic, cb != nullptr});
          return Current()->initResult;
        },
        [] {
          ++Current()->shutdowns;
          return 0;
        },
        [] { ++Current()->listFrees; }};
    SetDunCalls(&calls);
  }
  ~DunRecorder() {
    SetDunCalls(nullptr);
    Current() = nullptr;
  }
};

// The main frame's message loop in miniature: its target is the main window while the loop
// lives; WM_DAL_NOTIFY reaches the link's PumpEvents.
class GuiLoop {
 public:
  explicit GuiLoop(CModemLink* link)
      : link_(link), target_([this](const platform::Message& m) {
          if (m.message == WM_DAL_NOTIFY) {
            ++notifies;
            link_->PumpEvents();
          }
        }) {
    target_.SetWake([this] {
      std::lock_guard<std::mutex> g(m_);
      ++posts_;
      cv_.notify_all();
    });
    SetMainWindow(target_.Handle());
  }
  ~GuiLoop() { SetMainWindow(platform::kNullTarget); }

  // Pumps (bounded, real time) until `done` holds; whether it did.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      target_.Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::unique_lock<std::mutex> g(m_);
      const uint64_t seen = posts_;
      cv_.wait_for(g, std::chrono::milliseconds(20), [&] { return posts_ != seen; });
    }
  }
  int notifies = 0;

 private:
  CModemLink* link_;
  std::mutex m_;
  std::condition_variable cv_;
  uint64_t posts_ = 0;
  platform::MessageTarget target_;
};

inline const char* kShippedIni =
    "[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
    "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n"
    "[GPRS]\r\nTitle=Kallivo GPRS\r\nAdapter=Generic GPRS Adapter\r\n";

// An installation root and a program folder of the test's own, with modems.ini and a
// device map that sends the control interface to the simulated card.
class LinkBench : public ::testing::Test {
 protected:
  LinkBench() {
    prog_.Write("modems.ini", kShippedIni);
    platform::SetProgramFolder(prog_.Path());
    std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\n";
  }
  ~LinkBench() override {
    link_.reset();
    doc_.reset();
    platform::SetProgramFolder({});
  }
  void Ini(const std::string& text) { prog_.Write("modems.ini", text); }
  // This modems.ini in this test's program folder, and `config` made afresh over it and
  // loaded as at the program's start: a configuration takes the file's path and sections
  // when it is made, and one made while the shipped texts were being loaded (with the
  // build's program folder) would read the build's file.
  void Configure(CModemConfig& config, const std::string& ini) {
    platform::SetProgramFolder(prog_.Path());
    Ini(ini);
    config = CModemConfig();
    config.Load("");
  }
  // Builds the document and the link; the configuration is read as at the program's start
  // (its default section).
  void Start() {
    doc_ = std::make_unique<FakeDoc>();
    doc_->config.Load("");
    link_ = std::make_unique<CModemLink>(doc_.get());
  }
  static void Register(const std::vector<devtest::DeviceRegistration>& devices) {
    for (const auto& d : devices) ASSERT_EQ(platform::devstore::RegisterDevice(d), platform::ERROR_SUCCESS);
  }
  static devtest::DeviceRegistration Modem(const std::string& id, const std::string& friendly, bool present = true) {
    return devtest::Device(id, "Modem", "Modem", friendly, present);
  }

  regtest::TempRegistryHome home_;
  testutil::TempFolder prog_;
  DunRecorder dun_;
  std::unique_ptr<FakeDoc> doc_;
  std::unique_ptr<CModemLink> link_;
};

}  // namespace linktest
