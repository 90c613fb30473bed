// A minimal modeless progress window for the UI port's DlgProgress and the frame's own
// CreateProgress, until the common progress window comes: a caption and a bar of `steps`
// steps. It belongs to the UI: Finish enables the main frame again, clears the owner's
// slot and destroys the window.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

#include "document/gui_doc_ui.h"

class wxGauge;

namespace ui {

class FrameProgress final : public wxDialog, public CProgressUi {
 public:
  FrameProgress(wxWindow* frame, CProgressUi** ownerSlot, int steps, const std::string& caption);

  void SetPos(int position, int maximum) override;
  void Step() override;
  void Finish() override;
  int Position() const;

 private:
  wxWindow* frame_;
  CProgressUi** ownerSlot_;
  int steps_;
  wxGauge* bar_;
  bool finished_ = false;
};

}  // namespace ui
