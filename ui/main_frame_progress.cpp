/*
 * Shows a gauge that closes itself once Step has counted up to the given steps, or earlier when
 * Finish is called directly.
 */
#include "ui/main_frame_progress.h"

#include <wx/gauge.h>
#include <wx/sizer.h>

#include "ui/wx_text.h"

namespace ui {

FrameProgress::FrameProgress(wxWindow* frame, CProgressUi** ownerSlot, int steps, const std::string& caption)
    : wxDialog(frame, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      frame_(frame),
      ownerSlot_(ownerSlot),
      steps_(steps) {
  bar_ = new wxGauge(this, wxID_ANY, steps > 0 ? steps : 1, wxDefaultPosition, wxSize(260, 18));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(bar_, 0, wxEXPAND | wxALL, 12);
  SetSizerAndFit(sizer);
  CentreOnParent();
  Show();
}

// Reaching the maximum here does not close the window.
void FrameProgress::SetPos(int position, int maximum) {
  bar_->SetRange(maximum > 0 ? maximum : 1);
  bar_->SetValue(position);
}

void FrameProgress::Step() {
  if (finished_) return;
  bar_->SetValue(std::min(bar_->GetValue() + 1, bar_->GetRange()));
  // With 0 steps the range is 1 and the first Step finishes.
  if (bar_->GetValue() >= steps_) Finish();
}

int FrameProgress::Position() const { return bar_->GetValue(); }

void FrameProgress::Finish() {
  if (finished_) return;
  finished_ = true;
  if (frame_) frame_->Enable(true);
  // A slot that already points to another window is left alone.
  if (ownerSlot_ && *ownerSlot_ == this) *ownerSlot_ = nullptr;
  Hide();
  // Destroy defers the deletion of a top-level window, so Step can still return through this
  // object.
  Destroy();
}

}  // namespace ui
