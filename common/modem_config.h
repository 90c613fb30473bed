// The per-model configuration from modems.ini in the program folder: every key is read
// from the model's section, then from [Default], then a built-in default (a string of the
// current resource module for the texts). Loading also prepares the per-user data folder
// and carries the user's data over from the legacy product key once (MigrateUserData).
// Graphical thread only; the application owns the one instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class ProfileSnapshot;
}

class CModemConfig {
 public:
  // Builds the INI path (program folder + "modems.ini") and the section list; reads no key.
  CModemConfig();
  virtual ~CModemConfig();

  // Loads every key for `section` (empty: string 1166, which also becomes section-list
  // entry 0), then runs MigrateUserData.
  void Load(const std::string& section);

  // The value of `key` in the current section, else in [Default]; an empty value counts
  // as absent; `def` when neither has one. Values are cut at 199 characters.
  std::string GetString(const char* key, const std::string& def) const;
  // The same with string `id` of the current resource module as the default.
  std::string GetStringRes(const char* key, uint32_t id) const;
  // The same order; a value found is read as a leading decimal number (0 for text that
  // does not start with one), clamped to the int range; `def` when neither has one.
  int GetInt(const char* key, int def) const;

  // Creates the per-user data folder (application data + RegistryKey), copying the legacy
  // folder into it when it is new; once per user merges the legacy registry key into the
  // current one (current values win) and sets the marker key "Active". A migration that
  // was cut off (its temporary key "<RegistryKey>TMP" left) first puts the current values
  // saved there back, so legacy values never stay over the user's own. A legacy key that
  // holds the current one gives everything but the current key (and the temporary one).
  void MigrateUserData();

  // Tests only: called with the number of each step of the registry migration that has
  // just been made (1 to 5); null for none.
  static void (*MigrationStepHook)(int step);

  // The fields, read directly by the rest of the manager.
  std::string RegistryKey;         // company\product of the user profile
  std::string LegacyRegistryKey;   // the same of an earlier installation
  std::string Title;
  std::string OEM;
  std::string Name;
  std::string CurrentSection;       // the section of the last Load
  std::string MatchedFriendlyName;  // set by the modem discovery, not by Load
  std::string Adapter;
  std::string SupportURL;
  std::string UpdateURL;
  std::string DataFolder;  // the per-user data folder, set by MigrateUserData
  std::string WinClass;
  std::string DriverInterface;
  std::string DriverLegacyInterface;
  std::string ResDLL;
  std::string HelpFile;       // full path: program folder + value
  std::string UserGuideFile;  // full path, or empty
  int IconIndex = 0;
  bool SupportCSD = false;
  bool SupportHSCSD = false;
  bool SupportCallMgr = false;
  bool SupportDaraRarar = false;
  bool SupportWireless = false;
  bool SupportAdvancedGPRS = false;
  bool SupportSimToolkit = false;
  bool SupportCellBroadcast = false;
  bool SupportFreqBandSelect = false;
  bool SupportSettingsPreferredNetworks = false;
  bool AdjustWin98RouteMetrics = false;
  int GprsReConnectTime = 0;
  int GprsAPNReTryTime = 0;
  bool DisableGprsWlanBridging = false;
  bool AttachGprsOnConnect = false;
  bool NeverDisplayNoService = false;
  bool DisplayMessageBoxOnSmsFull = false;
  bool UseUcs2OpList = false;
  std::string WlanName;
  std::vector<std::string> WlanDeviceId;
  std::vector<std::string> SectionList;  // "Default" first, then file order
  int StkEventTimeoutSeconds = 0;
  std::string PassthroughInterface;
  std::string PassthroughLegacyInterface;
  std::string Firmware;  // full path: program folder + value, or empty
  int CardType = 0;
  int ForceFlash = 0;
  std::string IniPath;  // program folder + "modems.ini"

 private:
  std::string ReadValue(const char* key, size_t maxChars) const;
  const platform::ProfileSnapshot* loading_ = nullptr;  // modems.ini as read once by Load
  bool GetFlag(const char* key, int def) const { return GetInt(key, def) == 1; }
  std::string SafeProductKey(const char* key, uint32_t id) const;
  std::string ProgramFile(const char* key, const std::string& value, const std::string& fallback) const;
};
