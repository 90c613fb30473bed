#include "ui/main_frame_tray.h"

#include "common/debug_trace.h"

namespace ui {

namespace {

TrayRecord g_tray;

}  // namespace

void TrayCreate() { g_tray.present = true; }

void TraySetIcon(uint32_t iconId, const std::string& tip) {
  g_tray.iconId = iconId;
  g_tray.tip = tip;
}

void TraySetMenuMode(int mode) { g_tray.menuMode = mode; }

void TrayRemove() { g_tray = TrayRecord(); }

void TrayUpdateTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                   const std::string& connectionName) {
  DebugTrace("Tray: radio %d, bars %d, coverage %d, registration %d, connection %d %s", radioOn ? 1 : 0,
             signalBars, coverage, registration, connectionState, connectionName.c_str());
}

const TrayRecord& TrayState() { return g_tray; }

}  // namespace ui
