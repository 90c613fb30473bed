// Saved dial passwords are stored masked: eight random bytes, then the text mixed with a
// key stream drawn from those bytes and the user's own random key. The key lives in a file
// of its own beside the user hive (<application data>/qorww/ras/dial.key, mode 0600 in a
// folder of mode 0700), so the hive alone never shows a password in the clear.
#pragma once

#include <string>
#include <string_view>

namespace platform::rassecret {

// False when the user's key cannot be read or made.
bool Mask(std::string_view plain, std::string* stored);
// False when the key is missing or the stored bytes are not a masked text.
bool Unmask(std::string_view stored, std::string* plain);

}  // namespace platform::rassecret
