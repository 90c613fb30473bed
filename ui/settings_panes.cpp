// The pane of each settings category. A new pane adds its line here.
#include "ui/settings_current.h"
#include "ui/settings_divert.h"
#include "ui/settings_frequency_band.h"
#include "ui/settings_host.h"
#include "ui/settings_numbers.h"
#include "ui/settings_phone_lock.h"
#include "ui/settings_prefer.h"
#include "ui/settings_restrict.h"
#include "ui/settings_sim_lock.h"
#include "ui/settings_sms.h"
#include "ui/settings_wireless.h"

namespace ui {

// Makes a new pane for the category and keeps no pointer to it, so the caller receives the object.
// A category with no case gives nullptr, which the caller must handle. The three divert categories
// share one class, as do the three restrict ones; these take the category as well, and
// SettingsRestrict for example uses it to choose voice, fax or data.
SettingsView* CreateSettingsPane(int category, CGuiDoc* doc) {
  switch (category) {
    case SETTINGS_MY_NUMBERS: return new SettingsNumbers(doc);
    case SETTINGS_SMS_CENTRE: return new SettingsSMS(doc);
    case SETTINGS_PHONE_LOCK: return new SettingsPhoneLock(doc);
    case SETTINGS_SIM_LOCK: return new SettingsSimLock(doc);
    case SETTINGS_CURRENT_NETWORK: return new SettingsCurrent(doc);
    case SETTINGS_PREFERRED_NETWORKS: return new SettingsPrefer(doc);
    case SETTINGS_FREQUENCY_BAND: return new SettingsFrequencyBand(doc);
    case SETTINGS_WLAN: return new SettingsWireless(doc);
    case SETTINGS_DIVERT_VOICE: case SETTINGS_DIVERT_FAX: case SETTINGS_DIVERT_DATA: return new SettingsDivert(doc, category);
    case SETTINGS_RESTRICT_VOICE: case SETTINGS_RESTRICT_FAX: case SETTINGS_RESTRICT_DATA: return new SettingsRestrict(doc, category);
    default: return nullptr;
  }
}

}  // namespace ui
