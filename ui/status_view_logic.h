// What the status view shows, worked out without a window: the signal and coverage
// pictures, the network and provider lines, the connect button's state, the statistics
// lines with the form's format texts checked before use, and the tool areas' tips.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// ---- pictures
// The signal picture (0-5): 0 without service (coverage 2) or status data (6), else the
// bars, a value out of 0-6 counting as 0.
int SignalPictureIndex(int coverage, int bars);
// The coverage overlay (0-4) for the coverage state and the registration level.
int CoverageOverlayIndex(int coverage, int registrationLevel);

// ---- the network and provider lines
struct RegistrationInput {
  int coverage = 6;             // CGuiDoc::GetCoverageState
  int32_t radioState = 4;       // 1 on
  std::string displayName;      // the operator-name cache's display name
  std::string providerName;     // the SIM's service-provider name
  bool providerShowsNetwork = false;  // the provider record asks for the network's name
  std::string imsi;
  std::string mccMnc;
  bool neverDisplayNoService = false;
  std::vector<std::string> texts;  // string list 32880
};
struct RegistrationLines {
  int level = 0;  // 0 radio off or no status, 1 no service or denied, 2 searching, 3 in service
  std::string network;
  std::string provider;
  bool logo = false;  // the operator logo follows the network line (else it is hidden)
};
RegistrationLines ComputeRegistration(const RegistrationInput& in);

// ---- the connect button
struct ConnectButtonInput {
  bool dunUp = false;
  int32_t reconnectIntent = 0;  // 4 and 5: a reconnect waits or counts down
  int32_t state = 0;            // the view's copy of the connection state
  bool connectionSelected = false;
  char selectedType = 0;        // 'g' GPRS, 'h' CSD/HSCSD
  int registrationLevel = 0;
  int coverage = 6;
  bool attachGprsOnConnect = false;
};
struct ConnectButtonState {
  int textIndex = 0;  // into string list 32875: 0 Connect, 1 Cancel, 2 Disconnect
  bool buttonEnabled = false;
  bool comboEnabled = false;
};
ConnectButtonState ComputeConnectButton(const ConnectButtonInput& in);
// The button disconnects (or cancels a reconnect) rather than connects.
bool ConnectButtonDisconnects(int32_t reconnectIntent, int32_t state);

// ---- statistics
// The form's texts double as formats. Each is used only when it holds exactly the
// conversions it should (one string for the byte and packet counts, three integers for the
// duration, one floating-point number for a link rate), with "%%" allowed anywhere;
// otherwise the built-in text is used.
enum class StatsFormat { kBytes, kDuration, kRate };
bool IsFormatSafe(const std::string& format, StatsFormat kind);
std::string CheckedFormat(const std::string& fromForm, StatsFormat kind, const char* builtIn);
// The built-in texts.
inline constexpr const char* kSentFormat = "Sent: %s Bytes";
inline constexpr const char* kReceivedFormat = "Received: %s Bytes";
inline constexpr const char* kDurationFormat = "Duration: %02d:%02d:%02d";

struct StatsFormats {
  std::string sent = kSentFormat;
  std::string received = kReceivedFormat;
  std::string duration = kDurationFormat;
};
// Duration, sent and received lines; all empty during a connection's first second. The
// formats must have passed CheckedFormat.
std::array<std::string, 3> StatisticsLines(uint32_t durationMs, uint32_t bytesSent, uint32_t bytesReceived,
                                           const StatsFormats& formats);
// A count grouped by the user's locale (the whole unsigned range).
std::string FormatCount(uint32_t value);
// One line from a format that passed CheckedFormat: a count grouped by FormatCount into a
// kBytes format, a rate into a kRate format.
std::string CountLine(const std::string& format, uint32_t count);
std::string RateLine(const std::string& format, double rate);

// ---- tool areas
struct ToolRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};
struct ToolArea {
  ToolRect rect;
  std::string tip;
};
inline constexpr size_t kToolAreaCount = 9;
using ToolAreas = std::array<ToolArea, kToolAreaCount>;
// The first area holding the point decides: its index, with its tip in `tip`; -1 when no
// area holds it or the area's tip is empty.
int HitToolArea(const ToolAreas& areas, int x, int y, std::string* tip);

// ---- the frame's first place
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// Centred across the work area, two fifths of the spare height above (divisions truncate
// toward zero, so a frame larger than the work area starts above or left of it).
void FirstFramePosition(const ScreenRect& workArea, int frameWidth, int frameHeight, int* x, int* y);

}  // namespace ui
