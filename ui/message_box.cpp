/*
 * Shows a modal message box whose Windows-style flag word picks the buttons, the icon and the
 * default button. The constructor lays out the dialog and works out closeAnswer_, the result for
 * closing without pressing a button; Escape and OnClose both depend on it. A button press ends the
 * modal loop with that button's id, which ShowMessageBox returns through RunModal.
 */
#include "ui/message_box.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <vector>

#include "document/gui_doc_ui.h"
#include "ui/modal_loop.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

struct ButtonSpec {
  int id;
  const char* label;
};

// The low four bits of the style choose the set, and an unknown value falls back to a lone OK, so
// the list is never empty. The order matters: the default button is picked by position.
std::vector<ButtonSpec> Buttons(uint32_t style) {
  switch (style & 0x0F) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case kMbYesNoCancel:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// An empty id means no picture, and the constructor then leaves the bitmap out of the layout.
wxArtID IconArt(uint32_t style) {
  switch (style & 0xF0) {
    case MB_ICONSTOP:
      return wxART_ERROR;
    case kMbIconQuestion:
      return wxART_QUESTION;
    case MB_ICONEXCLAMATION:
      return wxART_WARNING;
    case kMbIconInformation:
      return wxART_INFORMATION;
    default:
      return wxArtID();
  }
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(wxWindow* parent, const std::string& text, const std::string& caption,
                                   uint32_t style)
    : wxDialog(parent, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  const wxArtID art = IconArt(style);
  if (!art.empty()) {
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(art, wxART_MESSAGE_BOX)), 0,
             wxALL | wxALIGN_TOP, 10);
  }
  auto* label = new wxStaticText(this, kMessageBoxTextId, ToWx(text));
  // Long text breaks into lines at most 400 pixels wide; this has to come before the dialog is
  // fitted to its contents.
  label->Wrap(400);
  top->Add(label, 1, wxALL | wxALIGN_CENTRE_VERTICAL, 10);

  const std::vector<ButtonSpec> buttons = Buttons(style);
  size_t defaultIndex = (style & 0xF00) == kMbDefButton2 ? 1 : (style & 0xF00) == kMbDefButton3 ? 2 : 0;
  // A default beyond the last button falls back to the first: the third button asked of a Yes/No
  // box gives index 2 of 2 buttons, so Yes becomes the default.
  if (defaultIndex >= buttons.size()) defaultIndex = 0;
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  closeAnswer_ = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* b = new wxButton(this, buttons[i].id, buttons[i].label);
    row->Add(b, 0, wxALL, 5);
    if (i == defaultIndex) {
      b->SetDefault();
      b->SetFocus();
    }
    // Cancel answers a close where there is one, and a lone OK does so below. A Yes/No box keeps
    // 0, meaning that closing gives no answer, and Escape is then switched off.
    if (buttons[i].id == IDCANCEL) closeAnswer_ = IDCANCEL;
  }
  if (buttons.size() == 1) closeAnswer_ = IDOK;
  SetEscapeId(closeAnswer_ ? closeAnswer_ : wxID_NONE);

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 1, wxEXPAND);
  all->Add(row, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, 5);
  SetSizerAndFit(all);
  CentreOverShownParent(this);
  Bind(wxEVT_BUTTON, &MessageBoxDialog::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &MessageBoxDialog::OnClose, this);
}

void MessageBoxDialog::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO) {
    if (IsModal()) EndModal(id);
    return;
  }
  // Other ids go on to wxDialog's own handling.
  event.Skip();
}

// With no close answer, a close that can be refused is refused, so the user has to choose Yes or
// No. One that cannot be refused counts as No.
void MessageBoxDialog::OnClose(wxCloseEvent& event) {
  int answer = closeAnswer_;
  if (!answer) {
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
    answer = IDNO;
  }
  // EndModal is valid only while the modal loop runs; otherwise the dialog is just hidden.
  if (IsModal()) {
    EndModal(answer);
  } else {
    Hide();
  }
}

int ShowMessageBox(wxWindow* parent, const std::string& text, const std::string& caption, uint32_t style) {
  MessageBoxDialog box(parent, text, caption, style);
  return RunModal(box);
}

}  // namespace ui
