/*
 * Turns a parsed dialog template into live wx windows. The two Create...FromTemplate functions
 * share one order: create the window, set its font, measure the dialog units with that font, size
 * the window, then make the controls. Each step depends on the one before, because every rectangle
 * is scaled by units that come from the font.
 */
#include "ui/dialog_builder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/case_fold.h"
#include "ui/res_bitmap.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr std::array<std::string_view, 6> kDialogFaces = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                                          "Microsoft Sans Serif", "Tahoma", "Segoe UI"};

// The height of a combo box's field, in dialog units: that of the forms' edits.
constexpr int kComboFieldHeight = 14;

// Rounds as the Windows MulDiv does for positive values.
int MulDiv(int value, int mul, int div) {
  // The product is taken in 64 bits so that it cannot overflow before the division.
  long long p = static_cast<long long>(value) * mul;
  // Adding half the divisor rounds halves away from zero: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4
  // = 11, and -7 gives -11 the same way.
  return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

long EditStyle(uint32_t f) {
  long style = wxBORDER_SUNKEN;
  if (f & kCtrlPassword) style |= wxTE_PASSWORD;
  // Only a multi-line edit gets the horizontal scroll bar; AUTOHSCROLL on a single-line one
  // changes nothing.
  if (f & kCtrlMultiLine) style |= wxTE_MULTILINE | ((f & kCtrlAutoHScroll) ? wxHSCROLL : 0);
  if (f & kCtrlReadOnly) style |= wxTE_READONLY;
  return style;
}

// A check mark or radio dot of the desktop's theme may need more height than the template
// gives (GTK draws no smaller); the rectangle's position and width stay.
wxWindow* AtLeastBestHeight(wxWindow* w) {
  const wxSize size = w->GetSize();
  const int best = w->GetBestSize().GetHeight();
  if (size.GetHeight() < best) w->SetSize(wxSize(size.GetWidth(), best));
  return w;
}

wxWindow* CreateControl(wxWindow* host, const DlgControl& c, const DialogUnits& units) {
  // Any negative id, not only -1, lets wx choose one.
  const wxWindowID id = c.id < 0 ? wxID_ANY : c.id;
  const wxRect r = units.ToPixels(c.rect);
  const wxPoint pos = r.GetPosition();
  const wxSize size = r.GetSize();
  const wxString text = ToWx(c.text);
  switch (c.kind) {
    case CtrlKind::kLabel: {
      long align = (c.flags & kCtrlAlignCentre) ? wxALIGN_CENTRE_HORIZONTAL
                   : (c.flags & kCtrlAlignRight) ? wxALIGN_RIGHT
                                                 : wxALIGN_LEFT;
      // Without wxST_NO_AUTORESIZE a later SetLabel would shrink or grow the label away from its
      // template rectangle, and the alignment would lose the width it works in.
      return new wxStaticText(host, id, text, pos, size, align | wxST_NO_AUTORESIZE);
    }
    case CtrlKind::kEdit: {
      auto* edit = new wxTextCtrl(host, id, text, pos, size, EditStyle(c.flags));
      // SetValidator keeps its own clone, so passing a temporary is fine. The filter acts on typed
      // characters.
      if (c.flags & kCtrlNumber) edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
      return edit;
    }
    case CtrlKind::kButton: {
      auto* button = new wxButton(host, id, text, pos, size);
      if (c.flags & kCtrlDefault) button->SetDefault();
      return button;
    }
    case CtrlKind::kCheckBox:
      return AtLeastBestHeight(new wxCheckBox(host, id, text, pos, size));
    case CtrlKind::kRadioButton:
      // wxRB_GROUP starts a new group that the radio buttons created next join, so the template
      // order decides which buttons exclude each other.
      return AtLeastBestHeight(new wxRadioButton(host, id, text, pos, size, (c.flags & kCtrlGroup) ? wxRB_GROUP : 0));
    case CtrlKind::kGroupBox:
      return new wxStaticBox(host, id, text, pos, size);
    case CtrlKind::kComboBox: {
      // A combo without DROPDOWN becomes a read-only choice list, whether or not it says
      // DROPDOWNLIST.
      long style = (c.flags & kCtrlDropDown) ? wxCB_DROPDOWN : wxCB_READONLY;
      if (c.flags & kCtrlSort) style |= wxCB_SORT;
      // A Windows combo's height includes its drop-down list; its field is as tall as an
      // edit of the form. The desktop's own field may be taller than the rows the form
      // leaves for it, so it gets no more than that.
      auto* combo = new wxComboBox(host, id, wxString(), pos, wxSize(size.x, -1), 0, nullptr, style);
      // With baseY 16 the limit is 14 * 16 / 8 = 28 pixels: a native field of 34 is cut to 28, one
      // of 26 stays as it is.
      combo->SetSize(wxSize(size.x, std::min(combo->GetSize().GetHeight(), units.YToPixels(kComboFieldHeight))));
      if (style & wxCB_READONLY) {
        // A list of choices opens at a click in its field too, not only on its arrow.
        combo->Bind(wxEVT_LEFT_DOWN, [combo](wxMouseEvent& event) {
          // An enabled combo does not skip the event, so the control's default click handling does
          // not run on top of Popup.
          if (!combo->IsEnabled()) return event.Skip();
          combo->SetFocus();
          combo->Popup();
        });
      }
      return combo;
    }
    case CtrlKind::kListBox: {
      long style = ((c.flags & kCtrlExtendedSel) ? wxLB_EXTENDED : wxLB_SINGLE) | ((c.flags & kCtrlSort) ? wxLB_SORT : 0);
      return new wxListBox(host, id, pos, size, 0, nullptr, style);
    }
    case CtrlKind::kListView: {
      long style = ((c.flags & kCtrlReport) ? wxLC_REPORT : wxLC_ICON) | wxBORDER_SUNKEN;
      return new wxListCtrl(host, id, pos, size, style);
    }
    case CtrlKind::kProgress:
      return new wxGauge(host, id, 100, pos, size, wxGA_HORIZONTAL | wxGA_SMOOTH);
    case CtrlKind::kBitmap: {
      // With no image id, or a bitmap that does not load, the control is still made, empty, and
      // keeps its id and rectangle.
      wxBitmap bitmap = c.imageId ? LoadResBitmap(c.imageId) : wxBitmap();
      return new wxStaticBitmap(host, id, bitmap.IsOk() ? wxBitmapBundle(bitmap) : wxBitmapBundle(), pos, size);
    }
  }
  // Each CtrlKind returns from the switch; a value outside the enum gives null, which
  // CreateTemplateControls passes over.
  return nullptr;
}

long DialogStyle(uint32_t s) {
  long style = 0;
  if (s & kDlgCaption) style |= wxCAPTION;
  if (s & kDlgSysMenu) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
  if (s & (kDlgBorder | kDlgModalFrame)) style |= wxBORDER_DEFAULT;
  // A window without a caption gets a thin border, since it has no title bar to set it off.
  if (!(s & kDlgCaption)) style |= wxBORDER_SIMPLE;
  return style;
}

}  // namespace

int DialogUnits::XToPixels(int x) const { return MulDiv(x, baseX, 4); }
int DialogUnits::YToPixels(int y) const { return MulDiv(y, baseY, 8); }

wxRect DialogUnits::ToPixels(const DluRect& r) const {
  return wxRect(XToPixels(r.x), YToPixels(r.y), XToPixels(r.cx), YToPixels(r.cy));
}

wxFont TemplateFont(const DlgTemplate& t) {
  for (std::string_view face : kDialogFaces) {
    // The face is matched without case, and the system font replaces it whole except for the size.
    if (platform::EqualsNoCase(face, t.fontFace)) {
      wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
      font.SetPointSize(t.fontSize);
      return font;
    }
  }
  // The swiss family guides the choice of a substitute when the desktop lacks the named face.
  return wxFont(wxFontInfo(t.fontSize).FaceName(ToWx(t.fontFace)).Family(wxFONTFAMILY_SWISS));
}

void UsePageFont(wxWindow* window, wxWindow* book, uint32_t templateId) {
  DlgTemplate t;
  // A default DlgTemplate asks for "MS Sans Serif" at 8 points, so a failed load still ends in the
  // desktop's GUI font at that size.
  if (!LoadDialogTemplate(templateId, &t)) t = DlgTemplate();
  window->SetFont(TemplateFont(t));
  if (book) book->SetFont(window->GetFont());
}

DialogUnits MeasureDialogUnits(wxWindow* window, const wxFont& font) {
  int w = 0;
  int h = 0;
  window->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h, nullptr, nullptr, &font);
  DialogUnits units;
  // The text holds 52 letters, so w / 26 is twice the average width, and adding 1 before halving
  // rounds it: a width of 338 gives 13, then (13 + 1) / 2 = 7. An extent of zero gives 1 instead.
  units.baseX = w > 0 ? (w / 26 + 1) / 2 : 1;
  units.baseY = h > 0 ? h : 1;
  return units;
}

// The flags are applied after creation, and a hidden or disabled control still exists, so code can
// find it by id and show or enable it later.
void CreateTemplateControls(wxWindow* host, const DlgTemplate& t, const DialogUnits& units) {
  for (const DlgControl& c : t.controls) {
    wxWindow* w = CreateControl(host, c, units);
    if (!w) continue;
    if (c.flags & kCtrlDisabled) w->Disable();
    if (c.flags & kCtrlHidden) w->Hide();
  }
}

bool CreateDialogFromTemplate(wxDialog* dialog, wxWindow* parent, const DlgTemplate& t) {
  if (!dialog->Create(parent, wxID_ANY, ToWx(t.caption), wxDefaultPosition, wxDefaultSize, DialogStyle(t.style))) {
    return false;
  }
  const wxFont font = TemplateFont(t);
  // Set before any control is made, because children take over the parent's font when they are
  // created.
  dialog->SetFont(font);
  const DialogUnits units = MeasureDialogUnits(dialog, font);
  // The template measures the client area, so the frame and title bar come on top. Its x and y are
  // not used for a dialog.
  dialog->SetClientSize(units.XToPixels(t.rect.cx), units.YToPixels(t.rect.cy));
  CreateTemplateControls(dialog, t, units);
  // Comes last because centring needs the final size.
  CentreOverShownParent(dialog);
  return true;
}

bool CreatePanelFromTemplate(wxPanel* panel, wxWindow* parent, const DlgTemplate& t) {
  if (!panel->Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
  const wxFont font = TemplateFont(t);
  panel->SetFont(font);
  const DialogUnits units = MeasureDialogUnits(panel, font);
  // Unlike a dialog, a panel also takes the template's x and y, as a position inside its parent.
  panel->SetSize(units.ToPixels(t.rect));
  CreateTemplateControls(panel, t, units);
  return true;
}

}  // namespace ui
