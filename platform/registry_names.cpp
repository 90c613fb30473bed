/*
 * Prepares key names and paths for lookup in a hive, by folding case and by cutting paths at
 * backslashes.
 */
#include "platform/registry_names.h"

#include "platform/case_fold.h"

namespace platform::regnames {
std::string Fold(std::string_view name) { return FoldCase(name); }

bool SplitPath(std::string_view path, std::vector<std::string>* parts) {
  parts->clear();
  if (path.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t end = path.find('\\', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    // For "a\b\" the last round starts at the path's end, finds an empty part and fails.
    if (part.empty()) return false;
    parts->emplace_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace platform::regnames
