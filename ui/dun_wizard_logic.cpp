/*
 * Plain functions that keep no state between calls: what they return, or write into the caller's
 * record, depends on their arguments alone. StepWizardPage is the heart of the navigation; it
 * takes the page order from WizardSequence and asks IsWizardPageSkipped which pages to pass over.
 * The other functions fill the working record from an operator's defaults, judge typed text, or
 * build the names a combo shows.
 */
#include "ui/dun_wizard_logic.h"

#include <algorithm>
#include <cstring>

#include "dun/connection_name.h"
#include "platform/case_fold.h"

namespace ui {

std::vector<WizardPageId> WizardSequence(WizardPageId current, int choice, bool gprs) {
  using P = WizardPageId;
  if (choice == kWizardDelete) return {P::kIntro, P::kFinal};
  // On the Intro page the type may not be chosen yet, so gprs is ignored there. Both orders have
  // the Type page second, so Next reaches it either way.
  if (current == P::kIntro || gprs) return {P::kIntro, P::kType, P::kApn, P::kUser, P::kFinal};
  return {P::kIntro, P::kType, P::kPhone, P::kUser, P::kFinal};
}

bool IsWizardPageSkipped(WizardPageId page, const DunConnectionProfile& record) {
  if (page == WizardPageId::kApn) return (record.disableWizardPages & DUN_SKIP_APN_PAGE) != 0;
  if (page == WizardPageId::kUser) return (record.disableWizardPages & DUN_SKIP_USER_PAGE) != 0;
  return false;
}

// With GPRS and DUN_SKIP_APN_PAGE set, Next from Type goes from index 1 over 2 to 3, the User
// page, and Back from User returns to 1. On false, *target is left unwritten.
bool StepWizardPage(WizardPageId current, int direction, int choice, bool gprs, const DunConnectionProfile& record,
                    WizardPageId* target) {
  const std::vector<WizardPageId> sequence = WizardSequence(current, choice, gprs);
  auto it = std::find(sequence.begin(), sequence.end(), current);
  if (it == sequence.end()) return false;
  // Signed, so that stepping back from 0 gives -1 and ends the loop. The direction must not be
  // zero, or a skipped page would be tested forever.
  long index = it - sequence.begin();
  for (index += direction; index >= 0 && index < static_cast<long>(sequence.size()); index += direction) {
    if (!IsWizardPageSkipped(sequence[index], record)) {
      *target = sequence[index];
      return true;
    }
  }
  return false;
}

bool IsNewConnectionNameAcceptable(const std::string& name, const std::vector<std::string>& storedNames) {
  if (name.empty() || name[0] == ' ' || name[0] == '.') return false;
  if (name.find_first_of("<>!*?/\\|:") != std::string::npos) return false;
  if (!DunIsValidConnectionName(name.c_str())) return false;
  return std::none_of(storedNames.begin(), storedNames.end(),
                      [&](const std::string& stored) { return platform::EqualsNoCase(stored, name); });
}

void InitGprsProfile(DunConnectionProfile* record, const DunConnectionProfile& defaultGprs,
                     const std::string& operatorName) {
  *record = defaultGprs;
  record->type = DUN_PROFILE_GPRS;
  DunSetProfileText(record->networkName, sizeof record->networkName, operatorName.c_str());
}

void LoadCsdProfile(DunConnectionProfile* record, const DunConnectionProfile* csdRecords, int count, int lineType,
                    const std::string& operatorName) {
  if (!csdRecords || count <= 0) return;
  // For line types 2, 5, 5 a request for 5 takes index 1, a request for 7 falls back to index 2,
  // and -1 takes index 0 without a search.
  int chosen = lineType < 0 ? 0 : count - 1;
  if (lineType >= 0) {
    for (int i = 0; i < count; ++i) {
      if (csdRecords[i].csd.lineType == static_cast<uint32_t>(lineType)) {
        chosen = i;
        break;
      }
    }
  }
  *record = csdRecords[chosen];
  record->type = DUN_PROFILE_CSD;
  DunSetProfileText(record->networkName, sizeof record->networkName, operatorName.c_str());
  // A speed set of 12 (4 + 8) gives 4; a set with no bit up to 128 keeps the 1.
  uint32_t rate = 1;
  for (uint32_t bit = 1; bit <= 128; bit <<= 1) {
    if (record->csd.bitRate & bit) {
      rate = bit;
      break;
    }
  }
  record->csd.bitRate = rate;
  DunSetProfileText(record->csd.domain, sizeof record->csd.domain, "");
}

std::string CountryRowText(const DunCountryRow& row) {
  return std::string(row.name, strnlen(row.name, sizeof row.name)) + " (" + std::to_string(row.countryCode) + ")";
}

bool PhonePageComplete(const std::string& number, bool useCountryAndArea, const std::string& areaCode,
                       bool countryChosen) {
  if (number.empty()) return false;
  return !useCountryAndArea || (!areaCode.empty() && countryChosen);
}

std::vector<std::string> OperatorComboNames(const std::vector<std::string>& defaultNames,
                                            const std::string& networkName, int* selected) {
  std::vector<std::string> names;
  // The order of the defaults matters: "North Net" followed by "North" keeps just the first, while
  // "North" followed by "North Net" keeps both.
  for (const std::string& name : defaultNames) {
    const bool covered = std::any_of(names.begin(), names.end(),
                                     [&](const std::string& item) { return item.rfind(name, 0) == 0; });
    if (!covered) names.push_back(name);
  }
  int index = names.empty() ? -1 : 0;
  if (!networkName.empty()) {
    auto it = std::find(names.begin(), names.end(), networkName);
    if (it == names.end()) {
      names.insert(names.begin(), networkName);
      index = 0;
    } else {
      index = static_cast<int>(it - names.begin());
    }
  }
  if (selected) *selected = index;
  return names;
}

}  // namespace ui
