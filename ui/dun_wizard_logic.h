// What the connection wizard decides without a window: the page sequences and their
// stepping, the check of a new connection's name, the working record made from the
// operator's default entries, and the rules of the phone page.
#pragma once

#include <string>
#include <vector>

#include "dun/connection_profile.h"
#include "dun/country_list.h"

namespace ui {

enum class WizardPageId { kIntro, kType, kApn, kPhone, kUser, kFinal };

// The Intro page's choice.
enum WizardChoice : int { kWizardCreate = 0, kWizardModify = 1, kWizardDelete = 2 };

// The sequence a step from `current` walks: the delete sequence {Intro, Final} for a
// delete; else the GPRS one {Intro, Type, APN, User, Final} while on the Intro page, and
// afterwards the GPRS or the CSD one {Intro, Type, Phone, User, Final} by the type chosen.
std::vector<WizardPageId> WizardSequence(WizardPageId current, int choice, bool gprs);

// The APN page is left out when the record's skip bits have DUN_SKIP_APN_PAGE, the user
// page when they have DUN_SKIP_USER_PAGE; no other page is ever left out.
bool IsWizardPageSkipped(WizardPageId page, const DunConnectionProfile& record);

// One step (+1 Next, -1 Back) from `current` over the pages not left out: true with the
// page reached in `*target`; false when the step leaves the sequence (the wizard stays).
bool StepWizardPage(WizardPageId current, int direction, int choice, bool gprs, const DunConnectionProfile& record,
                    WizardPageId* target);

// A new connection's name as both the Intro page and the store accept it: not empty, not
// starting with a blank or ".", none of <>!*?/\|: nor a control character, at most 255
// bytes, and not the name of a stored connection of either kind (letter case ignored).
bool IsNewConnectionNameAcceptable(const std::string& name, const std::vector<std::string>& storedNames);

// The working record becomes the operator's default GPRS record with type GPRS and the
// operator as its network name.
void InitGprsProfile(DunConnectionProfile* record, const DunConnectionProfile& defaultGprs,
                     const std::string& operatorName);

// The working record becomes a copy of the operator's first CSD record of `lineType` (the
// last record when none has it; the first with -1), with type CSD, the operator as its
// network name, the lowest speed of the record's speed set (bits 1 to 128; 1 when it has
// none) as its bit rate and no domain. No records leave the record as it is.
void LoadCsdProfile(DunConnectionProfile* record, const DunConnectionProfile* csdRecords, int count, int lineType,
                    const std::string& operatorName);

// A country of the phone page's list: "name (code)".
std::string CountryRowText(const DunCountryRow& row);

// The phone page lets Next go when there is a number and, with the country and area code
// in use, an area code and a chosen country.
bool PhonePageComplete(const std::string& number, bool useCountryAndArea, const std::string& areaCode,
                       bool countryChosen);

// The operator combo's names: those of the default list, each added unless a name already
// there starts with it; then the record's network name, when not empty, put first unless it
// is there already. `*selected` is the index of the record's network name, else 0 (-1 for
// an empty list).
std::vector<std::string> OperatorComboNames(const std::vector<std::string>& defaultNames,
                                            const std::string& networkName, int* selected);

}  // namespace ui
