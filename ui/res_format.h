// Texts of the string resources with their "%1" ... "%9" placeholders filled, as the
// manager's message boxes use them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class CModemConfig;

namespace ui {

// Replaces each "%n" (n from 1 to 9) by argument n (empty when there is none); "%%" is one
// "%"; any other "%" stays. Arguments are not scanned again.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args);

// String `id` with %1 = the configuration's Name and %2 = its OEM.
std::string LoadConfigString(const CModemConfig& config, uint32_t id);

}  // namespace ui
