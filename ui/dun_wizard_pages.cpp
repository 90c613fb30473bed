/*
 * The wizard pages move data between their controls and the one working record held by DUNWizard,
 * which is how a page's input reaches the next. OnCreated binds the events, OnSetActive shows the
 * record, and OnKillActive checks the input and writes it back, or returns false to hold the page.
 * The Intro and Type pages come first because they decide what the record contains; the later
 * pages edit it. Those two also remember what they last acted on and refill the record only when
 * that has changed, so edits survive going Back and Next again.
 */
#include "ui/dun_wizard_pages.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>

#include "common/input_filter.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "dun/connections.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/text_checks.h"
#include "ui/connection_combo.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdCsdRadio = 2504;
constexpr uint32_t kIdReadFailed = 33172;
constexpr uint32_t kIdBadApn = 33173;
constexpr uint32_t kIdBadNumber = 33174;
// Room for the names of one kind of connection; the store's list functions are told this capacity
// through their count argument.
constexpr int kStoredNameSlots = 100;
constexpr const char* kDigits = "0123456789";

// The stored connections' names, straight from the store.
class StoreNames : public ConnectionNameSource {
 public:
  int GetGprsConnectionNames(std::vector<std::string>* names) override { return List(DunListGprsConnections, names); }
  int GetCsdConnectionNames(std::vector<std::string>* names) override { return List(DunListHscsdConnections, names); }

 private:
  // The count goes in as the capacity and is read back as the number of names. The old names are
  // dropped even when the listing fails, so a caller that ignores the result sees an empty list,
  // not a stale one. A slot may be full without a terminating zero, hence the bounded length.
  static int List(int (*list)(DunNameSlot*, int*), std::vector<std::string>* names) {
    auto slots = std::make_unique<DunNameSlot[]>(kStoredNameSlots);
    int count = kStoredNameSlots;
    const int rc = list(slots.get(), &count);
    names->clear();
    for (int i = 0; rc == DUN_OK && i < count; ++i) names->emplace_back(slots[i], strnlen(slots[i], kDunNameSize));
    return rc;
  }
};

std::string Text(const wxTextCtrl* edit) { return edit ? FromWx(edit->GetValue()) : std::string(); }

// ChangeValue, unlike SetValue, sends no text event, so showing a record does not run the page's
// text handlers; a page that needs its buttons worked out again has to do so itself afterwards.
void SetText(wxTextCtrl* edit, const char* field, size_t width, int maxLength) {
  if (!edit) return;
  edit->SetMaxLength(maxLength);
  edit->ChangeValue(ToWx(std::string(field, DunFieldTextLength(field, width))));
}

// Takes the width from the array type, so the field must be passed as the array itself, not as a
// pointer.
template <size_t N>
void SetText(wxTextCtrl* edit, const char (&field)[N], int maxLength) {
  SetText(edit, field, N, maxLength);
}

template <size_t N>
void Store(char (&field)[N], const std::string& text) {
  DunSetProfileText(field, N, text.c_str());
}

bool Checked(const wxCheckBox* check) { return check && check->GetValue(); }

}  // namespace

// Removes characters that are not allowed and keeps the caret beside the same text. The part
// before the caret is filtered by the same rule, and its new length is the new caret position:
// with digits allowed, "12a3" and the caret at 3 become "123" and 2. A lead of 0 means that no
// special leading character is accepted.
void FilterNumberEdit(wxTextCtrl* edit, std::string_view allowed, char lead) {
  if (!edit) return;
  const wxString value = edit->GetValue();
  const long caret = edit->GetInsertionPoint();
  std::string text = FromWx(value);
  std::string before = FromWx(value.Left(static_cast<size_t>(caret)));
  const bool changed = lead ? RemoveInvalidCharsLead(&text, lead, allowed) : RemoveInvalidChars(&text, allowed);
  // Unchanged text is not written back, which leaves the caret and selection of ordinary typing
  // alone.
  if (!changed) return;
  if (lead) {
    RemoveInvalidCharsLead(&before, lead, allowed);
  } else {
    RemoveInvalidChars(&before, allowed);
  }
  // No text event may come from this line, because the function is called from text handlers and
  // would be entered again.
  edit->ChangeValue(ToWx(text));
  edit->SetInsertionPoint(static_cast<long>(before.size()));
}

// ---- WizardIntro

WizardIntro::WizardIntro(DUNWizard& wizard) : WizardBase(wizard, WizardPageId::kIntro, 134) {}

void WizardIntro::OnCreated() {
  for (int id : {IDC_CREATE, IDC_MODIFY, IDC_DELETE}) {
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateButtons(); }, id);
  }
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_NAME);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_CONNECTIONS);
  if (auto* name = Ctrl<wxTextCtrl>(IDC_NAME)) name->SetMaxLength(255);
}

// Create is the fallback, so a page whose radio buttons are missing or unset also counts as a
// create.
int WizardIntro::Choice() const {
  auto* modify = Ctrl<wxRadioButton>(IDC_MODIFY);
  auto* remove = Ctrl<wxRadioButton>(IDC_DELETE);
  if (modify && modify->GetValue()) return kWizardModify;
  if (remove && remove->GetValue()) return kWizardDelete;
  return kWizardCreate;
}

// For a create the name is the typed one; otherwise it comes from the combo, whose items carry two
// characters in front of the name. "  Office" gives "Office", and no selected connection gives an
// empty name.
std::string WizardIntro::ConnectionName() const {
  if (Choice() == kWizardCreate) return Text(Ctrl<wxTextCtrl>(IDC_NAME));
  auto* combo = Ctrl<wxComboBox>(IDC_CONNECTIONS);
  if (!combo || !IsConnectionSelected(combo)) return {};
  const std::string item = FromWx(combo->GetStringSelection());
  return item.size() >= 2 ? item.substr(2) : std::string();
}

void WizardIntro::OnSetActive() {
  auto* combo = Ctrl<wxComboBox>(IDC_CONNECTIONS);
  // Done at the first showing only, so that coming Back does not reset the user's choice to
  // create.
  if (!activated_) {
    activated_ = true;
    if (auto* create = Ctrl<wxRadioButton>(IDC_CREATE)) create->SetValue(true);
    if (auto* name = Ctrl<wxTextCtrl>(IDC_NAME)) name->SetFocus();
  }
  StoreNames source;
  if (combo) {
    // The combo is filled again at each showing, which is why the earlier selection has to be
    // looked up by its text, two leading blanks included and letter case respected.
    FillConnectionCombo(combo, false, source, wizard_.Config());
    // Back on this page, the connection chosen before stays chosen.
    if (Choice() != kWizardCreate && !activeName_.empty()) {
      const int index = combo->FindString(ToWx("  " + activeName_), true);
      if (index != wxNOT_FOUND) combo->SetSelection(index);
    }
  }
  std::vector<std::string> csd;
  // Names of both kinds are gathered, since a new name must differ from GPRS and CSD connections
  // alike; UpdateButtons and OnKillActive check against this list.
  source.GetGprsConnectionNames(&storedNames_);
  source.GetCsdConnectionNames(&csd);
  storedNames_.insert(storedNames_.end(), csd.begin(), csd.end());
  // The baseline OnKillActive compares with to see whether the user picked something else during
  // this showing.
  activeChoice_ = Choice();
  activeName_ = ConnectionName();
  UpdateButtons();
}

void WizardIntro::UpdateButtons() {
  const int choice = Choice();
  auto* name = Ctrl<wxTextCtrl>(IDC_NAME);
  auto* combo = Ctrl<wxComboBox>(IDC_CONNECTIONS);
  bool next = false;
  if (choice == kWizardCreate) {
    next = IsNewConnectionNameAcceptable(Text(name), storedNames_);
  } else if (combo) {
    // Switching to modify or delete with nothing selected picks the first item, so Next can become
    // available without opening the list.
    if (combo->GetCount() > 0 && combo->GetSelection() == wxNOT_FOUND) combo->SetSelection(0);
    next = IsConnectionSelected(combo);
  }
  if (name) name->Enable(choice == kWizardCreate);
  if (combo) combo->Enable(choice != kWizardCreate);
  SetWizardButtons(false, next);
}

// Prepares the record for the pages that follow. A delete reads nothing from the store and needs
// just the name. A create wipes the record only when the choice has changed, so correcting the
// name of a new connection keeps what later pages stored.
bool WizardIntro::OnKillActive(int direction) {
  if (direction < 0) return true;
  const int choice = Choice();
  const std::string name = ConnectionName();
  DunConnectionProfile& record = wizard_.Record();
  if (choice == kWizardCreate) {
    if (!IsNewConnectionNameAcceptable(name, storedNames_)) return false;
    if (choice != activeChoice_) {
      explicit_bzero(&record, sizeof record);
      record.savePassword = 1;
    }
  } else if (choice == kWizardModify && (choice != activeChoice_ || name != activeName_)) {
    // The record can hold a password, so it is cleared with explicit_bzero, which the compiler may
    // not optimise away as it may a plain memset.
    explicit_bzero(&record, sizeof record);
    const int rc = DunGetConnection(name.c_str(), &record);
    // 2 from a started layer: a CSD connection whose entry is on another device, read all
    // the same (storing it moves the entry onto the card's modem).
    if (rc != DUN_OK && !(rc == DUN_ERR_NO_MODEM && DunLayer().ready)) {
      explicit_bzero(&record, sizeof record);
      record.savePassword = 1;
      wizard_.ShowError(kIdReadFailed);
      return false;
    }
  }
  activeChoice_ = choice;
  activeName_ = name;
  return true;
}

// ---- WizardType

WizardType::WizardType(DUNWizard& wizard)
    : WizardBase(wizard, WizardPageId::kType, wizard.Config().SupportCSD ? 141 : 284) {}

void WizardType::OnCreated() {
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(true); }, IDC_GPRS);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(false); }, IDC_CSD);
  // Typing and picking from the list share this handler; the event carries the new text in both
  // cases, so the combo itself need not be asked.
  auto typed = [this](wxCommandEvent& event) {
    operator_ = FromWx(event.GetString());
    SetWizardButtons(true, !operator_.empty());
  };
  Bind(wxEVT_TEXT, typed, IDC_OPERATOR);
  Bind(wxEVT_COMBOBOX, typed, IDC_OPERATOR);
}

void WizardType::OnSetActive() {
  const CModemConfig& config = wizard_.Config();
  const DunConnectionProfile& record = wizard_.Record();
  auto* gprs = Ctrl<wxRadioButton>(IDC_GPRS);
  auto* csd = Ctrl<wxRadioButton>(IDC_CSD);
  const bool withCsd = config.SupportCSD;
  if (withCsd) {
    for (int id : {IDC_GPRS, IDC_CSD, IDC_GPRS_TEXT, IDC_CSD_TEXT}) {
      if (wxWindow* w = FindWindow(id)) w->Enable();
    }
    if (!config.SupportHSCSD) {
      if (csd) csd->SetLabel(ToWx(LoadResString(kIdCsdRadio)));
      if (wxWindow* text = FindWindow(IDC_CSD_TEXT)) text->Hide();
    }
    // A modify takes the type from the record that the Intro page has just read, so the radio
    // buttons must be set after this.
    if (wizard_.IsModify()) {
      gprs_ = record.type == DUN_PROFILE_GPRS;
      // The type of the stored connection stays: the other one is not offered.
      const int other[] = {gprs_ ? IDC_CSD : IDC_GPRS, gprs_ ? IDC_CSD_TEXT : IDC_GPRS_TEXT};
      for (int id : other) {
        if (wxWindow* w = FindWindow(id)) w->Disable();
      }
    }
  } else {
    gprs_ = true;
  }
  // Setting a radio button from code sends no event, so OnRadio does not run and the record's
  // network name is not cleared here.
  if (gprs) gprs->SetValue(gprs_);
  if (csd) csd->SetValue(!gprs_);
  FillOperators();
  // OnKillActive compares against these two values. For a new record with an empty network name, a
  // shown operator "North Net" differs from "", so its defaults are loaded; once they are, the
  // name matches and a later visit leaves the record alone.
  activeGprs_ = gprs_;
  // A modified connection whose record names no operator keeps its record unless the
  // operator shown is changed; a new one takes the operator's defaults.
  activeNetwork_ = wizard_.IsModify() ? operator_ : std::string(record.networkName, strnlen(record.networkName, sizeof record.networkName));
  SetWizardButtons(true, !operator_.empty());
}

// Keeps operator_ in step with the combo by hand, because neither SetSelection nor ChangeValue
// sends the event that the typed handler waits for. With no names at all both end up empty, and
// the callers then disable Next.
void WizardType::FillOperators() {
  auto* combo = Ctrl<wxComboBox>(IDC_OPERATOR);
  if (!combo) return;
  const DunConnectionProfile& record = wizard_.Record();
  int selected = -1;
  const std::vector<std::string> names = OperatorComboNames(
      wizard_.DefaultNames(!gprs_), std::string(record.networkName, strnlen(record.networkName, sizeof record.networkName)),
      &selected);
  combo->Clear();
  for (const std::string& name : names) combo->Append(ToWx(name));
  if (selected >= 0) {
    combo->SetSelection(selected);
    operator_ = names[static_cast<size_t>(selected)];
  } else {
    combo->ChangeValue(wxString());
    operator_.clear();
  }
}

void WizardType::OnRadio(bool gprs) {
  if (gprs == gprs_) return;
  gprs_ = gprs;
  DunConnectionProfile& record = wizard_.Record();
  // With the network name emptied, FillOperators offers just the defaults of the newly chosen type
  // and selects the first, instead of putting the old type's operator on top.
  DunSetProfileText(record.networkName, sizeof record.networkName, "");
  FillOperators();
  SetWizardButtons(true, !operator_.empty());
}

// Runs for Back as well as Next. The operator's defaults are loaded before the comparison, so they
// follow the operator shown even when the record itself is kept.
bool WizardType::OnKillActive(int) {
  wizard_.LoadDefaultProfile(operator_);
  wizard_.LoadCsdTemplates(operator_);
  if (gprs_ == activeGprs_ && operator_ == activeNetwork_) return true;
  DunConnectionProfile& record = wizard_.Record();
  // Name and type are set before the defaults are copied in, because a CSD load that finds no
  // entries leaves the record as it is; it then still carries the chosen operator and type.
  Store(record.networkName, operator_);
  record.type = gprs_ ? DUN_PROFILE_GPRS : DUN_PROFILE_CSD;
  if (gprs_) {
    wizard_.InitGprsProfile();
  } else {
    // -1 asks for the operator's first CSD entry, whatever its line type.
    wizard_.LoadCsdProfile(-1);
  }
  activeGprs_ = gprs_;
  activeNetwork_ = operator_;
  return true;
}

// ---- WizardAPN

WizardAPN::WizardAPN(DUNWizard& wizard) : WizardBase(wizard, WizardPageId::kApn, 142) {}

bool WizardAPN::IsPageSkipped(const DunConnectionProfile& record) const { return IsWizardPageSkipped(Id(), record); }

void WizardAPN::OnCreated() {
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (wxWindow* secondary = FindWindow(IDC_SECONDARY_APN)) secondary->Enable(Checked(Ctrl<wxCheckBox>(IDC_USE_SECONDARY)));
  }, IDC_USE_SECONDARY);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { wizard_.ShowAdvanced(); }, IDC_ADVANCED);
}

void WizardAPN::OnSetActive() {
  const DunConnectionProfile& record = wizard_.Record();
  SetWizardButtons(true, true);
  SetText(Ctrl<wxTextCtrl>(IDC_APN), record.gprs.apn, 49);
  SetText(Ctrl<wxTextCtrl>(IDC_SECONDARY_APN), record.gprs.secondaryApn, 49);
  auto* use = Ctrl<wxCheckBox>(IDC_USE_SECONDARY);
  if (use) use->SetValue(record.gprs.useSecondaryApn != 0);
  if (wxWindow* secondary = FindWindow(IDC_SECONDARY_APN)) secondary->Enable(Checked(use));
  if (wxWindow* advanced = FindWindow(IDC_ADVANCED)) advanced->Enable(wizard_.HasAdvanced());
}

// Both names are checked before either is stored, so a refusal leaves the record unchanged; it
// holds the page for Back too. With the box unchecked the secondary name counts as empty, which
// spares leftover text the check and erases a secondary name stored earlier.
bool WizardAPN::OnKillActive(int) {
  const bool use = Checked(Ctrl<wxCheckBox>(IDC_USE_SECONDARY));
  const std::string apn = Text(Ctrl<wxTextCtrl>(IDC_APN));
  const std::string secondary = use ? Text(Ctrl<wxTextCtrl>(IDC_SECONDARY_APN)) : std::string();
  // The names go into a command to the card: only what the card takes is stored.
  if (!DunIsApnText(apn.c_str()) || !DunIsApnText(secondary.c_str())) {
    wizard_.ShowError(kIdBadApn);
    return false;
  }
  DunConnectionProfile& record = wizard_.Record();
  Store(record.gprs.apn, apn);
  Store(record.gprs.secondaryApn, secondary);
  record.gprs.useSecondaryApn = use ? 1 : 0;
  return true;
}

// ---- WizardPhone

WizardPhone::WizardPhone(DUNWizard& wizard) : WizardBase(wizard, WizardPageId::kPhone, 138) {}

void WizardPhone::OnCreated() {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // The filter has to run before UpdateButtons, so that Next is judged by the cleaned number and
    // not by a character about to be removed.
    FilterNumberEdit(Ctrl<wxTextCtrl>(IDC_NUMBER), LoadResString(kIdNumberChars), '+');
    UpdateButtons();
  }, IDC_NUMBER);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    FilterNumberEdit(Ctrl<wxTextCtrl>(IDC_AREA_CODE), kDigits, 0);
    UpdateButtons();
  }, IDC_AREA_CODE);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_COUNTRY);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (Checked(Ctrl<wxCheckBox>(IDC_USE_COUNTRY))) LoadCountries();
    EnableByCheck();
    UpdateButtons();
  }, IDC_USE_COUNTRY);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { wizard_.ShowAdvanced(); }, IDC_ADVANCED);
}

// Fills the combo once, when the country is first needed. Rows must stand in the order of
// CountryList, because OnKillActive uses the combo's index as the index into that list. An empty
// list leaves nothing selected, and Next then stays disabled while the box is checked.
void WizardPhone::LoadCountries() {
  auto* combo = Ctrl<wxComboBox>(IDC_COUNTRY);
  if (countriesShown_ || !combo) return;
  countriesShown_ = true;
  combo->Clear();
  for (const DunCountryRow& row : wizard_.CountryList()) combo->Append(ToWx(CountryRowText(row)));
  if (combo->GetCount() > 0) combo->SetSelection(0);
}

void WizardPhone::EnableByCheck() {
  const bool use = Checked(Ctrl<wxCheckBox>(IDC_USE_COUNTRY));
  if (wxWindow* w = FindWindow(IDC_COUNTRY)) w->Enable(use);
  if (wxWindow* w = FindWindow(IDC_AREA_CODE)) w->Enable(use);
}

void WizardPhone::UpdateButtons() {
  auto* combo = Ctrl<wxComboBox>(IDC_COUNTRY);
  const bool chosen = combo && combo->GetSelection() != wxNOT_FOUND;
  SetWizardButtons(true, PhonePageComplete(Text(Ctrl<wxTextCtrl>(IDC_NUMBER)), Checked(Ctrl<wxCheckBox>(IDC_USE_COUNTRY)),
                                           Text(Ctrl<wxTextCtrl>(IDC_AREA_CODE)), chosen));
}

void WizardPhone::OnSetActive() {
  const DunConnectionProfile& record = wizard_.Record();
  SetText(Ctrl<wxTextCtrl>(IDC_NUMBER), record.csd.phoneNumber, 39);
  auto* use = Ctrl<wxCheckBox>(IDC_USE_COUNTRY);
  auto* area = Ctrl<wxTextCtrl>(IDC_AREA_CODE);
  if (area) area->SetMaxLength(6);
  if (record.options & DUN_OPT_COUNTRY_AND_AREA) {
    // The items must exist before one can be selected by its text below. LoadCountries preselects
    // the first row at its first fill, and that selection stays when no row has the record's
    // country id.
    LoadCountries();
    if (use) use->SetValue(true);
    SetText(area, record.csd.areaCode, 6);
    const std::vector<DunCountryRow>& rows = wizard_.CountryList();
    auto* combo = Ctrl<wxComboBox>(IDC_COUNTRY);
    for (const DunCountryRow& row : rows) {
      if (combo && row.countryId == record.csd.rasCountryId) combo->SetStringSelection(ToWx(CountryRowText(row)));
    }
  }
  if (wxWindow* advanced = FindWindow(IDC_ADVANCED)) advanced->Enable(wizard_.HasAdvanced());
  EnableByCheck();
  UpdateButtons();
}

bool WizardPhone::OnKillActive(int) {
  const std::string number = Text(Ctrl<wxTextCtrl>(IDC_NUMBER));
  const bool use = Checked(Ctrl<wxCheckBox>(IDC_USE_COUNTRY));
  const std::string area = Text(Ctrl<wxTextCtrl>(IDC_AREA_CODE));
  // The number and the area code are dialled: only dial-string characters are stored.
  if (!DunIsDialText(number.c_str()) || (use && !DunIsDialText(area.c_str()))) {
    wizard_.ShowError(kIdBadNumber);
    return false;
  }
  DunConnectionProfile& record = wizard_.Record();
  Store(record.csd.phoneNumber, number);
  // Clearing the option bit is enough to switch the country and area code off; their stored values
  // stay in the record.
  if (!use) {
    record.options &= ~DUN_OPT_COUNTRY_AND_AREA;
    return true;
  }
  Store(record.csd.areaCode, area);
  record.options |= DUN_OPT_COUNTRY_AND_AREA;
  auto* combo = Ctrl<wxComboBox>(IDC_COUNTRY);
  const std::vector<DunCountryRow>& rows = wizard_.CountryList();
  const int row = combo ? combo->GetSelection() : wxNOT_FOUND;
  // Next requires a chosen country but Back does not, so there may be no selection here; the
  // record then keeps its former country.
  if (row != wxNOT_FOUND && static_cast<size_t>(row) < rows.size()) {
    record.csd.rasCountryId = rows[static_cast<size_t>(row)].countryId;
    record.csd.countryCode = rows[static_cast<size_t>(row)].countryCode;
  }
  return true;
}

// ---- WizardUser

WizardUser::WizardUser(DUNWizard& wizard) : WizardBase(wizard, WizardPageId::kUser, 137) {}

bool WizardUser::IsPageSkipped(const DunConnectionProfile& record) const { return IsWizardPageSkipped(Id(), record); }

void WizardUser::OnCreated() {
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (wxWindow* password = FindWindow(IDC_PASSWORD)) password->Enable(Checked(Ctrl<wxCheckBox>(IDC_SAVE_PASSWORD)));
  }, IDC_SAVE_PASSWORD);
}

void WizardUser::OnSetActive() {
  const DunConnectionProfile& record = wizard_.Record();
  SetWizardButtons(true, true);
  const bool csd = record.type == DUN_PROFILE_CSD;
  for (int id : {IDC_DOMAIN, IDC_DOMAIN_LABEL}) {
    // The domain belongs to CSD connections, so its field and label are hidden for GPRS; the type
    // may have changed since the last showing.
    if (wxWindow* w = FindWindow(id)) w->Show(csd);
  }
  if (csd) SetText(Ctrl<wxTextCtrl>(IDC_DOMAIN), record.csd.domain, 39);
  const bool save = record.savePassword != 0;
  auto* password = Ctrl<wxTextCtrl>(IDC_PASSWORD);
  // A password is shown only if the record says it is saved. Otherwise the field is emptied, which
  // also removes text left from an earlier showing.
  if (save) {
    SetText(password, record.password, 39);
  } else if (password) {
    password->SetMaxLength(39);
    password->ChangeValue(wxString());
  }
  if (password) password->Enable(save);
  SetText(Ctrl<wxTextCtrl>(IDC_USER), record.userName, 39);
  if (auto* check = Ctrl<wxCheckBox>(IDC_SAVE_PASSWORD)) check->SetValue(save);
}

bool WizardUser::OnKillActive(int) {
  DunConnectionProfile& record = wizard_.Record();
  const bool save = Checked(Ctrl<wxCheckBox>(IDC_SAVE_PASSWORD));
  if (record.type == DUN_PROFILE_CSD) Store(record.csd.domain, Text(Ctrl<wxTextCtrl>(IDC_DOMAIN)));
  // Without the save box the password counts as empty, and storing that erases one the record held
  // before.
  std::string password = save ? Text(Ctrl<wxTextCtrl>(IDC_PASSWORD)) : std::string();
  Store(record.password, password);
  // The local copy is wiped once the record has the password, so this must come after the Store
  // call.
  if (!password.empty()) explicit_bzero(password.data(), password.size());
  Store(record.userName, Text(Ctrl<wxTextCtrl>(IDC_USER)));
  record.savePassword = save ? 1 : 0;
  return true;
}

// ---- WizardFinal

WizardFinal::WizardFinal(DUNWizard& wizard) : WizardBase(wizard, WizardPageId::kFinal, 140) {}

void WizardFinal::OnSetActive() {
  SetWizardButtons(true, true);
  // Asked at each showing, because the user can go Back to the Intro page and change between
  // deleting and saving.
  const bool remove = wizard_.IsDelete();
  if (wxWindow* save = FindWindow(IDC_SAVE_TEXT)) save->Show(!remove);
  if (wxWindow* del = FindWindow(IDC_DELETE_TEXT)) del->Show(remove);
}

}  // namespace ui
