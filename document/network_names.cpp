/*
 * Turns the card's operator list into a sorted table that can be searched by code or by display
 * name. Build copies each row, optionally looks up a built-in name, decodes the text, sorts, and
 * then adds the code to names that occur more than once. The lookups scan the finished table, so
 * CodeFromName needs the display name exactly as GetName returned it, added code included.
 */
#include "document/network_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/str_util.h"
#include "dal/dal_codec.h"
#include "platform/resources.h"

namespace {

constexpr uint32_t kBuiltInNamesResource = 1303;

}  // namespace

// The flag alone is enough. Without it only the presence of the resource counts; its data is not
// used.
bool NetworkNamesUseBuiltIn(bool useUcs2OpList) {
  if (useUcs2OpList) return true;
  std::string_view data;
  return platform::FindResDataIn(platform::CurrentResourceModule(), platform::ResKind::kRcData, kBuiltInNamesResource,
                                 &data);
}

void CNetworkNames::Build(const DalOperatorListPayload* answer, bool useBuiltInNames) {
  rows_.clear();
  const int32_t count = answer ? answer->count : 0;
  for (int32_t i = 0; i < count; ++i) {
    const char* code = nullptr;
    const char* name = nullptr;
    if (!dalOperatorListRow(answer, i, &code, &name)) break;
    Row row{};
    BoundedStrCopy(row.code, code, sizeof row.code);
    BoundedStrCopy(row.name, name, sizeof row.name);
    // Runs before the decoding, so a built-in name passes through the same decoder as a card name.
    if (useBuiltInNames) dalGetOperatorName(row.code, row.name, sizeof row.name);
    char decoded[sizeof row.name];
    dalDecodeAlphaText(sizeof decoded, row.name, decoded);  // a malformed tail keeps what decoded
    std::memcpy(row.name, decoded, sizeof row.name);
    rows_.push_back(row);
  }
  // Sorting also puts equal names next to each other, which the loop below relies on: it compares
  // a row only with its two neighbours.
  std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return std::strcmp(a.name, b.name) < 0; });

  // Each member of a run of equal names gets its code: the row before is compared by the
  // name it had before its own suffix.
  std::string before;
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    const std::string own = row.name;
    // Say two rows are both named "Net", with codes 00101 and 00102. Row 0 matches the row after
    // it and becomes "Net (MCC,MNC=00101)". Row 1 no longer equals the changed text of row 0, but
    // it equals `before`, still "Net", and so gets its own code.
    const bool same = (i > 0 && own == before) || (i + 1 < rows_.size() && own == rows_[i + 1].name);
    before = own;
    if (!same) continue;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " (MCC,MNC=%s)", row.code);
    BoundedStrCat(row.name, suffix, sizeof row.name);
  }
}

std::string CNetworkNames::GetName(int i) const {
  if (i < 0 || i >= GetCount()) return {};
  return rows_[static_cast<size_t>(i)].name;
}

std::string CNetworkNames::NameFromCode(const std::string& code) const {
  for (const Row& row : rows_)
    if (code == row.code) return row.name;
  return {};
}

std::string CNetworkNames::CodeFromName(const std::string& name) const {
  for (const Row& row : rows_)
    if (name == row.name) return row.code;
  return "0";
}
