/*
 * Runs the wizard that creates, changes or deletes a dial-up connection. The pages share the
 * wizard's working record, and nothing is stored until Next on the final page calls Finish. Back
 * and Next go through StepPage, which asks the current page whether it may be left, works out the
 * target from the answers so far, shows it and then calls its OnSetActive. DoModal needs every
 * page to have been created; it shows the first page through Start before it enters the modal
 * loop.
 */
#include "ui/dun_wizard.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>
#include <memory>
#include <string.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc_ui.h"
#include "dun/connections.h"
#include "dun/default_lists.h"
#include "dun/dun_result.h"
#include "ui/dialog_builder.h"
#include "ui/dun_wizard_pages.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"
#include "ui/prop_sheet_advanced.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdCaption = 32802;
constexpr uint32_t kIdExitQuestion = 32776;
constexpr uint32_t kIdSaveFailed = 33170;
constexpr uint32_t kIdDeleteFailed = 33171;
constexpr int kTitleId = 1039;
// Room for the arrays handed to the list calls below; each call gets the room in its count
// argument and returns the number of entries there.
constexpr int kDefaultNameSlots = 300;
constexpr int kCsdRecordRoom = 64;
constexpr int kCountryRows = 256;

std::vector<std::string> DefaultListNames(bool csd) {
  auto slots = std::make_unique<DunNameSlot[]>(kDefaultNameSlots);
  int count = kDefaultNameSlots;
  DunListDefaultConnections(slots.get(), &count, csd);
  std::vector<std::string> names;
  // strnlen stops at the slot's size, so a name that fills its slot without a terminating zero is
  // not read past the end.
  for (int i = 0; i < count; ++i) names.emplace_back(slots[i], strnlen(slots[i], kDunNameSize));
  return names;
}

}  // namespace

// ---- WizardBase

WizardBase::WizardBase(DUNWizard& wizard, WizardPageId id, uint32_t templateId)
    : wizard_(wizard), id_(id), templateId_(templateId) {}

bool WizardBase::CreatePage() {
  DlgTemplate t;
  std::string error;
  if (!LoadDialogTemplate(templateId_, &t, &error) || !CreatePanelFromTemplate(this, &wizard_, t)) {
    DebugTrace("DUNWizard: page template %u: %s", templateId_, error.c_str());
    return false;
  }
  // The size from the template becomes the minimum, so the page area's sizer does not squeeze the
  // page.
  SetMinSize(GetSize());
  Hide();
  // The title is painted by the page, fitted to its control's width.
  if (wxWindow* title = FindWindow(kTitleId)) {
    // The control is hidden but not destroyed, because OnPaint looks it up again for every paint.
    title->Hide();
    Bind(wxEVT_PAINT, &WizardBase::OnPaint, this);
  }
  OnCreated();
  return true;
}

void WizardBase::OnPaint(wxPaintEvent&) {
  // The paint DC must exist even when nothing is drawn; on some platforms the window would
  // otherwise stay invalid and be painted again and again.
  wxPaintDC dc(this);
  if (wxWindow* title = FindWindow(kTitleId)) DrawFittedTitle(dc, title, this, false);
}

bool WizardBase::IsPageSkipped(const DunConnectionProfile&) const { return false; }

wxWizardPage* WizardBase::GetPrev() const { return wizard_.StepTarget(id_, -1); }
wxWizardPage* WizardBase::GetNext() const { return wizard_.StepTarget(id_, +1); }

// Back needs both the caller's wish and a page to go back to; Next follows the caller alone.
void WizardBase::SetWizardButtons(bool back, bool next) {
  if (wxWindow* b = wizard_.FindWindow(wxID_BACKWARD)) b->Enable(back && GetPrev() != nullptr);
  if (wxWindow* n = wizard_.FindWindow(wxID_FORWARD)) n->Enable(next);
}

// ---- DUNWizard

DUNWizard::DUNWizard(wxWindow* parent, const CModemConfig& config, Hooks hooks)
    : config_(config), hooks_(std::move(hooks)) {
  if (!Create(parent, wxID_ANY, ToWx(LoadResString(kIdCaption)), wxBitmapBundle(), wxDefaultPosition,
              wxDEFAULT_DIALOG_STYLE)) {
    return;
  }
  UsePageFont(this, nullptr, 134);  // the first page's form
  DunInitGprsProfile(&record_);
  pages_ = {new WizardIntro(*this), new WizardType(*this), new WizardAPN(*this),
            new WizardPhone(*this), new WizardUser(*this), new WizardFinal(*this)};
  ok_ = true;
  // One failed page makes DoModal return IDCANCEL without showing anything; the loop still goes
  // on, so each failure is traced.
  for (WizardBase* page : pages_) {
    if (!page->CreatePage()) {
      ok_ = false;
      continue;
    }
    GetPageAreaSizer()->Add(page);
  }
  gprsNames_ = DefaultListNames(false);
  csdNames_ = DefaultListNames(true);
  // These handlers run before wxWizard's own and do not skip the event, so StepPage alone decides
  // how the pages change.
  Bind(wxEVT_BUTTON, &DUNWizard::OnButton, this, wxID_FORWARD);
  Bind(wxEVT_BUTTON, &DUNWizard::OnButton, this, wxID_BACKWARD);
  Bind(wxEVT_WIZARD_CANCEL, &DUNWizard::OnCancelAsked, this);
  Bind(wxEVT_CLOSE_WINDOW, &DUNWizard::OnClose, this);
}

DUNWizard::~DUNWizard() {
  // The working record may hold a password.
  explicit_bzero(record_.password, sizeof record_.password);
}

WizardBase* DUNWizard::Page(WizardPageId id) const {
  for (WizardBase* page : pages_) {
    if (page->Id() == id) return page;
  }
  return nullptr;
}

void DUNWizard::Start() {
  WizardBase* intro = Page(WizardPageId::kIntro);
  m_firstpage = intro;
  // Tells wxWizard that it runs modally; otherwise it would destroy itself when finished or
  // cancelled, while RunConnectionWizard keeps it on the stack.
  m_wasModal = true;
  ShowPage(intro, true);
  intro->OnSetActive();
  CentreOnParent();
}

int DUNWizard::DoModal() {
  if (!ok_) return IDCANCEL;
  Start();
  const int result = RunModal(*this);
  return result == IDOK ? IDOK : IDCANCEL;
}

// This cast and those in the next accessors hold only while the kIntro page is a WizardIntro and
// the kType page a WizardType.
int DUNWizard::Choice() const { return static_cast<WizardIntro*>(Page(WizardPageId::kIntro))->Choice(); }

bool DUNWizard::IsGprs() const { return static_cast<WizardType*>(Page(WizardPageId::kType))->IsGprs(); }

std::string DUNWizard::GetSelectedConnection() const {
  return static_cast<WizardIntro*>(Page(WizardPageId::kIntro))->ConnectionName();
}

std::string DUNWizard::GetOperatorName() const {
  return static_cast<WizardType*>(Page(WizardPageId::kType))->OperatorName();
}

// Worked out anew on each call, so a changed answer on an earlier page can change both neighbours
// of a page. Null means there is no page in that direction.
WizardBase* DUNWizard::StepTarget(WizardPageId from, int direction) const {
  WizardPageId target;
  if (!StepWizardPage(from, direction, Choice(), IsGprs(), record_, &target)) return nullptr;
  return Page(target);
}

void DUNWizard::StepPage(int direction) {
  auto* current = dynamic_cast<WizardBase*>(GetCurrentPage());
  if (!current) return;
  if (!current->OnKillActive(direction)) return;
  if (direction > 0 && current->Id() == WizardPageId::kFinal) {
    // Showing a null page is how wxWizard ends with success; when Finish fails, the final page
    // stays open for another try.
    if (Finish()) ShowPage(nullptr, true);
    return;
  }
  WizardBase* target = StepTarget(current->Id(), direction);
  if (!target || !ShowPage(target, direction > 0)) return;
  // The sheet sets Back and the Next label as it shows the page; the page then sets itself
  // up and has the last word on the buttons.
  target->OnSetActive();
}

void DUNWizard::OnButton(wxCommandEvent& event) { StepPage(event.GetId() == wxID_FORWARD ? +1 : -1); }

void DUNWizard::OnCancelAsked(wxWizardEvent& event) {
  // Returning without a veto lets the cancel go through unasked.
  if (hooks_.isForcedClose && hooks_.isForcedClose()) return;
  if (ShowMessageBox(this, LoadResString(kIdExitQuestion), config_.Title, MB_YESNO | kMbIconQuestion) != IDYES) {
    event.Veto();
  }
}

void DUNWizard::OnClose(wxCloseEvent& event) {
  // A close that cannot be refused (a forced close of the program) asks nothing.
  if (!event.CanVeto() && IsModal()) {
    // Ends the modal loop directly, so no wizard cancel event is sent and OnCancelAsked has no
    // chance to veto. DoModal reports this as IDCANCEL.
    EndModal(wxID_CANCEL);
    return;
  }
  event.Skip();
}

void DUNWizard::ShowError(uint32_t stringId) {
  ShowMessageBox(this, LoadResString(stringId), config_.Title, MB_OK | MB_ICONEXCLAMATION);
}

// Delete needs only the name. Create first makes the entry and then stores the record in it, while
// a change just stores the record. If storing fails, an entry made here is removed again, but one
// that existed before is left in place. The onFinished hook runs only after success, before the
// wizard closes.
bool DUNWizard::Finish() {
  const std::string name = GetSelectedConnection();
  if (IsDelete()) {
    const int rc = DunDeleteConnection(name.c_str());
    if (rc != DUN_OK) {
      DebugTrace("DUNWizard: delete of \"%s\": %d", name.c_str(), rc);
      ShowError(kIdDeleteFailed);
      return false;
    }
  } else {
    int rc = DUN_OK;
    bool created = false;
    if (IsCreate()) {
      rc = DunCreateConnection(name.c_str(), record_.type);
      created = rc == DUN_OK;
    }
    if (rc == DUN_OK) rc = DunSetConnection(name.c_str(), &record_);
    if (rc != DUN_OK) {
      DebugTrace("DUNWizard: store of \"%s\": %d", name.c_str(), rc);
      // A connection made for this Finish is not left behind half written.
      if (created) DunDeleteConnection(name.c_str());
      ShowError(kIdSaveFailed);
      return false;
    }
  }
  if (hooks_.onFinished) hooks_.onFinished();
  return true;
}

void DUNWizard::LoadDefaultProfile(const std::string& operatorName) {
  DunGetDefaultGprsConnection(operatorName.c_str(), &defaultGprs_);
}

void DUNWizard::LoadCsdTemplates(const std::string& operatorName) {
  std::vector<DunConnectionProfile> records(kCsdRecordRoom);
  int count = kCsdRecordRoom;
  DunGetDefaultCsdConnection(operatorName.c_str(), records.data(), &count);
  // Cuts the list to the records returned; the clamp keeps a negative or too large count from
  // giving a wrong size.
  records.resize(static_cast<size_t>(std::clamp(count, 0, kCsdRecordRoom)));
  csdRecords_ = std::move(records);
}

// The ui:: prefix is needed: inside the class the plain name would find this member and hide the
// free function.
void DUNWizard::InitGprsProfile() { ui::InitGprsProfile(&record_, defaultGprs_, GetOperatorName()); }

void DUNWizard::LoadCsdProfile(int lineType) {
  ui::LoadCsdProfile(&record_, csdRecords_.data(), static_cast<int>(csdRecords_.size()), lineType, GetOperatorName());
}

const std::vector<DunCountryRow>& DUNWizard::CountryList(int* result) {
  if (!countriesLoaded_) {
    // Set before the call, so the list is asked for only once even if that fails; later callers
    // get the same stored result code.
    countriesLoaded_ = true;
    countries_.resize(kCountryRows);
    int count = kCountryRows;
    countryResult_ = DunGetCountryList(countries_.data(), &count);
    countries_.resize(static_cast<size_t>(std::clamp(count, 0, kCountryRows)));
  }
  if (result) *result = countryResult_;
  return countries_;
}

int DUNWizard::ShowAdvanced() {
  // Any type other than CSD opens the GPRS form of the sheet.
  const auto kind = record_.type == DUN_PROFILE_CSD ? PropSheetAdvanced::kCsd : PropSheetAdvanced::kGprs;
  PropSheetAdvanced sheet(this, kind, record_, csdRecords_, config_);
  return sheet.DoModal();
}

int RunConnectionWizard(wxWindow* parent, const CModemConfig& config, const DUNWizard::Hooks& hooks) {
  DUNWizard wizard(parent, config, hooks);
  return wizard.DoModal();
}

}  // namespace ui
