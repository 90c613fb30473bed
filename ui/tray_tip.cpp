/*
 * Turns the card's state into a tray picture and a tip text. UpdateTrayTip gathers the context
 * (configuration, connection type, Windows version), loads the texts afresh, lets ComputeTrayTip
 * decide and hands the result to the tray. ComputeTrayTip touches neither the tray nor the
 * configuration, so the same input gives the same tip.
 */
#include "ui/tray_tip.h"

#include <string.h>

#include <algorithm>

#include "common/modem_config.h"
#include "common/res_util.h"
#include "dun/connection_profile.h"
#include "dun/connections.h"
#include "dun/dun_result.h"
#include "platform/os_version.h"
#include "ui/tray_icon.h"

namespace ui {

namespace {

constexpr int kCoverageGprs = 0;
constexpr int kCoverageNoService = 2;
constexpr int kCoverageSearching = 3;
constexpr int kCoverageNone = 6;
constexpr int kRegisteredHome = 1;
constexpr int kRegisteredRoaming = 5;
constexpr int kConnected = 1;
constexpr int kMaxBars = 5;

// A missing list entry reads as an empty text; the static string keeps the returned reference
// valid.
const std::string& Entry(const std::vector<std::string>& list, size_t index) {
  static const std::string empty;
  return index < list.size() ? list[index] : empty;
}

bool IsStoredCsdConnection(const std::string& name) {
  if (name.empty()) return false;
  DunConnectionProfile profile{};
  const bool csd = DunGetConnection(name.c_str(), &profile) == DUN_OK && profile.type == DUN_PROFILE_CSD;
  // Wiped whether or not the lookup succeeded; a plain memset could be optimised away because the
  // profile is not read again.
  explicit_bzero(profile.password, sizeof profile.password);
  return csd;
}

}  // namespace

TrayTipTexts LoadTrayTipTexts(bool supportHscsd) {
  TrayTipTexts t;
  LoadStringList(32882, &t.coverage);
  LoadStringList(32881, &t.registration);
  LoadStringList(32883, &t.connection);
  t.csd = LoadResString(32987);
  RemoveHscsdWording(&t.csd, supportHscsd);
  t.radioOff = LoadResString(32887);
  return t;
}

TrayTip ComputeTrayTip(const TrayStatus& s, const TrayTipContext& context, const TrayTipTexts& texts) {
  // A coverage outside the list counts as no status data, so no index leaves its table.
  const int coverage = s.coverage < 0 || s.coverage > kCoverageNone ? kCoverageNone : s.coverage;
  if (coverage == kCoverageNone) return {IDI_TRAY_NO_SERVICE, std::string()};

  const bool connected = s.connectionState == kConnected;
  int shownCoverage = coverage;
  // Only the wording changes: coverage keeps its value, so the no-service picture is still chosen
  // below.
  if (context.neverDisplayNoService && shownCoverage == kCoverageNoService) shownCoverage = kCoverageSearching;
  std::string tip = Entry(texts.coverage, static_cast<size_t>(shownCoverage));
  // The CSD text replaces the coverage text, but not while there is no service or a search is
  // running.
  if (connected && context.csdConnection && coverage != kCoverageNoService && coverage != kCoverageSearching)
    tip = texts.csd;
  if (coverage == 0 || coverage == 1 || coverage == 4) {
    if (s.registration == kRegisteredHome) tip += ": " + Entry(texts.registration, 0);
    if (s.registration == kRegisteredRoaming) tip += ": " + Entry(texts.registration, 1);
  }
  tip += context.lineBreak ? "\r\n" : " - ";
  tip += connected ? Entry(texts.connection, 1) + s.connectionName : Entry(texts.connection, 0);

  // Radio off overrides the tip built so far, but not the missing status data handled at the top.
  if (!s.radioOn) return {IDI_TRAY_RADIO_OFF, texts.radioOff};
  if (coverage == kCoverageNoService) return {IDI_TRAY_NO_SERVICE, tip};
  // The bars are an offset from the first picture of a row: searching with 4 bars gives 193 + 4 =
  // 197.
  const uint32_t column = static_cast<uint32_t>(std::clamp(s.signalBars, 0, kMaxBars));
  uint32_t first = IDI_TRAY_OTHER_0;
  if (coverage == kCoverageGprs) first = IDI_TRAY_GPRS_0;
  if (coverage == kCoverageSearching) first = IDI_TRAY_SEARCHING_0;
  return {first + column, tip};
}

void UpdateTrayTip(CTrayIcon& tray, const CModemConfig& config, const TrayStatus& status) {
  TrayTipContext context;
  context.neverDisplayNoService = config.NeverDisplayNoService;
  // The stored profile is looked up only while connected.
  context.csdConnection = status.connectionState == kConnected && IsStoredCsdConnection(status.connectionName);
  const std::optional<platform::OsVersion> version = platform::GetOsVersion();
  // An unknown version gives the one-line form with " - ".
  context.lineBreak = version && version->major > 4;
  const TrayTip tip = ComputeTrayTip(status, context, LoadTrayTipTexts(config.SupportHSCSD));
  tray.SetIconTip(tip.icon, tip.tip);
}

}  // namespace ui
