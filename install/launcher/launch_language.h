// The language the installers are told to use: the user's interface language when the
// installers offer it, else the first offered language of the same primary language,
// else English.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// The languages offered to the installers, in the order they are searched.
inline constexpr uint16_t LaunchLanguageTable[] = {
    0x009,  // English
    0x804,  // Chinese, Simplified
    0x404,  // Chinese, Traditional
    0x006,  // Danish
    0x013,  // Dutch
    0x00B,  // Finnish
    0x40C,  // French, France
    0x007,  // German
    0x010,  // Italian
    0x014,  // Norwegian
    0x816,  // Portuguese, Portugal
    0x416,  // Portuguese, Brazil
    0x00A,  // Spanish
    0x01D,  // Swedish
    0x01F,  // Turkish
    0x008,  // Greek
    0x015,  // Polish
    0x019,  // Russian
    0x00E,  // Hungarian
    0x01E,  // Thai
};
static_assert(std::size(LaunchLanguageTable) == 20);

inline constexpr uint16_t kLaunchLanguageEnglish = 0x009;

// The language to pass for a user whose interface language is `userLanguage`.
uint16_t LaunchLanguageFor(uint16_t userLanguage);

// The language to pass for the current user (platform/locale's user language).
uint16_t GetLaunchLanguage();
