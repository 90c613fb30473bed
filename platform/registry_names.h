// Name rules of the registry: case folding for comparison and sub-key path splitting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::regnames {

// The form in which names are compared and sorted (FoldCase, platform/case_fold.h).
std::string Fold(std::string_view name);

// Splits a "\"-separated sub-key path into its components. An empty path gives none.
// False for a path that starts with "\" or has an empty component.
bool SplitPath(std::string_view path, std::vector<std::string>* parts);

}  // namespace platform::regnames
