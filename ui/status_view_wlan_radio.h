// What the status view's WLAN panel asks of the WLAN radio control, in a unit of its own
// (the panel needs none of the radio control's header). Every call takes a null radio as
// an adapter that cannot be used.
#pragma once

#include <vector>

#include "dun/wlan/access_point.h"
#include "ui/status_view_wlan_logic.h"

class CWirelessDoc;

namespace ui {

bool WlanRadioOpen(CWirelessDoc* radio);
bool WlanRadioIsOff(CWirelessDoc* radio);
bool WlanRadioIsAssociated(CWirelessDoc* radio);
// The readings of a joined adapter: level, WEP, SSID, link speed and the packet counters.
void WlanRadioReadJoined(CWirelessDoc* radio, WlanPanelInput* in);
// The user's radio switch: off (1) or on (0).
void WlanRadioSwitch(CWirelessDoc* radio, bool off);
void WlanRadioConfigure(CWirelessDoc* radio);
void WlanRadioScan(CWirelessDoc* radio);
// Rebuilds the radio control's access-point list (false: the old list stays).
bool WlanRadioUpdateList(CWirelessDoc* radio);
// The radio control's access-point list (empty for a null radio).
const std::vector<WlanAccessPoint>& WlanRadioAccessPoints(CWirelessDoc* radio);

}  // namespace ui
