/*
 * Moves the preferences between the fields of COptions and the profile section kOptionsSection.
 * One table pairs names, members and defaults for a run of plain integers, and Load and Save walk
 * the same rows; the values around that run are handled one by one. The window rectangle and the
 * SMS reference number have writers of their own, so Save leaves them alone. The rectangle is held
 * as edges in memory but stored as position and size.
 */
#include "common/options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/app_profile.h"

namespace {

// The integers from SMSSound to DisconnectOnShutdown, in their profile order.
struct IntField {
  const char* name;
  // A pointer to member, so one constant table serves whichever object applies it with this->*.
  int32_t COptions::*field;
  int32_t defaultValue;
};

// A row added here is both loaded and saved. The defaults repeat the member initialisers in
// options.h; keep the two equal, or a new object and one loaded from an empty profile would
// differ.
const IntField kMiddleInts[] = {
    {"SMSSound", &COptions::SMSSound, 1},
    {"SMSValidPeriod", &COptions::SMSValidPeriod, 4},
    {"Confirm", &COptions::Confirm, 1},
    {"ConfirmDisconnect", &COptions::ConfirmDisconnect, 0},
    {"Splash", &COptions::Splash, 1},
    {"SplashOnShutdown", &COptions::SplashOnShutdown, 1},
    {"SuppressFwPrompt", &COptions::SuppressFwPrompt, 0},
    {"AutoLaunch", &COptions::AutoLaunch, 1},
    {"AutoLaunchMinimized", &COptions::AutoLaunchMinimized, 0},
    {"AllowBackground", &COptions::AllowBackground, 1},
    {"HideMinimized", &COptions::HideMinimized, 1},
    {"ShowDarararar", &COptions::ShowDarararar, 1},
    {"HideTrayInBackground", &COptions::HideTrayInBackground, 0},
    {"ResetCardOnStartup", &COptions::ResetCardOnStartup, 0},
    {"RadioAutoOn", &COptions::RadioAutoOn, 1},
    {"RadioAskMe", &COptions::RadioAskMe, 0},
    {"RadioAutoOff", &COptions::RadioAutoOff, 1},
    {"RadioReset", &COptions::RadioReset, 0},
    {"ShowFragCount", &COptions::ShowFragCount, 0},
    {"ShowSendErrors", &COptions::ShowSendErrors, 0},
    {"GprsAutoStart", &COptions::GprsAutoStart, 1},
    {"DisconnectOnShutdown", &COptions::DisconnectOnShutdown, 1},
};

int32_t ReadInt(const char* name, int32_t defaultValue) {
  return static_cast<int32_t>(platform::GetProfileInt(kOptionsSection, name, defaultValue));
}

void WriteInt(const char* name, int32_t value) { platform::WriteProfileInt(kOptionsSection, name, value); }

// The C atoi rules (leading blanks, a sign, digits up to the first other character),
// with numbers beyond the int range held at its ends.
int32_t AtoiClamped(const std::string& text) {
  // On overflow strtoll returns the end of the long long range, so the tests below still pick the
  // right int limit.
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t Clamp(long long v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

}  // namespace

COptions::COptions() = default;
COptions::~COptions() = default;

void COptions::Load() {
  CellBroadcastEnable = ReadInt("CellBroadcastEnable", 0);
  CellBroadcastMsgClasses = platform::GetProfileString(kOptionsSection, "CellBroadcastMsgClasses", "");
  for (const IntField& f : kMiddleInts) this->*f.field = ReadInt(f.name, f.defaultValue);
  GprsAutoStartEntry = platform::GetProfileString(kOptionsSection, "GprsAutoStartEntry", "");
  GprsReConnect = 0;  // never read: its control is hidden
  GprsAlwaysRetry = ReadInt("GprsAlwaysRetry", 0);
  GprsForceCoverage = ReadInt("GprsForceCoverage", 0);

  std::string rect = platform::GetProfileString(kOptionsSection, "WindowRect", "");
  int32_t n[4] = {0, 0, 0, 0};
  // Each pass takes the text up to the next comma. When the text runs out the remaining numbers
  // become 0, so "10,20" gives 10, 20, 0, 0.
  for (int32_t& v : n) {
    size_t comma = rect.find(',');
    v = AtoiClamped(rect.substr(0, comma));
    rect = comma == std::string::npos ? std::string() : rect.substr(comma + 1);
  }
  WindowRect.left = n[0];
  WindowRect.top = n[1];
  // The profile holds width and height: "100,50,640,480" gives right 740 and bottom 530. The sum
  // is made in 64 bits so that extreme stored numbers are clamped instead of overflowing.
  WindowRect.right = Clamp(static_cast<long long>(n[0]) + n[2]);
  WindowRect.bottom = Clamp(static_cast<long long>(n[1]) + n[3]);
}

void COptions::Save() {
  WriteInt("CellBroadcastEnable", CellBroadcastEnable);
  platform::WriteProfileString(kOptionsSection, "CellBroadcastMsgClasses", CellBroadcastMsgClasses.c_str());
  for (const IntField& f : kMiddleInts) WriteInt(f.name, this->*f.field);
  platform::WriteProfileString(kOptionsSection, "GprsAutoStartEntry", GprsAutoStartEntry.c_str());
  // Load sets this field to 0, so a Load followed by Save stores 0 unless the field was changed in
  // between.
  WriteInt("GprsReConnect", GprsReConnect);
}

void COptions::SaveWindowRect() {
  // Four numbers of at most 11 characters, three commas and the terminator need 48 bytes.
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", WindowRect.left, WindowRect.top,
                Clamp(static_cast<long long>(WindowRect.right) - WindowRect.left),
                Clamp(static_cast<long long>(WindowRect.bottom) - WindowRect.top));
  platform::WriteProfileString(kOptionsSection, "WindowRect", text);
}

int32_t COptions::GetConcatSmsRefNum() { return ReadInt("ConcatSmsRefNum", 0); }

// The number wraps at 256: 255 is stored as it is, 256 becomes 0.
void COptions::SetConcatSmsRefNum(int32_t number) { WriteInt("ConcatSmsRefNum", number & 0xFF); }
