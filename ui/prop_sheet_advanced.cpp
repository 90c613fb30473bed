/*
 * Builds the pages of the advanced sheet over one shared connection record and writes their
 * controls back on OK. The sheet's constructor takes the pages one by one: a page is made from its
 * template, binds its events in OnCreated, fills its controls from the record in OnInitDialog and
 * only then joins the book. The pages hold the sheet's context by reference, so they read and
 * write the same record. A page's shown flag, set when its tab comes to the front, decides in
 * DoModal whether its OnOK runs; until then no page changes the record.
 */
#include "ui/prop_sheet_advanced.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

#include "common/debug_trace.h"
#include "common/input_filter.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc_ui.h"
#include "ui/advanced_pages_logic.h"
#include "ui/dialog_builder.h"
#include "ui/dun_wizard_pages.h"
#include "ui/ip_address_ctrl.h"
#include "ui/modal_loop.h"
#include "ui/res_format.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdSheetCaptions = 32909;
constexpr uint32_t kIdGprsTabs = 32888;
constexpr uint32_t kIdCsdTabs = 32889;
constexpr uint32_t kIdIpDnsWords = 32884;
constexpr uint32_t kIdIpTexts = 32885;
constexpr uint32_t kIdQosTitles = 32859;
// AdvPropQos pairs list i with combo 1046 + i and with value i of the record, so the order here
// must match both.
constexpr uint32_t kIdQosLists[kDunQosCount] = {32900, 32901, 32902, 32903, 32904};
// A tab's width beyond its text (the theme's padding and border).
constexpr int kTabPadding = 46;

// A failed load is not reported to the caller; code that picks a single item tests the size first
// or gives ListItemOr a fallback.
std::vector<std::string> List(uint32_t id) {
  std::vector<std::string> items;
  LoadStringList(id, &items);
  return items;
}

// A box that the template lacks counts as unticked.
bool Checked(const wxCheckBox* check) { return check && check->GetValue(); }

// ---- AdvPropIpDns: the static IP address (kind 0) or the DNS servers (kind 1).
class AdvPropIpDns : public AdvancedPage {
 public:
  enum : int { IDC_TEXT = 1181, IDC_AUTOMATIC = 1034, IDC_MANUAL = 1035, IDC_LABEL1 = 1179, IDC_ADDRESS1 = 1021,
               IDC_LABEL2 = 1180, IDC_ADDRESS2 = 1022 };
  // Both kinds use template 213; OnInitDialog adapts its wording and fields to the kind.
  AdvPropIpDns(AdvancedContext& context, int kind) : AdvancedPage(context, 213), kind_(kind) {}

  void OnCreated() override {
    // The template's placeholders give way to address controls here because OnInitDialog, which
    // runs next, already fills them. Either pointer may stay null, hence the tests before each
    // use.
    first_ = ReplaceWithIpAddress(FindWindow(IDC_ADDRESS1));
    second_ = ReplaceWithIpAddress(FindWindow(IDC_ADDRESS2));
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Choose(false); }, IDC_AUTOMATIC);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Choose(true); }, IDC_MANUAL);
  }

  void OnInitDialog() override {
    // The template's text carries a %s for the word that tells the two kinds apart.
    const std::string word = ListItemOr(List(kIdIpDnsWords), static_cast<size_t>(kind_), kind_ ? "DNS" : "IP");
    if (auto* text = Ctrl<wxStaticText>(IDC_TEXT)) {
      wxString label = text->GetLabel();
      label.Replace("%s", ToWx(word));
      text->SetLabel(label);
    }
    const DunConnectionProfile& r = context_.record;
    bool manual = false;
    if (kind_ == 0) {
      const std::vector<std::string> texts = List(kIdIpTexts);
      const int ids[] = {IDC_AUTOMATIC, IDC_MANUAL, IDC_LABEL1};
      for (size_t i = 0; i < 3; ++i) {
        // A list shorter than three items leaves the remaining controls with the template's own
        // labels.
        if (wxWindow* w = FindWindow(ids[i]); w && i < texts.size()) w->SetLabel(ToWx(texts[i]));
      }
      // A static IP needs one address only, so the second field and its label disappear.
      for (wxWindow* w : {FindWindow(IDC_LABEL2), static_cast<wxWindow*>(second_)}) {
        if (w) w->Hide();
      }
      manual = (r.options & DUN_OPT_STATIC_IP) != 0;
      if (first_) manual ? first_->SetAddress(r.staticIp) : first_->ClearAddress();
    } else {
      manual = (r.options & DUN_OPT_STATIC_DNS) != 0;
      static const uint8_t kNone[4] = {};
      if (first_) manual ? first_->SetAddress(r.dns) : first_->ClearAddress();
      if (second_) {
        if (manual && std::memcmp(r.altDns, kNone, 4) != 0) {
          second_->SetAddress(r.altDns);
        } else {
          second_->ClearAddress();
        }
      }
    }
    // Setting a radio button from code sends no event, so Choose does not run and the address
    // fields must be enabled or disabled explicitly afterwards.
    if (auto* radio = Ctrl<wxRadioButton>(manual ? IDC_MANUAL : IDC_AUTOMATIC)) radio->SetValue(true);
    EnableAddresses(manual);
  }

  void OnOK() override {
    IpPageState state;
    auto* manual = Ctrl<wxRadioButton>(IDC_MANUAL);
    state.manual = manual && manual->GetValue();
    if (first_) {
      // The blank flag travels beside the address, so that StoreIpPage can tell an empty field
      // from a filled one.
      state.firstBlank = first_->IsBlank();
      first_->GetAddress(state.first);
    }
    // For the static IP page the second field is hidden, and its part of the state keeps its
    // defaults.
    if (second_ && kind_ == 1) {
      state.secondBlank = second_->IsBlank();
      second_->GetAddress(state.second);
    }
    StoreIpPage(&context_.record, kind_ == 1, state);
  }

 private:
  // Going to automatic erases what was typed. Coming back to manual offers blank fields, not the
  // record's addresses, since the record is read only in OnInitDialog.
  void Choose(bool manual) {
    if (!manual) {
      if (first_) first_->ClearAddress();
      if (second_) second_->ClearAddress();
    }
    EnableAddresses(manual);
  }
  void EnableAddresses(bool manual) {
    if (first_) first_->Enable(manual);
    if (second_) second_->Enable(manual && kind_ == 1);
  }
  int kind_;
  IpAddressCtrl* first_ = nullptr;
  IpAddressCtrl* second_ = nullptr;
};

// ---- AdvPropCompression
class AdvPropCompression : public AdvancedPage {
 public:
  enum : int { IDC_DATA = 1177, IDC_HEADER = 1178 };
  explicit AdvPropCompression(AdvancedContext& context) : AdvancedPage(context, 215) {}
  void OnInitDialog() override {
    if (auto* c = Ctrl<wxCheckBox>(IDC_DATA)) c->SetValue(context_.record.dataCompression != 0);
    if (auto* c = Ctrl<wxCheckBox>(IDC_HEADER)) c->SetValue(context_.record.headerCompression != 0);
  }
  void OnOK() override {
    // The record gets exactly 1 or 0: a stored 2 is shown as ticked and comes back as 1.
    context_.record.dataCompression = Checked(Ctrl<wxCheckBox>(IDC_DATA)) ? 1 : 0;
    context_.record.headerCompression = Checked(Ctrl<wxCheckBox>(IDC_HEADER)) ? 1 : 0;
  }
};

// ---- AdvPropQos: the requested (kind 0) or the minimum (kind 1) quality of service.
class AdvPropQos : public AdvancedPage {
 public:
  enum : int { IDC_TITLE = 1053, IDC_FIRST_COMBO = 1046, IDC_MEAN = 1050 };
  AdvPropQos(AdvancedContext& context, int kind) : AdvancedPage(context, 214), kind_(kind) {}
  void OnInitDialog() override {
    if (wxWindow* title = FindWindow(IDC_TITLE)) {
      const std::vector<std::string> titles = List(kIdQosTitles);
      if (static_cast<size_t>(kind_) < titles.size()) title->SetLabel(ToWx(titles[static_cast<size_t>(kind_)]));
    }
    const uint32_t* values = Values();
    for (size_t i = 0; i < kDunQosCount; ++i) {
      // The combos have consecutive ids from 1046, the last one being the mean rate at 1050.
      auto* combo = Ctrl<wxComboBox>(IDC_FIRST_COMBO + static_cast<int>(i));
      if (!combo) continue;
      combo->Clear();
      for (const std::string& item : List(kIdQosLists[i])) combo->Append(ToWx(item));
      // For all but the last combo the stored value is itself the list index: 2 selects the third
      // item. The mean rate is translated by MeanRateIndex. A value beyond the list, such as 7
      // with five items, becomes -1 and leaves nothing selected.
      const int index = i + 1 == kDunQosCount ? MeanRateIndex(values[i])
                        : values[i] < combo->GetCount() ? static_cast<int>(values[i])
                                                        : -1;
      combo->SetSelection(index >= 0 && static_cast<unsigned>(index) < combo->GetCount() ? index : wxNOT_FOUND);
    }
  }
  void OnOK() override {
    uint32_t* values = Values();
    for (size_t i = 0; i < kDunQosCount; ++i) {
      auto* combo = Ctrl<wxComboBox>(IDC_FIRST_COMBO + static_cast<int>(i));
      // A missing combo leaves its value in the record as it was.
      if (!combo) continue;
      const int index = combo->GetSelection();
      values[i] = i + 1 == kDunQosCount ? MeanRateValue(index) : static_cast<uint32_t>(index);
    }
  }

 private:
  // Points into the record itself, so what OnOK stores through it needs no copying back.
  uint32_t* Values() { return kind_ == 0 ? context_.record.gprs.requestedQos : context_.record.gprs.minimumQos; }
  int kind_;
};

// ---- AdvPropSpeed: the CSD line type and speed.
class AdvPropSpeed : public AdvancedPage {
 public:
  enum : int { IDC_SPEED = 1170, IDC_ANALOGUE = 1009, IDC_V110 = 1020, IDC_V120 = 1032, IDC_TRANSPARENT = 1222 };
  explicit AdvPropSpeed(AdvancedContext& context) : AdvancedPage(context, 216) {}
  void OnCreated() override {
    // A change of line type changes the speeds on offer, so each button refills the combo.
    for (int id : kRadios) Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FillSpeeds(); }, id);
  }
  void OnInitDialog() override {
    const DunConnectionProfile& r = context_.record;
    auto* transparent = Ctrl<wxCheckBox>(IDC_TRANSPARENT);
    if (transparent) {
      transparent->SetValue(r.csd.transparentMode != 0);
      std::string label = FromWx(transparent->GetLabel());
      RemoveHscsdWording(&label, context_.config.SupportHSCSD);
      transparent->SetLabel(ToWx(label));
    }
    // The record's present line type is passed along with the operator's records, as both bear on
    // which buttons are enabled.
    const std::vector<bool> offered = OfferedLineTypes(context_.csdRecords, r.csd.lineType);
    for (size_t i = 0; i < 3; ++i) {
      if (wxWindow* radio = FindWindow(kRadios[i])) radio->Enable(offered[i]);
    }
    // The button must be ticked before FillSpeeds, which asks SelectedLineType for the type to
    // list.
    if (auto* radio = Ctrl<wxRadioButton>(kRadios[LineTypeRadio(r.csd.lineType)])) radio->SetValue(true);
    FillSpeeds();
  }
  void OnOK() override {
    DunConnectionProfile& r = context_.record;
    r.csd.lineType = SelectedLineType();
    auto* combo = Ctrl<wxComboBox>(IDC_SPEED);
    const int index = combo ? combo->GetSelection() : wxNOT_FOUND;
    // With no speed offered the record keeps its bit rate.
    if (index != wxNOT_FOUND && static_cast<size_t>(index) < speeds_.size()) {
      r.csd.bitRate = speeds_[static_cast<size_t>(index)].second;
    }
    r.csd.transparentMode = Checked(Ctrl<wxCheckBox>(IDC_TRANSPARENT)) ? 1 : 0;
  }

 private:
  static constexpr int kRadios[3] = {IDC_ANALOGUE, IDC_V110, IDC_V120};
  uint32_t SelectedLineType() const {
    for (uint32_t i = 0; i < 3; ++i) {
      if (auto* radio = Ctrl<wxRadioButton>(kRadios[i]); radio && radio->GetValue()) return i;
    }
    // With no button ticked the record's own type decides, mapped to one of the three button
    // indexes.
    return LineTypeRadio(context_.record.csd.lineType);
  }
  void FillSpeeds() {
    auto* combo = Ctrl<wxComboBox>(IDC_SPEED);
    if (!combo) return;
    combo->Clear();
    // speeds_ runs parallel to the combo: item i shows speeds_[i].first, and OnOK stores
    // speeds_[i].second.
    speeds_ = SpeedItems(context_.csdRecords, SelectedLineType());
    int selected = speeds_.empty() ? wxNOT_FOUND : 0;
    for (size_t i = 0; i < speeds_.size(); ++i) {
      combo->Append(ToWx(std::to_string(speeds_[i].first)));
      // The record's bit rate is selected if this line type offers it, otherwise the first speed.
      // With speeds_ {(9600, 5), (14400, 7)} a bitRate of 7 selects 14400 and a bitRate of 3
      // selects 9600. The record stays unchanged meanwhile, so returning to the former type finds
      // its rate again.
      if (speeds_[i].second == context_.record.csd.bitRate) selected = static_cast<int>(i);
    }
    combo->SetSelection(selected);
  }
  std::vector<std::pair<int, uint32_t>> speeds_;
};

// ---- AdvPropOptions: the CSD dialling options.
class AdvPropOptions : public AdvancedPage {
 public:
  enum : int { IDC_TERMINAL = 1239, IDC_CALLBACK = 1243 };
  explicit AdvPropOptions(AdvancedContext& context) : AdvancedPage(context, 257) {}
  void OnCreated() override {
    // Runs on every edit, pasted text included. ChangeValue in OnInitDialog sends no text event,
    // so the stored number is displayed without passing through this filter.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      FilterNumberEdit(Ctrl<wxTextCtrl>(IDC_CALLBACK), LoadResString(kIdNumberChars), '+');
    }, IDC_CALLBACK);
  }
  void OnInitDialog() override {
    const DunConnectionProfile& r = context_.record;
    if (auto* c = Ctrl<wxCheckBox>(IDC_TERMINAL)) c->SetValue((r.options & DUN_OPT_TERMINAL_AFTER_DIAL) != 0);
    if (auto* e = Ctrl<wxTextCtrl>(IDC_CALLBACK)) {
      e->SetMaxLength(39);
      // The string is built with a length bounded by the field's size instead of relying on a
      // terminator.
      e->ChangeValue(ToWx(std::string(r.csd.callbackNumber, DunFieldTextLength(r.csd.callbackNumber, sizeof r.csd.callbackNumber))));
    }
  }
  void OnOK() override {
    DunConnectionProfile& r = context_.record;
    if (Checked(Ctrl<wxCheckBox>(IDC_TERMINAL))) {
      // Only this one bit is touched; the same word also holds the static IP and static DNS flags
      // of other pages.
      r.options |= DUN_OPT_TERMINAL_AFTER_DIAL;
    } else {
      r.options &= ~DUN_OPT_TERMINAL_AFTER_DIAL;
    }
    if (auto* e = Ctrl<wxTextCtrl>(IDC_CALLBACK)) {
      DunSetProfileText(r.csd.callbackNumber, sizeof r.csd.callbackNumber, FromWx(e->GetValue()).c_str());
    }
  }
};

}  // namespace

// ---- AdvancedPage

AdvancedPage::AdvancedPage(AdvancedContext& context, uint32_t templateId)
    : context_(context), templateId_(templateId) {}

// On failure the caller still owns the page and must destroy it, as Add does.
bool AdvancedPage::CreatePage(wxWindow* book) {
  DlgTemplate t;
  std::string error;
  if (!LoadDialogTemplate(templateId_, &t, &error) || !CreatePanelFromTemplate(this, book, t)) {
    DebugTrace("PropSheetAdvanced: page template %u: %s", templateId_, error.c_str());
    return false;
  }
  caption_ = t.caption;
  // The template's size becomes the minimum, so that the book's layout cannot squeeze the
  // controls.
  SetMinSize(GetSize());
  // Comes last because the pages look up their controls in it.
  OnCreated();
  return true;
}

// ---- PropSheetAdvanced

PropSheetAdvanced::PropSheetAdvanced(wxWindow* parent, Kind kind, DunConnectionProfile& record,
                                     const std::vector<DunConnectionProfile>& csdRecords, const CModemConfig& config)
    : context_{record, csdRecords, config} {
  std::string caption = ListItemOr(List(kIdSheetCaptions), static_cast<size_t>(kind), "");
  RemoveHscsdWording(&caption, config.SupportHSCSD);
  if (!Create(parent, wxID_ANY, ToWx(caption))) {
    // Without a window there is no book to add pages to; DoModal then answers IDCANCEL.
    ok_ = false;
    return;
  }
  UsePageFont(this, GetBookCtrl(), kind == kGprs ? 213 : 216);  // the first page's form
  CreateButtons(wxOK | wxCANCEL);
  const std::vector<std::string> gprsTabs = List(kIdGprsTabs);
  if (kind == kGprs) {
    Add(new AdvPropIpDns(context_, 0), ListItemOr(gprsTabs, 0, ""));
    Add(new AdvPropIpDns(context_, 1), ListItemOr(gprsTabs, 1, ""));
    if (config.SupportAdvancedGPRS) {
      Add(new AdvPropCompression(context_), ListItemOr(gprsTabs, 2, ""));
      Add(new AdvPropQos(context_, 0), ListItemOr(gprsTabs, 3, ""));
      Add(new AdvPropQos(context_, 1), ListItemOr(gprsTabs, 4, ""));
    }
  } else {
    // A CSD tab that its list does not name takes the GPRS list's word for the same page.
    const std::vector<std::string> csdTabs = List(kIdCsdTabs);
    Add(new AdvPropSpeed(context_), ListItemOr(csdTabs, 0, ""));
    Add(new AdvPropIpDns(context_, 0), ListItemOr(csdTabs, 1, ListItemOr(gprsTabs, 0, "")));
    Add(new AdvPropIpDns(context_, 1), ListItemOr(csdTabs, 2, ListItemOr(gprsTabs, 1, "")));
    Add(new AdvPropCompression(context_), ListItemOr(csdTabs, 3, ListItemOr(gprsTabs, 2, "")));
    // The empty tab text makes Add use the template's caption.
    Add(new AdvPropOptions(context_), "");
  }
  // The first page is in front from the start and the handler below is bound only after the pages
  // are added, so its flag is set by hand.
  if (!pages_.empty()) pages_.front()->shown = true;
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    const int index = event.GetSelection();
    // Book index and pages_ index agree because Add puts a page into both or into neither.
    if (index >= 0 && static_cast<size_t>(index) < pages_.size()) pages_[static_cast<size_t>(index)]->shown = true;
    event.Skip();
  });
  FitTabs();
  LayoutDialog();
}

void PropSheetAdvanced::FitTabs() {
  // The tabs stay in one row: the book is made wide enough to show every tab whole.
  wxBookCtrlBase* book = GetBookCtrl();
  int width = 0;
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    int w = 0;
    int h = 0;
    book->GetTextExtent(book->GetPageText(i), &w, &h);
    // Two tabs with texts 60 and 80 pixels wide need 60 + 46 + 80 + 46 = 232 pixels at standard
    // scaling; a book whose best width is 200 is then widened to 232, its height kept.
    width += w + book->FromDIP(kTabPadding);
  }
  const wxSize best = book->GetBestSize();
  if (width > best.GetWidth()) book->SetMinSize(wxSize(width, best.GetHeight()));
}

// The book takes over a page that builds; one that fails is destroyed here and marks the whole
// sheet as not ok, though the pages after it are still tried.
void PropSheetAdvanced::Add(AdvancedPage* page, const std::string& tab) {
  if (!page->CreatePage(GetBookCtrl())) {
    ok_ = false;
    page->Destroy();
    return;
  }
  page->OnInitDialog();
  GetBookCtrl()->AddPage(page, ToWx(tab.empty() ? page->Caption() : tab));
  pages_.push_back(page);
}

int PropSheetAdvanced::DoModal() {
  if (!ok_) return IDCANCEL;
  if (RunModal(*this) != IDOK) return IDCANCEL;
  for (AdvancedPage* page : pages_) {
    // A page never brought to the front leaves its fields byte for byte, even a value that its
    // OnOK would normalise.
    if (page->shown) page->OnOK();
  }
  return IDOK;
}

}  // namespace ui
