// Builds wx windows from dialog templates (dialog_template.h): the dialog or panel with the
// template's caption, font and size, and its controls with the template's ids at their
// rectangles, converted from dialog units with the dialog font as Windows does (a
// horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height).
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>

#include "ui/dialog_template.h"

namespace ui {

// The dialog base units of a font: average character width and height, in pixels.
struct DialogUnits {
  int baseX = 1;
  int baseY = 1;
  wxRect ToPixels(const DluRect& r) const;
  int XToPixels(int x) const;
  int YToPixels(int y) const;
};

// The font a template asks for: the Windows dialog faces ("MS Sans Serif", "MS Shell Dlg",
// "Microsoft Sans Serif", "Tahoma", "Segoe UI") become the desktop's default GUI font at
// the template's size; another face is asked for by name at that size.
wxFont TemplateFont(const DlgTemplate& t);

// Gives a sheet or wizard made of template pages (`window`, created, and its page book
// `book` when it has one) the font of template `templateId` (the default template font when
// it does not load): its tabs, title and the buttons made after this then match what the
// pages show.
void UsePageFont(wxWindow* window, wxWindow* book, uint32_t templateId);

// The base units of `font` as measured on `window` (a created window).
DialogUnits MeasureDialogUnits(wxWindow* window, const wxFont& font);

// Makes the template's controls on `host`, in template order (the tab order); each window
// carries the template's id (wxID_ANY for -1) and the converted rectangle.
void CreateTemplateControls(wxWindow* host, const DlgTemplate& t, const DialogUnits& units);

// Creates `dialog` (constructed, not yet created) on `parent` from the template: caption,
// frame styles, font, client size, controls; centred on the parent. False when the window
// does not create.
bool CreateDialogFromTemplate(wxDialog* dialog, wxWindow* parent, const DlgTemplate& t);

// The same for a child panel (a view or settings pane) at the template's position.
bool CreatePanelFromTemplate(wxPanel* panel, wxWindow* parent, const DlgTemplate& t);

}  // namespace ui
