// The text tests of the driver installation manager. Texts are UTF-8; "ignoring case"
// is the rule of platform/case_fold.h.
#pragma once

#include <string_view>

// True when `text` begins with `prefix`, ignoring case; an empty prefix always matches.
bool DevMgrStartsWithI(std::string_view text, std::string_view prefix);
// Exact equality.
bool DevMgrEquals(std::string_view a, std::string_view b);
// Equality ignoring case.
bool DevMgrEqualsI(std::string_view a, std::string_view b);
// True when `pattern` occurs anywhere in `text`, ignoring case. An empty text never
// contains anything, and an empty pattern is found nowhere (so it never selects every
// device).
bool DevMgrContainsI(std::string_view text, std::string_view pattern);
