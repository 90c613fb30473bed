// The preferences sheet: a modal property sheet over the preferences object, with the
// pages Radio Power, Text Messages (only with SupportCellBroadcast), Notifications, GPRS
// Connections and Miscellaneous. A page copies its fields from the preferences when it is
// first shown; OK writes back, and saves, only the pages that were shown. The Radio Power
// page switches the driver's radio-on-insert setting and the Text Messages page the card's
// cell-broadcast reception as the sheet is confirmed.
#pragma once

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/radiobut.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/gui_doc_ui.h"
#include "ui/connection_combo.h"
#include "ui/pref_rules.h"

class CGuiDoc;
class CModemConfig;
class COptions;

namespace ui {

// What the pages reach beyond the preferences: the driver's radio-on-insert setting, the
// modem link's cell-broadcast calls, the stored GPRS connections and the help topics.
class PreferencesServices : public ConnectionNameSource {
 public:
  // dalGetRadioOnInsert: 1 on, 0 off, -1 unknown.
  virtual int32_t GetRadioOnInsert();
  // dalSetRadioOnInsert: 1 on, 4 off; the result is not examined.
  virtual void SetRadioOnInsert(int32_t mode);
  virtual void SetSmsNotifyStatus(bool broadcastOn) = 0;
  virtual void SetCbmSelectedTypes(const std::string& classes, bool enable) = 0;
  // Only GPRS connections are listed here.
  int GetCsdConnectionNames(std::vector<std::string>* names) override;
  // F1 on the radio-on-insert question: the application's help for this topic.
  virtual void ShowHelp(uint32_t helpId) = 0;
};

// The services over the document's modem link and connection store; the help goes to
// `help` (nothing when empty).
class DocPreferencesServices : public PreferencesServices {
 public:
  DocPreferencesServices(CGuiDoc& doc, std::function<void(uint32_t)> help);
  void SetSmsNotifyStatus(bool broadcastOn) override;
  void SetCbmSelectedTypes(const std::string& classes, bool enable) override;
  int GetGprsConnectionNames(std::vector<std::string>* names) override;
  void ShowHelp(uint32_t helpId) override;

 private:
  CGuiDoc& doc_;
  std::function<void(uint32_t)> help_;
};

// One page: a panel from its template, whose hidden static 1039 holds the title that the
// page paints itself in large type.
class PrefPage : public wxPanel {
 public:
  enum : int { IDC_TITLE = 1039 };
  PrefPage(uint32_t templateId, COptions& options);

  // Makes the panel from the template on the sheet's book.
  bool CreatePage(wxWindow* book, std::string* error);
  uint32_t TemplateId() const { return templateId_; }
  std::string Title() const;

  // The first showing: copies the preferences into the controls (once).
  void Initialise();
  bool IsInitialised() const { return initialised_; }
  // Writes the controls back into the preferences and saves them.
  virtual void OnOK() = 0;

 protected:
  virtual void OnInitDialog() = 0;

  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  void EnableControl(int id, bool enable);
  void ShowControl(int id, bool show);
  // The index of the ticked button of the group; -1 when none is.
  int GetRadio(std::initializer_list<int> group) const;
  // Ticks button `index` of the group; -1 ticks `none` (a hidden member of the group) so
  // that no visible button is ticked.
  void SetRadio(std::initializer_list<int> group, int index, wxRadioButton* none = nullptr);

  COptions& options_;

 private:
  void OnPaint(wxPaintEvent& event);

  uint32_t templateId_;
  bool initialised_ = false;
};

class PrefPropRadioPower : public PrefPage {
 public:
  enum : int {
    kTemplateId = 256,
    IDC_START_ON = 1219,
    IDC_START_OFF = 1220,
    IDC_START_ASK = 1221,
    IDC_SHUTDOWN_RESET = 1235,
    IDC_SHUTDOWN_OFF = 1234,
    IDC_SHUTDOWN_LEAVE = 1233,
    IDC_RADIO_ON_INSERT = 1262,
    kHelpRadioOnInsert = 1051,
    kQuestionId = 32978,
  };
  PrefPropRadioPower(COptions& options, const CModemConfig& config, PreferencesServices& services);
  void OnOK() override;
  // Start choice On; unticked: shutdown Turn Radio Off, Leave Radio As Is hidden, the
  // choices enabled; ticked: shutdown Leave Radio As Is (shown), every choice disabled.
  void UpdateControls();

  RadioPowerChoices m_choices;
  bool m_radioOnInsert = false;

 protected:
  void OnInitDialog() override;

 private:
  void OnRadioOption(wxCommandEvent& event);
  void ReadControls();
  void WriteControls();
  // The question of string 32978 (Yes, No; F1 opens its help topic); IDYES or IDNO.
  int AskRadioOnInsert();

  const CModemConfig& config_;
  PreferencesServices& services_;
  bool radioOnInsertAtOpen_ = false;
  wxRadioButton* noShutdownChoice_ = nullptr;
};

class PrefPropMessages : public PrefPage {
 public:
  enum : int {
    kTemplateId = 153,
    IDC_BROADCAST = 1231,
    IDC_CLASSES = 1232,
    IDC_SOUND = 1233,
    IDC_VALIDITY_FIRST = 1280,  // to 1284
  };
  PrefPropMessages(COptions& options, PreferencesServices& services);
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnChangeClasses(wxCommandEvent& event);

  PreferencesServices& services_;
};

class PrefPropNotifications : public PrefPage {
 public:
  enum : int { kTemplateId = 152, IDC_CONFIRM = 1099, IDC_SPLASH = 1111, IDC_SPLASH_SHUTDOWN = 1112 };
  explicit PrefPropNotifications(COptions& options);
  void OnOK() override;

 protected:
  void OnInitDialog() override;
};

class PrefPropAutoConnect : public PrefPage {
 public:
  enum : int { kTemplateId = 274, IDC_AUTO_START = 1246, IDC_RECONNECT = 1247, IDC_CONNECTION = 1248 };
  PrefPropAutoConnect(COptions& options, const CModemConfig& config, PreferencesServices& services);
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnAutoStart(wxCommandEvent& event);

  const CModemConfig& config_;
  PreferencesServices& services_;
};

class PrefPropMisc : public PrefPage {
 public:
  enum : int {
    kTemplateId = 170,
    IDC_AUTO_LAUNCH = 1142,
    IDC_AUTO_LAUNCH_MINIMIZED = 1299,
    IDC_ALLOW_BACKGROUND = 1144,
    IDC_HIDE_MINIMIZED = 1141,
    IDC_SHOW_FIRMWARE_ITEM = 1143,
    IDC_HIDE_TRAY = 1255,
  };
  PrefPropMisc(COptions& options, const CModemConfig& config);
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnAutoLaunch(wxCommandEvent& event);
  void OnAllowBackground(wxCommandEvent& event);

  const CModemConfig& config_;
};

class PreferencesSheet : public wxPropertySheetDialog {
 public:
  enum : uint32_t { kCaptionId = 32804 };
  // Builds the sheet captioned with string `captionId`, with its pages, and shows page
  // `firstPage` (initialising it). IsOk() is false when a page template does not load.
  PreferencesSheet(uint32_t captionId, COptions& options, const CModemConfig& config, PreferencesServices& services,
                   wxWindow* parent, int firstPage = 0);

  bool IsOk() const { return created_; }
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PrefPage* GetPage(int index) const;
  // The page made from this template; null when the sheet has none.
  PrefPage* FindPage(uint32_t templateId) const;
  // Shows page `index` as a click on its tab would (the page is initialised first).
  void SelectPage(int index);

  // Runs the sheet modally (ui::RunModal); IDOK or IDCANCEL.
  int DoModal();

 private:
  void AddPages(COptions& options, const CModemConfig& config, PreferencesServices& services);
  // Widens the sheet until every tab shows.
  void FitTabs();
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnOk(wxCommandEvent& event);

  std::vector<PrefPage*> pages_;  // the book owns the windows
  bool created_ = false;
};

// The Preferences command: the sheet over the preferences on `parent`, the services over
// the document; the result of the sheet (IDOK or IDCANCEL; IDCANCEL when it does not build).
int ShowPreferences(wxWindow* parent, COptions& options, CGuiDoc& doc, std::function<void(uint32_t)> help);

}  // namespace ui
