// The user's preferences of the manager, kept in the profile section "Settings" of the
// application's per-user profile (platform/app_profile.h). The fields hold the defaults
// from construction; Load reads them, Save writes the ones the preference pages edit.
#pragma once

#include <cstdint>
#include <string>

// The main window's rectangle (right and bottom are exclusive edges).
struct OptionsRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class COptions {
 public:
  COptions();
  virtual ~COptions();

  // Reads every field (absent values keep their defaults); GprsReConnect is always 0.
  void Load();
  // Writes the fields that the preference pages edit (not GprsAlwaysRetry,
  // GprsForceCoverage nor the window rectangle).
  void Save();
  // Writes the window rectangle as "left,top,width,height".
  void SaveWindowRect();

  // The last reference number of concatenated SMS (default 0); stored as its low 8 bits.
  int32_t GetConcatSmsRefNum();
  void SetConcatSmsRefNum(int32_t number);

  // The fields, named as their profile values.
  int32_t CellBroadcastEnable = 0;
  std::string CellBroadcastMsgClasses;
  int32_t SMSSound = 1;
  int32_t SMSValidPeriod = 4;
  int32_t Confirm = 1;
  int32_t ConfirmDisconnect = 0;
  int32_t Splash = 1;
  int32_t SplashOnShutdown = 1;
  int32_t SuppressFwPrompt = 0;
  int32_t AutoLaunch = 1;
  int32_t AutoLaunchMinimized = 0;
  int32_t AllowBackground = 1;
  int32_t HideMinimized = 1;
  int32_t ShowDarararar = 1;
  int32_t HideTrayInBackground = 0;
  int32_t ResetCardOnStartup = 0;
  int32_t RadioAutoOn = 1;
  int32_t RadioAskMe = 0;
  int32_t RadioAutoOff = 1;
  int32_t RadioReset = 0;
  int32_t ShowFragCount = 0;
  int32_t ShowSendErrors = 0;
  int32_t GprsAutoStart = 1;
  int32_t DisconnectOnShutdown = 1;
  std::string GprsAutoStartEntry;
  int32_t GprsReConnect = 0;
  int32_t GprsAlwaysRetry = 0;
  int32_t GprsForceCoverage = 0;
  OptionsRect WindowRect;
};

// The profile section of the preferences.
inline constexpr char kOptionsSection[] = "Settings";
