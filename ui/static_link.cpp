#include "ui/static_link.h"

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/stattext.h>
// After the toolkit's own static text, which it would hide otherwise.
#include <wx/generic/stattextg.h>
#include <wx/utils.h>

#include <vector>

#include "common/debug_trace.h"
#include "platform/shell/open_document.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

const std::vector<std::string>& LinkSchemes() {
  static const std::vector<std::string> schemes{"http", "https", "mailto"};
  return schemes;
}

}  // namespace

const wxColour CStaticLink::kUnvisited(0, 0, 255);
const wxColour CStaticLink::kVisited(128, 0, 128);

CStaticLink::CStaticLink(const std::string& link, bool deleteOnDestroy)
    : link_(link), deleteOnDestroy_(deleteOnDestroy), colour_(kUnvisited) {}

CStaticLink::~CStaticLink() {
  // Bound handlers of this object go with it; the control stays as it is.
  control_ = nullptr;
}

bool CStaticLink::SubclassDlgItem(int id, wxWindow* dialog) {
  if (!dialog) return false;
  auto* original = dynamic_cast<wxStaticText*>(dialog->FindWindow(id));
  if (!original) return false;
  wxWindow* parent = original->GetParent();
  // Only the plain left, centre and right styles look like a link; any other keeps the
  // control's own look.
  const long style = original->GetWindowStyleFlag() & (wxALIGN_LEFT | wxALIGN_CENTRE_HORIZONTAL | wxALIGN_RIGHT);
  auto* link = new wxGenericStaticText(parent, id, original->GetLabel(), original->GetPosition(), original->GetSize(),
                                       style | wxST_NO_AUTORESIZE);
  link->MoveAfterInTabOrder(original);
  original->Destroy();
  control_ = link;
  control_->SetFont(control_->GetFont().Underlined());
  control_->SetForegroundColour(colour_);
  control_->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  control_->SetCursor(wxCursor(wxCURSOR_HAND));
  control_->Bind(wxEVT_LEFT_DOWN, &CStaticLink::OnLeftDown, this);
  control_->Bind(wxEVT_DESTROY, &CStaticLink::OnDestroy, this);
  return true;
}

bool CStaticLink::Open() {
  if (link_.empty() && control_) link_ = FromWx(control_->GetLabel());
  if (link_.empty()) return false;
  std::string error;
  const bool opened = platform::OpenUrl(link_, LinkSchemes(), &error);
  if (!opened) {
    if (!error.empty()) DebugTrace("CStaticLink: %s", error.c_str());
    wxBell();
    return false;
  }
  colour_ = kVisited;
  if (control_) {
    control_->SetForegroundColour(colour_);
    control_->Refresh();
  }
  return true;
}

void CStaticLink::OnLeftDown(wxMouseEvent& event) {
  (void)event;
  Open();
}

void CStaticLink::OnDestroy(wxWindowDestroyEvent& event) {
  event.Skip();
  if (event.GetWindow() != control_) return;
  control_ = nullptr;
  if (!deleteOnDestroy_) return;
  // Not from inside its own handler: the object goes once the event is done.
  if (wxTheApp)
    wxTheApp->ScheduleForDestruction(this);
  else
    delete this;
}

}  // namespace ui
