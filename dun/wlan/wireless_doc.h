// The WLAN radio control: the one object that talks to the companion 802.11 adapter's
// driver. It finds the adapter among the present network devices (by the configuration's
// WlanName and WlanDeviceId), opens its driver (NT: "\\.\" + its NetCfgInstanceId; 9x: the
// maker's relay driver bound to the adapter's number), and sends NDIS queries through
// IOCTL_NDIS_QUERY_GLOBAL_STATS, each waiting at most 5000 ms. Sets travel through the
// query path as the maker's tunnel request {guard word, OID, data}; the guard word is the
// build's QORWW_WLAN_SET_GUARD and is never traced.
//
//   CWirelessDoc wlan(config, &ui, &usage);
//   if (wlan.Open() && !wlan.IsRadioOff()) level = CWirelessDoc::RssiToLevel(wlan.GetRssi());
//
// Everything is off unless the configuration's SupportWireless is set. A failed query
// whose probe goes unanswered too closes the device; the next Open (at most one search
// every 5 ms) looks for the adapter again. Graphical thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dun/wlan/access_point.h"
#include "dun/wlan/wireless_ui.h"
#include "dun/wlan/wlan_usage.h"
#include "platform/messages/program_windows.h"

class CModemConfig;
class WlanWorkers;
class WlanWorkerStop;

namespace platform {
class Device;
}

// The maker's requests.
inline constexpr uint32_t OID_WLAN_PROBE = 0xFFE4142E;        // answered only by the maker's drivers
inline constexpr uint32_t OID_WLAN_RADIO_STATE = 0xFFE41445;  // query: the radio state word
inline constexpr uint32_t OID_WLAN_SET_RADIO = 0xFFE41446;    // set: the radio state word
inline constexpr uint32_t OID_WLAN_SET_TUNNEL = 0xFFFEDA3E;   // a set through the query path

// The radio state word: 0 on; the radio counts as off when (state & 3) is not 0. The
// manager sets 1 for the user's "off" and 3 while a GPRS connection keeps it off.
inline constexpr uint32_t kWlanRadioOn = 0;
inline constexpr uint32_t kWlanRadioOff = 1;
inline constexpr uint32_t kWlanRadioOffForGprs = 3;

// The 9x relay driver and its control codes.
inline constexpr const char* kWlanRelayPath = "\\\\.\\QORWLRLY.VXD";
inline constexpr uint32_t IOCTL_WLAN_RELAY_BIND = 0x0022E020;
inline constexpr uint32_t IOCTL_WLAN_RELAY_UNBIND = 0x0022E024;

// Results besides 0 and the system's error numbers.
inline constexpr int kWlanFailed = -1;
inline constexpr int kWlanBindFailed = -2;
// The longest wait for one request.
inline constexpr int64_t kWlanRequestTimeoutMs = 5000;
// The least time between two searches for the adapter.
inline constexpr int64_t kWlanOpenThrottleMs = 5;

// The machine key (below HKEY_LOCAL_MACHINE) whose value Config names the maker's
// configuration applet: string 1167, else this.
inline constexpr uint32_t IDS_WLAN_CONFIG_KEY = 1167;
inline constexpr const char* kWlanConfigKey = "SOFTWARE\\Quillon\\802.11";
// The word after the connection's name in its properties window's title: string 32991,
// else this.
inline constexpr uint32_t IDS_PROPERTIES = 32991;
inline constexpr const char* kPropertiesWord = "Properties";
// The system's wireless service keeps its adapters' settings below this key, one sub-key
// per adapter GUID; bit 15 of their ControlFlags says whether it manages the adapter.
inline constexpr const char* kWzcInterfacesKey = "SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces";
inline constexpr uint32_t kWzcManagedFlag = 0x8000;
// The BSSID list: the first buffer's size, the re-queries after a more-data answer, and
// the largest buffer ever asked for.
inline constexpr uint32_t kBssidListFirstSize = 1024;
inline constexpr int kBssidListRetries = 3;
inline constexpr uint32_t kBssidListMaxSize = 64 * 1024;
// The wireless tab: the properties window is looked for every 10 ms, at most 2000 times.
inline constexpr int kPropertiesWindowTries = 2000;
inline constexpr int64_t kPropertiesWindowPollMs = 10;

// The number of the registered message WL_TRAYAPP_MSG, by which the maker's tray program
// hears that the configuration applet was started.
uint32_t WlTrayAppMessage();

class CWirelessDoc {
 public:
  // `config` outlives the object; `ui` and `usage` may be null (set them later).
  explicit CWirelessDoc(const CModemConfig& config, CWirelessUi* ui = nullptr, CWlanUsageRecord* usage = nullptr);
  virtual ~CWirelessDoc();
  CWirelessDoc(const CWirelessDoc&) = delete;
  CWirelessDoc& operator=(const CWirelessDoc&) = delete;

  void SetUi(CWirelessUi* ui) { ui_ = ui; }
  void SetUsageRecord(CWlanUsageRecord* usage) { usage_ = usage; }

  // True when the device is open or opens now.
  bool Open();
  bool IsOpen() const { return device_ != nullptr; }
  // The adapter found (empty until found, and after a search that opened none).
  const std::string& AdapterName() const { return adapterName_; }
  const std::string& AdapterKey() const { return adapterKey_; }  // below HKEY_LOCAL_MACHINE
  const std::string& DevicePath() const { return devicePath_; }
  const std::string& InstanceId() const { return instance_; }    // NT: the GUID text; 9x: the number

  // The next present network adapter from *deviceIndex on whose name contains `nameFilter`
  // (case-sensitive; null: any name, not stored) and whose MatchingDeviceId is supported:
  // 0 with its name and driver key path, *deviceIndex past it; -1 when none.
  int FindAdapter(const char* nameFilter, std::string* adapterName, std::string* adapterKey, uint32_t* deviceIndex);
  // With an empty list every id; else true when the id in lower case contains one of them.
  static bool IsSupportedDevice(const std::string& hardwareId, const std::vector<std::string>& wlanDeviceIds);

  bool OpenDevice();
  bool OpenWin2k();
  bool OpenWin9x();
  void CloseDevice();
  // Around every request: the relay's binding to the adapter (the NT road needs none).
  bool Bind();
  void Close();

  // One driver request, overlapped, waiting up to 5000 ms on platform::Clock: 0, the
  // error (1460 with *length 0 at the time-out, the request cancelled), or -1.
  // *length: in, the output's size; out, the bytes answered (the size needed for 234).
  int IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t* length);
  // One NDIS query: 0 or the error; -2 when the binding fails (the device is closed).
  int QueryInformation(uint32_t oid, void* buffer, uint32_t* length);
  int QueryGlobalStats(uint32_t oid, void* buffer, uint32_t* length) { return QueryInformation(oid, buffer, length); }
  int QueryOidDword(uint32_t oid, uint32_t* value);
  // A set through the tunnel; *length: in, the data's size; out, the data the driver took.
  int SetOid(uint32_t oid, const void* buffer, uint32_t* length);
  int SetOidDword(uint32_t oid, uint32_t value);

  // The readings: 0, false or empty when the adapter does not answer.
  uint32_t GetLinkSpeed();  // units of 100 bit/s
  int32_t GetRssi();        // dBm
  uint32_t GetRadioState();
  bool GetBssid(uint8_t bssid[6]);
  std::string GetSsid();
  bool IsAssociated();
  bool IsRadioOff();
  bool IsWepEnabled();
  // The packet counters: the counter read (0 on failure); its growth since the last
  // reading goes into the usage record.
  uint32_t UpdateTxPackets();
  uint32_t UpdateRxPackets();

  // Writes the radio's setting into the adapter's driver key (when it can be opened for
  // writing), sets it in the driver, and after switching on starts the scan timer.
  void SetRadioState(uint32_t state);
  // With DisableGprsWlanBridging: keeps the radio off (3) while `active` (a GPRS connection
  // is up) and gives back the state it had before once it goes down.
  void SetGprsActive(bool active);

  // 0 (below -90 dBm) to 5 (-58 dBm and more).
  static int RssiToLevel(int32_t dbm);

  // --- The adapter's configuration ---
  // The status view's "Configure": the desktop's connection properties (with the wireless
  // tab looked for) when the system's wireless service manages the adapter, else the
  // maker's applet. The properties road runs on worker threads that end by themselves.
  void Configure();
  // Starts the applet that the machine's Config value names (a Windows path; a bare name
  // is in the system folder) with the arguments {applet, instance text}, never through a
  // shell, then posts WL_TRAYAPP_MSG (1, 0) to every other program. No Config: nothing.
  void LaunchConfigApplet();
  // The adapter's ControlFlags bit 15 under the wireless service's key; without the value,
  // true on Windows XP (OS class 7) and false on older systems.
  bool IsWzcManaged();
  // NT: the Name of the adapter's network connection; 9x: the adapter's vendor
  // description. True when not empty.
  bool GetConnectionName(std::string* name);
  bool GetVendorDescription(std::string* text);
  // The open properties window of the adapter's connection: the window titled exactly
  // "<name> Properties", else the first whose title contains the name.
  std::optional<platform::ProgramWindow> FindPropertiesWindow();
  static std::optional<platform::ProgramWindow> FindPropertiesWindow(const std::string& connectionName);
  // The worker bodies, with copies of what they read. The first opens the desktop's network
  // settings for the adapter whose GUID text it gets (0, or 1 when the GUID does not read or
  // the settings cannot start). The second looks for the properties window (every 10 ms, at
  // most 2000 times); a window of another program has no tab control to reach, so once it
  // shows the wireless tab is not selected ("Did not get TabCtrl."). 0 when it ends.
  static int OpenConnectionPropertiesThread(const std::string& instance);
  static int SelectWirelessTabThread(const std::string& connectionName, WlanWorkerStop& stop);
  // True when no worker of Configure runs.
  bool ConfigureIdle();

  // --- The access-point scan ---
  // Asks the adapter to scan (a set through the tunnel); it scans in the background.
  void ScanAccessPoints();
  // The adapter's BSSID list, sized to the bytes answered; none when it gives no list. A
  // more-data answer is re-queried at the size asked, at most 3 times and never above
  // 64 KiB.
  std::optional<std::vector<uint8_t>> GetBssidList();
  // Rebuilds the access-point list from the adapter's BSSID list; false (the old list
  // stays) when the adapter gives none.
  bool UpdateAccessPointList();
  const std::vector<WlanAccessPoint>& AccessPoints() const { return accessPoints_; }

 private:
  uint32_t UpdatePackets(uint32_t oid, uint32_t* last, void (CWlanUsageRecord::*add)(uint32_t));

  const CModemConfig& config_;
  CWirelessUi* ui_;
  CWlanUsageRecord* usage_;

  std::string instance_;
  std::string devicePath_;
  std::string adapterName_;
  std::string adapterKey_;
  std::unique_ptr<platform::Device> device_;
  bool relay_ = false;
  bool bound_ = false;
  std::optional<int64_t> lastOpenAttemptMs_;

  // The last readings of the packet counters (0: none yet).
  uint32_t lastTxPackets_ = 0;
  uint32_t lastRxPackets_ = 0;
  // While a GPRS connection is up (bridging disabled): the radio state it found.
  bool gprsActive_ = false;
  uint32_t savedRadioState_ = 0;

  // At most 64 access points, in the adapter's order.
  std::vector<WlanAccessPoint> accessPoints_;
  // The worker threads of Configure (stopped and joined first when the object goes).
  std::unique_ptr<WlanWorkers> workers_;
};
