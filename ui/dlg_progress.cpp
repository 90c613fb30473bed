#include "ui/dlg_progress.h"

#include <wx/gauge.h>
#include <wx/sizer.h>

#include <algorithm>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "ui/wx_text.h"

namespace ui {

DlgProgress* DlgProgress::Open(CProgressUi** ownerSlot, int steps, wxWindow* parent, uint32_t captionId) {
  auto* window = new DlgProgress(ownerSlot, steps, parent, captionId);
  if (!window->created_) {
    delete window;  // never made: no window to destroy
    window = nullptr;
  }
  if (ownerSlot) *ownerSlot = window;
  return window;
}

DlgProgress::DlgProgress(CProgressUi** ownerSlot, int steps, wxWindow* parent, uint32_t captionId)
    : DlgBase(kTemplateId), ownerSlot_(ownerSlot), steps_(steps), captionId_(captionId), parent_(parent) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgProgress: %s", error.c_str());
    return;
  }
  bar_ = dynamic_cast<wxGauge*>(FindWindow(IDC_PROGRESS));
  if (bar_) {
    // The bar keeps its place on the form (a window's only child would otherwise fill it).
    const wxRect at = bar_->GetRect();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(at.x);
    row->Add(bar_, 0, wxFIXED_MINSIZE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(at.y);
    column->Add(row);
    bar_->SetMinSize(at.GetSize());
    SetSizer(column, false);
  }
  // Neither Escape nor the window manager's close ends it: its owner or its last step does.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    else Destroy();
  });
  linger_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Destroy(); });
  InitDialog();
  CentreOnParent();
  Show();
  Update();
}

DlgProgress::~DlgProgress() {
  linger_.Stop();
  ClearOwnerSlot();
}

void DlgProgress::OnInitDialog() {
  SetTitle(ToWx(LoadResString(captionId_)));
  if (bar_) {
    bar_->SetRange(std::max(steps_, 1));
    bar_->SetValue(0);
  }
}

void DlgProgress::ClearOwnerSlot() {
  if (ownerSlot_ && *ownerSlot_ == this) *ownerSlot_ = nullptr;
  ownerSlot_ = nullptr;
}

void DlgProgress::SetPos(int position, int maximum) {
  if (finished_ || bar_ == nullptr) return;
  bar_->SetRange(std::max(maximum, 1));
  bar_->SetValue(std::clamp(position, 0, bar_->GetRange()));
}

void DlgProgress::Step() {
  if (finished_) return;
  if (bar_) bar_->SetValue(std::min(bar_->GetValue() + 1, bar_->GetRange()));
  if (Position() >= steps_) Finish();
}

int DlgProgress::Position() const { return bar_ ? bar_->GetValue() : 0; }
int DlgProgress::Range() const { return bar_ ? bar_->GetRange() : 0; }

// The owner is done with the window at once (its slot cleared, the frame usable again);
// the window itself goes a moment later, so that the full bar is seen. The parent is
// enabled here and never later: an owner that opens the next window in that moment keeps
// its frame disabled.
void DlgProgress::Finish() {
  if (finished_) return;
  finished_ = true;
  if (parent_) parent_->Enable(true);
  ClearOwnerSlot();
  Update();
  linger_.StartOnce(kLingerMs);
}

}  // namespace ui
