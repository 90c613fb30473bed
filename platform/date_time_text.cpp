#include "platform/date_time_text.h"

#include <locale.h>

namespace platform {

std::string FormatUserLocaleTime(const char* format, const std::tm& tm) {
  // A locale object of its own: strftime_l reads it, the global locale stays as it is.
  locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) loc = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  char text[256];
  size_t n = 0;
  if (loc != static_cast<locale_t>(0)) {
    n = ::strftime_l(text, sizeof text, format, &tm, loc);
    ::freelocale(loc);
  } else {
    n = std::strftime(text, sizeof text, format, &tm);
  }
  return std::string(text, n);
}

}  // namespace platform
