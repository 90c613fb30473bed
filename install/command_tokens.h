// The tokens of a command text: the runs of text between separators (blanks, tabs and
// line ends unless other separators are given). No quoting: a quote is text like any other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kCommandTokenSeparators = " \t\r\n";

std::vector<std::string> CommandTokens(std::string_view text,
                                       std::string_view separators = kCommandTokenSeparators);
