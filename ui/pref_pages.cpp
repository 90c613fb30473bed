// The five pages of the preferences sheet.
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "common/input_filter.h"
#include "document/gui_doc_ui.h"
#include "ui/filtered_edit.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"
#include "ui/pref_sheet.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

// The position of an id in a group is the choice number that GetRadio returns and SetRadio takes,
// so the order has to match the numbers in RadioPowerChoices: IDC_START_ASK is third and gives 2.
const std::initializer_list<int> kStartGroup = {PrefPropRadioPower::IDC_START_ON, PrefPropRadioPower::IDC_START_OFF,
                                                PrefPropRadioPower::IDC_START_ASK};
const std::initializer_list<int> kShutdownGroup = {PrefPropRadioPower::IDC_SHUTDOWN_RESET,
                                                   PrefPropRadioPower::IDC_SHUTDOWN_OFF,
                                                   PrefPropRadioPower::IDC_SHUTDOWN_LEAVE};
// Here the position is itself the stored SMSValidPeriod: a selected 1282 is saved as 2.
const std::initializer_list<int> kValidityGroup = {1280, 1281, 1282, 1283, 1284};

}  // namespace

// ---- Radio Power

PrefPropRadioPower::PrefPropRadioPower(COptions& options, const CModemConfig& config, PreferencesServices& services)
    : PrefPage(kTemplateId, options), config_(config), services_(services) {}

// Fills the page from the options and from the driver's setting. The state at opening is kept in
// radioOnInsertAtOpen_ so that OnOK can tell a change from an untouched box.
void PrefPropRadioPower::OnInitDialog() {
  // The shutdown group may have no choice; a hidden last member stands for that.
  noShutdownChoice_ = new wxRadioButton(this, wxID_ANY, wxString());
  noShutdownChoice_->Hide();
  Bind(wxEVT_CHECKBOX, &PrefPropRadioPower::OnRadioOption, this, IDC_RADIO_ON_INSERT);

  m_choices = RadioChoicesFromOptions(options_);
  m_radioOnInsert = services_.GetRadioOnInsert() == 1;
  radioOnInsertAtOpen_ = m_radioOnInsert;
  WriteControls();
  // UpdateControls takes the tick from the check box, so WriteControls must run first. It is
  // skipped for an unticked box because it would replace the stored choices with start 0 and
  // shutdown 1.
  if (m_radioOnInsert) UpdateControls();
}

void PrefPropRadioPower::ReadControls() {
  m_choices.start = GetRadio(kStartGroup);
  m_choices.shutdown = GetRadio(kShutdownGroup);
  m_radioOnInsert = IsChecked(IDC_RADIO_ON_INSERT);
}

void PrefPropRadioPower::WriteControls() {
  SetRadio(kStartGroup, m_choices.start);
  SetRadio(kShutdownGroup, m_choices.shutdown, noShutdownChoice_);
  SetChecked(IDC_RADIO_ON_INSERT, m_radioOnInsert);
}

// Puts both groups on the fixed choices for the tick: start 0 either way, with shutdown 2 when
// ticked and 1 when not. The groups are locked while ticked, and a call without the tick hides the
// Leave button.
void PrefPropRadioPower::UpdateControls() {
  m_choices.start = 0;
  const bool ticked = IsChecked(IDC_RADIO_ON_INSERT);
  m_choices.shutdown = ticked ? 2 : 1;
  ShowControl(IDC_SHUTDOWN_LEAVE, ticked);
  for (int id : kStartGroup) EnableControl(id, !ticked);
  for (int id : kShutdownGroup) EnableControl(id, !ticked);
  SetRadio(kStartGroup, m_choices.start);
  SetRadio(kShutdownGroup, m_choices.shutdown);
}

// The choices read here are overwritten by UpdateControls; what lasts of the read is
// m_radioOnInsert, which WriteControls needs to keep the new tick.
void PrefPropRadioPower::OnRadioOption(wxCommandEvent&) {
  ReadControls();
  UpdateControls();
  WriteControls();
}

int PrefPropRadioPower::AskRadioOnInsert() {
  MessageBoxDialog box(this, LoadResString(kQuestionId), config_.Title, MB_YESNO | kMbIconQuestion);
  // F1 opens the help while the question stays up; other keys are skipped on so that the box still
  // handles them.
  box.Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
    if (key.GetKeyCode() == WXK_F1)
      services_.ShowHelp(kHelpRadioOnInsert);
    else
      key.Skip();
  });
  return RunModal(box);
}

// Writes the choices before the question is asked, because a refusal then overrides the shutdown
// pair. With the box ticked, shutdown choice 2 stores both flags as 0; any answer but Yes turns
// that into RadioAutoOff 1, and the driver setting stays as it was.
void PrefPropRadioPower::OnOK() {
  ReadControls();
  ApplyRadioChoices(m_choices, &options_);
  switch (RadioOnInsertChangeFor(radioOnInsertAtOpen_, m_radioOnInsert)) {
    case RadioOnInsertChange::kSwitchOff:
      services_.SetRadioOnInsert(4);
      break;
    case RadioOnInsertChange::kAsk:
      if (AskRadioOnInsert() == IDYES) {
        services_.SetRadioOnInsert(1);
      } else {
        options_.RadioAutoOff = 1;
        options_.RadioReset = 0;
      }
      break;
    case RadioOnInsertChange::kNone:
      break;
  }
  options_.Save();
}

// ---- Text Messages

PrefPropMessages::PrefPropMessages(COptions& options, PreferencesServices& services)
    : PrefPage(kTemplateId, options), services_(services) {}

void PrefPropMessages::OnInitDialog() {
  SetChecked(IDC_BROADCAST, options_.CellBroadcastEnable != 0);
  if (auto* classes = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_CLASSES))) {
    classes->SetMaxLength(kCellBroadcastClassesMax);
    // A stored list that was edited outside shows as it will be used.
    classes->ChangeValue(ToWx(CleanCellBroadcastClasses(options_.CellBroadcastMsgClasses)));
  }
  SetChecked(IDC_SOUND, options_.SMSSound != 0);
  // A stored period outside 0 to 4 selects no button here, and OnOK keeps the stored value if
  // GetRadio then finds none.
  SetRadio(kValidityGroup, options_.SMSValidPeriod);
  // Bound after the list is filled in, so the filter runs for the user's edits and not for the
  // text set above.
  Bind(wxEVT_TEXT, &PrefPropMessages::OnChangeClasses, this, IDC_CLASSES);
}

// Filters each edit of the list, typed or pasted, and puts text back only when RemoveInvalidChars
// returns true.
void PrefPropMessages::OnChangeClasses(wxCommandEvent&) {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_CLASSES));
  if (!edit) return;
  std::string classes = FromWx(edit->GetValue());
  if (RemoveInvalidChars(&classes, kCellBroadcastClassChars)) ReplaceFilteredText(edit, ToWx(classes));
}

void PrefPropMessages::OnOK() {
  const bool enable = IsChecked(IDC_BROADCAST);
  std::string classes;
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_CLASSES))) classes = FromWx(edit->GetValue());
  // The list is checked again here, where it leaves for the card and the store.
  classes = CleanCellBroadcastClasses(classes);
  // Compared with the stored options, so this must come before they are overwritten below. With
  // reception on, a change from "0-5" to "0-7" gives only the select call; ticking a box that was
  // off, with a list filled in, gives both.
  const CellBroadcastCalls calls =
      CellBroadcastCallsFor(options_.CellBroadcastEnable != 0, options_.CellBroadcastMsgClasses, enable, classes);
  if (calls.switchNotify) services_.SetSmsNotifyStatus(calls.notifyOn);
  if (calls.select) services_.SetCbmSelectedTypes(calls.classes, calls.selectOn);
  options_.CellBroadcastEnable = enable ? 1 : 0;
  options_.CellBroadcastMsgClasses = classes;
  options_.SMSSound = IsChecked(IDC_SOUND) ? 1 : 0;
  const int validity = GetRadio(kValidityGroup);
  if (validity >= 0) options_.SMSValidPeriod = validity;
  options_.Save();
}

// ---- Notifications

PrefPropNotifications::PrefPropNotifications(COptions& options) : PrefPage(kTemplateId, options) {}

void PrefPropNotifications::OnInitDialog() {
  SetChecked(IDC_CONFIRM, options_.Confirm != 0);
  SetChecked(IDC_SPLASH, options_.Splash != 0);
  SetChecked(IDC_SPLASH_SHUTDOWN, options_.SplashOnShutdown != 0);
}

void PrefPropNotifications::OnOK() {
  options_.Confirm = IsChecked(IDC_CONFIRM) ? 1 : 0;
  options_.Splash = IsChecked(IDC_SPLASH) ? 1 : 0;
  options_.SplashOnShutdown = IsChecked(IDC_SPLASH_SHUTDOWN) ? 1 : 0;
  options_.Save();
}

// ---- GPRS Connections

PrefPropAutoConnect::PrefPropAutoConnect(COptions& options, const CModemConfig& config, PreferencesServices& services)
    : PrefPage(kTemplateId, options), config_(config), services_(services) {}

void PrefPropAutoConnect::OnInitDialog() {
  const bool autoStart = options_.GprsAutoStart != 0;
  ShowControl(IDC_RECONNECT, false);
  EnableControl(IDC_CONNECTION, autoStart);
  if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(IDC_CONNECTION))) {
    FillConnectionCombo(combo, true, services_, config_);
    // The lines are read back from the filled combo so that the index AutoStartLineFor returns is
    // a combo line.
    std::vector<std::string> lines;
    for (unsigned i = 0; i < combo->GetCount(); ++i) lines.push_back(FromWx(combo->GetString(i)));
    const int line = AutoStartLineFor(lines, autoStart, options_.GprsAutoStartEntry);
    if (line >= 0) combo->SetSelection(line);
  }
  SetChecked(IDC_AUTO_START, autoStart);
  Bind(wxEVT_CHECKBOX, &PrefPropAutoConnect::OnAutoStart, this, IDC_AUTO_START);
}

void PrefPropAutoConnect::OnAutoStart(wxCommandEvent&) { EnableControl(IDC_CONNECTION, IsChecked(IDC_AUTO_START)); }

void PrefPropAutoConnect::OnOK() {
  const bool autoStart = IsChecked(IDC_AUTO_START);
  options_.GprsAutoStart = autoStart ? 1 : 0;
  // Emptied first, so no earlier name survives when automatic start is off, no connection line is
  // selected or the combo is not found.
  options_.GprsAutoStartEntry.clear();
  auto* combo = dynamic_cast<wxComboBox*>(FindWindow(IDC_CONNECTION));
  // Only a connection line names a connection: the "(none)" line of an empty list does not.
  if (combo && GetSelectedConnectionType(combo) == 'g') {
    const int selection = combo->GetSelection();
    options_.GprsAutoStartEntry =
        AutoStartEntryFor(autoStart, selection, FromWx(combo->GetString(static_cast<unsigned>(selection))));
  }
  options_.Save();
}

// ---- Miscellaneous

PrefPropMisc::PrefPropMisc(COptions& options, const CModemConfig& config)
    : PrefPage(kTemplateId, options), config_(config) {}

void PrefPropMisc::OnInitDialog() {
  SetChecked(IDC_AUTO_LAUNCH, options_.AutoLaunch != 0);
  SetChecked(IDC_AUTO_LAUNCH_MINIMIZED, options_.AutoLaunchMinimized != 0);
  SetChecked(IDC_ALLOW_BACKGROUND, options_.AllowBackground != 0);
  SetChecked(IDC_HIDE_MINIMIZED, options_.HideMinimized != 0);
  SetChecked(IDC_SHOW_FIRMWARE_ITEM, options_.ShowDarararar != 0);
  SetChecked(IDC_HIDE_TRAY, options_.HideTrayInBackground != 0);
  // A dependent box is disabled, not cleared, while its master is off; its tick is kept and saved
  // by OnOK.
  EnableControl(IDC_AUTO_LAUNCH_MINIMIZED, options_.AutoLaunch != 0);
  EnableControl(IDC_HIDE_TRAY, options_.AllowBackground != 0);
  // The box is only hidden: it was set from the option above and OnOK reads it back, so the stored
  // value survives on configurations without SupportDaraRarar.
  ShowControl(IDC_SHOW_FIRMWARE_ITEM, config_.SupportDaraRarar);
  Bind(wxEVT_CHECKBOX, &PrefPropMisc::OnAutoLaunch, this, IDC_AUTO_LAUNCH);
  Bind(wxEVT_CHECKBOX, &PrefPropMisc::OnAllowBackground, this, IDC_ALLOW_BACKGROUND);
}

void PrefPropMisc::OnAutoLaunch(wxCommandEvent&) {
  EnableControl(IDC_AUTO_LAUNCH_MINIMIZED, IsChecked(IDC_AUTO_LAUNCH));
}

void PrefPropMisc::OnAllowBackground(wxCommandEvent&) { EnableControl(IDC_HIDE_TRAY, IsChecked(IDC_ALLOW_BACKGROUND)); }

void PrefPropMisc::OnOK() {
  options_.AutoLaunch = IsChecked(IDC_AUTO_LAUNCH) ? 1 : 0;
  options_.AutoLaunchMinimized = IsChecked(IDC_AUTO_LAUNCH_MINIMIZED) ? 1 : 0;
  options_.AllowBackground = IsChecked(IDC_ALLOW_BACKGROUND) ? 1 : 0;
  options_.HideMinimized = IsChecked(IDC_HIDE_MINIMIZED) ? 1 : 0;
  options_.ShowDarararar = IsChecked(IDC_SHOW_FIRMWARE_ITEM) ? 1 : 0;
  options_.HideTrayInBackground = IsChecked(IDC_HIDE_TRAY) ? 1 : 0;
  options_.Save();
}

}  // namespace ui
