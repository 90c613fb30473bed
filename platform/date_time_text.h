// Dates and times for display in the user's locale: strftime with the time category of
// the user's environment (LC_ALL, LC_TIME, LANG), as setlocale(LC_TIME, "") would select
// it, but without changing the process's locale. A locale that is not installed gives the
// C locale's forms.
#pragma once

#include <ctime>
#include <string>

namespace platform {

// `format` (strftime directives) applied to `tm` in the user's time locale. Empty when the
// result would exceed 255 bytes.
std::string FormatUserLocaleTime(const char* format, const std::tm& tm);

}  // namespace platform
