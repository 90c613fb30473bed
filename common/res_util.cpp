/*
 * Reads string and version resources for the rest of the program. RemoveHscsdWording fetches both
 * its patterns and its replacement from the string table, so it matches the wording of the
 * resource module in use. The version lookup tries the current module before the program's own.
 */
#include "common/res_util.h"

#include <cstring>
#include <string_view>

#include "platform/resources.h"

namespace {

constexpr uint32_t kIdCsd = 2500;
constexpr uint32_t kIdCsdHscsd = 2501;
constexpr uint32_t kIdHscsd = 2503;
constexpr uint32_t kIdCsdSpacedHscsd = 32987;

// Replaces every occurrence, left to right, without rescanning replaced text. An empty
// pattern (a missing string) replaces nothing.
void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  size_t pos = 0;
  // Searching goes on in the unchanged source text, behind the last match, while the result grows
  // separately.
  for (size_t hit; (hit = text->find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(*text, pos, hit - pos);
    out.append(to);
  }
  // A match moves pos past at least one character, so 0 means that nothing was found and the text
  // can stay.
  if (pos == 0) return;
  out.append(*text, pos, std::string::npos);
  *text = std::move(out);
}

}  // namespace

void LoadStringList(uint32_t id, std::vector<std::string>* list) {
  list->clear();
  std::string text;
  platform::FindResString(id, &text);
  *list = platform::SplitResStringList(text);
}

std::string LoadResString(uint32_t id) {
  std::string text;
  platform::FindResString(id, &text);
  return text;
}

void RemoveHscsdWording(std::string* text, bool supportHscsd) {
  if (supportHscsd) return;
  const std::string csd = LoadResString(kIdCsd);
  // The combined wordings must go first. Replacing "HSCSD" first would turn "CSD/HSCSD" into
  // "CSD/CSD", which the longer patterns no longer match.
  for (uint32_t id : {kIdCsdSpacedHscsd, kIdCsdHscsd, kIdHscsd}) ReplaceAll(text, LoadResString(id), csd);
}

const FileVersionFixed* GetFileVersionFixed() {
  static FileVersionFixed copy;
  platform::ResVersionWords words{};
  if (!platform::ResVersionRecordIn(platform::CurrentResourceModule(), &words)) {
    platform::ResVersionRecordIn(platform::ProgramResourceModule(), &words);
  }
  static_assert(sizeof(words) == sizeof(copy));
  // The words start as zeros and are copied by position, so the field order of FileVersionFixed
  // must stay that of the record.
  std::memcpy(&copy, words.data(), sizeof(copy));
  return &copy;
}
