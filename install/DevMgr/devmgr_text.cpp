/*
 * Reduces the prefix and substring tests to plain comparisons of folded copies, so lengths are
 * taken from the folded text.
 */
#include "install/DevMgr/devmgr_text.h"

#include <string>

#include "platform/case_fold.h"

bool DevMgrStartsWithI(std::string_view text, std::string_view prefix) {
  const std::string t = platform::FoldCase(text);
  const std::string p = platform::FoldCase(prefix);
  // A text shorter than the prefix compares unequal here, so no length test is needed.
  return t.compare(0, p.size(), p) == 0;
}

bool DevMgrEquals(std::string_view a, std::string_view b) { return a == b; }

bool DevMgrEqualsI(std::string_view a, std::string_view b) { return platform::EqualsNoCase(a, b); }

bool DevMgrContainsI(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return false;
  return platform::FoldCase(text).find(platform::FoldCase(pattern)) != std::string::npos;
}
