/*
 * Builds the tabbed preferences dialog and links its pages to the options, the driver and the
 * document. The sheet creates the windows of its pages up front, but a page fills its controls in
 * Initialise when it is first selected. OK then runs OnOK on the initialised pages alone, so a
 * page that was not opened leaves its options as they were. ShowPreferences ties it together: it
 * keeps the services alive, builds the sheet and runs it as a modal dialog.
 */
#include "ui/pref_sheet.h"

#include <wx/bookctrl.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "dal/dal.h"
#include "document/gui_doc.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_template.h"
#include "ui/modal_loop.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

// ---- services

int32_t PreferencesServices::GetRadioOnInsert() { return dalGetRadioOnInsert(); }

void PreferencesServices::SetRadioOnInsert(int32_t mode) { (void)dalSetRadioOnInsert(mode); }

// Reports no names and leaves the list untouched.
int PreferencesServices::GetCsdConnectionNames(std::vector<std::string>* names) {
  (void)names;
  return 0;
}

DocPreferencesServices::DocPreferencesServices(CGuiDoc& doc, std::function<void(uint32_t)> help)
    : doc_(doc), help_(std::move(help)) {}

// Without a link the call is dropped, and the page is not told.
void DocPreferencesServices::SetSmsNotifyStatus(bool broadcastOn) {
  if (CGuiDocLink* link = doc_.Link()) (void)link->SetSmsNotifyStatus(broadcastOn);
}

void DocPreferencesServices::SetCbmSelectedTypes(const std::string& classes, bool enable) {
  if (CGuiDocLink* link = doc_.Link()) (void)link->SetCbmSelectedTypes(classes, enable);
}

int DocPreferencesServices::GetGprsConnectionNames(std::vector<std::string>* names) {
  return doc_.GetGprsConnectionNames(names);
}

void DocPreferencesServices::ShowHelp(uint32_t helpId) {
  if (help_) help_(helpId);
}

// ---- the page base

PrefPage::PrefPage(uint32_t templateId, COptions& options) : options_(options), templateId_(templateId) {}

bool PrefPage::CreatePage(wxWindow* book, std::string* error) {
  DlgTemplate t;
  if (!LoadDialogTemplate(templateId_, &t, error)) return false;
  if (!CreatePanelFromTemplate(this, book, t)) {
    if (error) *error = "the page window did not create";
    return false;
  }
  Bind(wxEVT_PAINT, &PrefPage::OnPaint, this);
  return true;
}

std::string PrefPage::Title() const {
  const wxWindow* title = FindWindow(IDC_TITLE);
  return title ? FromWx(title->GetLabel()) : std::string();
}

// The flag is set before OnInitDialog, so that runs once even if filling the controls leads back
// here.
void PrefPage::Initialise() {
  if (initialised_) return;
  initialised_ = true;
  OnInitDialog();
}

void PrefPage::OnPaint(wxPaintEvent&) {
  // The paint DC has to exist in a paint handler even when no title is drawn, or Windows keeps
  // sending paint events.
  wxPaintDC dc(this);
  if (wxWindow* title = FindWindow(IDC_TITLE)) DrawFittedTitle(dc, title, this, true);
}

bool PrefPage::IsChecked(int id) const {
  const auto* box = dynamic_cast<const wxCheckBox*>(FindWindow(id));
  return box && box->GetValue();
}

void PrefPage::SetChecked(int id, bool checked) {
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) box->SetValue(checked);
}

void PrefPage::EnableControl(int id, bool enable) {
  if (wxWindow* w = FindWindow(id)) w->Enable(enable);
}

void PrefPage::ShowControl(int id, bool show) {
  if (wxWindow* w = FindWindow(id)) w->Show(show);
}

// Counts a missing button too, so the index stays the position in the group; -1 means that none is
// set.
int PrefPage::GetRadio(std::initializer_list<int> group) const {
  int index = 0;
  for (int id : group) {
    const auto* button = dynamic_cast<const wxRadioButton*>(FindWindow(id));
    if (button && button->GetValue()) return index;
    ++index;
  }
  return -1;
}

void PrefPage::SetRadio(std::initializer_list<int> group, int index, wxRadioButton* none) {
  // An index outside the group goes to `none` if given: shutdown -1 selects the hidden button of
  // the Radio Power page. Otherwise the group stays as it is.
  if (index < 0 || index >= static_cast<int>(group.size())) {
    if (none) none->SetValue(true);
    return;
  }
  if (auto* button = dynamic_cast<wxRadioButton*>(FindWindow(group.begin()[index]))) button->SetValue(true);
}

// ---- the sheet

PreferencesSheet::PreferencesSheet(uint32_t captionId, COptions& options, const CModemConfig& config,
                                   PreferencesServices& services, wxWindow* parent, int firstPage) {
  SetSheetStyle(wxPROPSHEET_NOTEBOOK);
  if (!Create(parent, wxID_ANY, ToWx(LoadResString(captionId)))) return;
  UsePageFont(this, GetBookCtrl(), PrefPropRadioPower::kTemplateId);
  CreateButtons(wxOK | wxCANCEL);  // no Apply button
  AddPages(options, config, services);
  if (!created_) return;
  LayoutDialog();
  FitTabs();
  // Bound after AddPages, so adding pages does not initialise them; SelectPage does that for the
  // first page itself because ChangeSelection sends no event.
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &PreferencesSheet::OnPageChanged, this);
  Bind(wxEVT_BUTTON, &PreferencesSheet::OnOk, this, wxID_OK);
  SelectPage(firstPage >= 0 && firstPage < GetPageCount() ? firstPage : 0);
}

void PreferencesSheet::AddPages(COptions& options, const CModemConfig& config, PreferencesServices& services) {
  std::vector<PrefPage*> pages;
  pages.push_back(new PrefPropRadioPower(options, config, services));
  // Later pages move up when this one is absent: Notifications is then index 1, not 2, while
  // FindPage finds a page by template id regardless.
  if (config.SupportCellBroadcast) pages.push_back(new PrefPropMessages(options, services));
  pages.push_back(new PrefPropNotifications(options));
  pages.push_back(new PrefPropAutoConnect(options, config, services));
  pages.push_back(new PrefPropMisc(options, config));
  created_ = true;
  for (PrefPage* page : pages) {
    std::string error;
    if (created_ && page->CreatePage(GetBookCtrl(), &error)) {
      GetBookCtrl()->AddPage(page, ToWx(page->Title()));
      // Kept in step with AddPage, so that a book index is also an index into pages_.
      pages_.push_back(page);
      continue;
    }
    // After the first failure the remaining pages are freed without being created, and only that
    // failure is traced.
    if (created_) DebugTrace("PreferencesSheet: page %u: %s", page->TemplateId(), error.c_str());
    created_ = false;
    if (page->GetParent() == nullptr) delete page;  // a page the book did not take
    else page->Destroy();
  }
}

void PreferencesSheet::FitTabs() {
  // The book scrolls its tabs when they do not fit; the sheet grows so that all show.
  wxBookCtrlBase* book = GetBookCtrl();
  wxClientDC dc(book);
  dc.SetFont(book->GetFont());
  const int padding = 2 * dc.GetCharHeight() + dc.GetCharWidth();  // a tab's frame around its text
  int tabs = 2 * dc.GetCharWidth();
  for (size_t i = 0; i < book->GetPageCount(); ++i) tabs += dc.GetTextExtent(book->GetPageText(i)).x + padding;
  const wxSize client = GetClientSize();
  const int margin = client.x - book->GetSize().x;
  // With a client width of 420, a book of 400 and tabs of 516, the margin is 20 and the sheet
  // widens to 536; it is not narrowed here.
  if (tabs + margin > client.x) SetClientSize(tabs + margin, client.y);
}

PrefPage* PreferencesSheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

PrefPage* PreferencesSheet::FindPage(uint32_t templateId) const {
  for (PrefPage* page : pages_)
    if (page->TemplateId() == templateId) return page;
  return nullptr;
}

void PreferencesSheet::SelectPage(int index) {
  if (PrefPage* page = GetPage(index)) {
    page->Initialise();
    GetBookCtrl()->ChangeSelection(static_cast<size_t>(index));
  }
}

void PreferencesSheet::OnPageChanged(wxBookCtrlEvent& event) {
  if (PrefPage* page = GetPage(event.GetSelection())) page->Initialise();
  event.Skip();
}

void PreferencesSheet::OnOk(wxCommandEvent&) {
  for (PrefPage* page : pages_)
    if (page->IsInitialised()) page->OnOK();
  EndModal(wxID_OK);
}

int PreferencesSheet::DoModal() { return RunModal(*this); }

int ShowPreferences(wxWindow* parent, COptions& options, CGuiDoc& doc, std::function<void(uint32_t)> help) {
  // Declared before the sheet, so it outlives the pages that hold a reference to it.
  DocPreferencesServices services(doc, std::move(help));
  PreferencesSheet sheet(PreferencesSheet::kCaptionId, options, doc.Config(), services, parent);
  if (!sheet.IsOk()) return IDCANCEL;
  return sheet.DoModal();
}

}  // namespace ui
