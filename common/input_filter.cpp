/*
 * Strips unwanted characters from typed numbers in layers: a filter by allowed set, a lead filter
 * built on it, and list filters that run the lead filter on each separated piece, so that every
 * number can keep its own "+".
 */
#include "common/input_filter.h"

#include "common/res_util.h"

bool RemoveInvalidChars(std::string* text, std::string_view allowed) {
  const size_t before = text->size();
  std::erase_if(*text, [&](char c) { return allowed.find(c) == std::string_view::npos; });
  return text->size() != before;
}

bool RemoveInvalidCharsLead(std::string* text, char lead, std::string_view allowed) {
  bool removed = RemoveInvalidChars(text, allowed);
  // The first character stays whatever it is: "+1+2" becomes "+12" and "1+2" becomes "12".
  if (text->size() > 1 && text->find(lead, 1) != std::string::npos) {
    std::string rest = text->substr(1);
    std::erase(rest, lead);
    text->resize(1);
    text->append(rest);
    removed = true;
  }
  return removed;
}

bool FilterInputText(uint32_t allowedId, char lead, std::string* text) {
  return RemoveInvalidCharsLead(text, lead, LoadResString(allowedId));
}

void FilterListSegments(std::string* out, std::string_view separators, std::string_view allowed,
                        std::string_view text) {
  // Each segment ends with its separator, which must count as allowed or neighbouring numbers
  // would run together.
  std::string set(allowed);
  set.append(separators);
  out->clear();
  while (!text.empty()) {
    const size_t sep = text.find_first_of(separators);
    const size_t length = sep == std::string_view::npos ? text.size() : sep + 1;
    std::string segment(text.substr(0, length));
    RemoveInvalidCharsLead(&segment, '+', set);
    out->append(segment);
    text.remove_prefix(length);
  }
}

void FilterList(std::string* out, uint32_t separatorId, std::string_view allowed, std::string_view text) {
  FilterListSegments(out, LoadResString(separatorId), allowed, text);
}

bool FilterInputList(uint32_t allowedId, uint32_t separatorId, std::string* text) {
  // A separate result is needed because FilterListSegments clears its output before it reads the
  // text.
  std::string filtered;
  FilterList(&filtered, separatorId, LoadResString(allowedId), *text);
  if (filtered == *text) return false;
  *text = std::move(filtered);
  return true;
}
