/*
 * Alternates between the next non-separator and the separator after it, so a run of separators
 * yields no empty token and blank text yields none.
 */
#include "install/command_tokens.h"

std::vector<std::string> CommandTokens(std::string_view text, std::string_view separators) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while ((i = text.find_first_not_of(separators, i)) != std::string_view::npos) {
    size_t end = text.find_first_of(separators, i);
    if (end == std::string_view::npos) end = text.size();
    tokens.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}
