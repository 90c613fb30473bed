// The comparison of the card's firmware revision with the shipped image's name.
#include <cctype>
#include <string>
#include <string_view>

#include "common/debug_trace.h"
#include "dal/dal_fw.h"
#include "platform/trace.h"

namespace {

// The last blank-separated word of the revision text (the whole text when it has no blank).
std::string_view LastWord(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t blank = text.rfind(' ');
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

// The image's base name: its file name (after the last "\" or "/", so that no folder name
// takes part) up to the first ".".
std::string_view BaseName(std::string_view path) {
  size_t sep = path.find_last_of("\\/");
  if (sep != std::string_view::npos) path = path.substr(sep + 1);
  size_t dot = path.find('.');
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

int FwFlashRequired(const char* serialNumber, const char* swRevision, const char* model, const char* imagePath,
                    int32_t flashType) {
  auto s = [](const char* t) { return t ? t : ""; };
  DebugTrace("FwFlashRequired: cgsn=%s, cgmr=%s, cgmm=%s, imageFile=%s, flashType=%d",
             platform::TraceEscape(s(serialNumber)).c_str(), platform::TraceEscape(s(swRevision)).c_str(),
             platform::TraceEscape(s(model)).c_str(), platform::TraceEscape(s(imagePath)).c_str(), flashType);
  if (!imagePath || !*imagePath) return 0;
  std::string revision(LastWord(s(swRevision)));
  std::string image(BaseName(imagePath));
  DebugTrace("Comparing %s with %s", platform::TraceEscape(revision).c_str(), platform::TraceEscape(image).c_str());
  return EqualNoCase(revision, image) ? 0 : 1;
}
