// DlgProgress: the modeless progress window (template 127, bar 129) of a multi-step SIM
// write or of the firmware download. Its owner disables the frame and keeps a pointer to
// it in a slot; the window is its own and only deleter: Finish (or its last step) enables
// the parent frame again, clears the owner's slot and lets the window go, the full bar
// staying on screen for a short moment first. A window that goes any other way (its parent
// closing) clears the slot too, so the owner never holds a window that is gone.
#pragma once

#include <wx/timer.h>

#include <cstdint>

#include "document/gui_doc_ui.h"
#include "ui/dlg_base.h"

class wxGauge;

namespace ui {

class DlgProgress final : public DlgBase, public CProgressUi {
 public:
  enum : int { kTemplateId = 127, IDC_PROGRESS = 129 };
  enum : uint32_t { kIdsUpdatingSim = 32790 };
  // How long the full bar stays after the last step.
  static constexpr int kLingerMs = 100;

  // Opens the window over `parent` with `steps` steps, captioned with string `captionId`,
  // and stores it in *ownerSlot (may be null), which is cleared when the window finishes or
  // goes. Null (and the slot cleared) when the template does not load.
  static DlgProgress* Open(CProgressUi** ownerSlot, int steps, wxWindow* parent, uint32_t captionId = kIdsUpdatingSim);
  ~DlgProgress() override;

  // ---- CProgressUi
  // Range 0 to `maximum`, then the position.
  void SetPos(int position, int maximum) override;
  // One step; the last one (the step count reached) finishes the window.
  void Step() override;
  void Finish() override;

  int Position() const;
  int Range() const;
  int Steps() const { return steps_; }
  bool IsFinished() const { return finished_; }

 protected:
  void OnInitDialog() override;

 private:
  DlgProgress(CProgressUi** ownerSlot, int steps, wxWindow* parent, uint32_t captionId);
  void ClearOwnerSlot();

  CProgressUi** ownerSlot_;
  int steps_;
  uint32_t captionId_;
  wxWindow* parent_;
  wxGauge* bar_ = nullptr;
  bool created_ = false;
  bool finished_ = false;
  wxTimer linger_;
};

}  // namespace ui
