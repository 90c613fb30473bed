/*
 * Maps a Windows language id to an offered one in two passes over the table, so an exact match
 * beats an earlier near one.
 */
#include "install/launcher/launch_language.h"

#include "platform/locale.h"

namespace {

constexpr uint16_t PrimaryLanguage(uint16_t id) { return id & 0x3FF; }

}  // namespace

uint16_t LaunchLanguageFor(uint16_t userLanguage) {
  for (uint16_t id : LaunchLanguageTable) {
    if (id == userLanguage) return id;
  }
  // 0x407 masks to 0x007, which finds the entry 0x007.
  for (uint16_t id : LaunchLanguageTable) {
    if (PrimaryLanguage(id) == PrimaryLanguage(userLanguage)) return id;
  }
  return kLaunchLanguageEnglish;
}

uint16_t GetLaunchLanguage() { return LaunchLanguageFor(platform::UserLanguageId()); }
