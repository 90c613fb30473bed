/*
 * Finds the OEM INF files whose product name matches the description's and appends each, with its
 * precompiled file, to the installed files. FullProductName must be filled beforehand, as it is
 * the text compared.
 */
#include <string>

#include "install/uninstall/load_ini_section.h"
#include "install/uninstall/text_fields.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

bool Append(ZIRADescription* d, const std::string& file) {
  if (d->NumInstalledFiles >= ZIRA_MAX_NUM_INSTALLED_FILES) return false;
  ZIRASetText(d->InstalledFiles[d->NumInstalledFiles++], file);
  return true;
}

}  // namespace

void ZIRAAddOemInfFiles(ZIRADescription* d) {
  const std::string_view product = d->FullProductName;
  if (product.empty()) return;
  for (const auto& inf : platform::FindMatchingFiles("%WIN_DIR%\\Inf\\OEM*.INF")) {
    auto name = platform::ProfileSnapshot(inf).Find("Strings", "FullProductName");
    if (!name || ZIRACutChars(*name, ZIRA_MAX_INF_PRODUCT_NAME_LEN) != product) continue;
    std::string infText = "%WIN_DIR%\\Inf\\" + inf.filename().string();
    if (ZIRACharCount(infText) > ZIRA_MAX_INSTALLED_FILE_NAME_LEN) continue;  // a cut name would be another file
    std::string pnfText = infText;
    std::size_t dot = pnfText.rfind('.');
    // Only the letter after the last dot changes: "oem12.inf" becomes "oem12.Pnf".
    pnfText[dot + 1] = 'P';  // the pattern guarantees ".INF"
    // With one slot left, the INF is still added and the scan ends without its PNF.
    if (!Append(d, infText) || !Append(d, pnfText)) return;
  }
}
