#include "ui/main_frame_status_host.h"

#include <wx/toplevel.h>

#include "ui/icon_status_bar.h"
#include "ui/main_frame.h"
#include "ui/status_view.h"

namespace ui {

namespace {

// What the status view asks of the frame, answered by the frame the view area belongs to
// (none when the view is hosted elsewhere: the defaults then hold).
class FrameStatusHost final : public StatusViewHost {
 public:
  explicit FrameStatusHost(wxWindow* viewArea) : frame_(dynamic_cast<CMainFrame*>(wxGetTopLevelParent(viewArea))) {}

  bool IsActiveView(const wxWindow* view) override { return !frame_ || frame_->ActiveViewWindow() == view; }
  void SetFixedSize(bool fixed) override {
    if (frame_) frame_->SetFixedSize(fixed);
  }
  void OfferConnectionWizard() override {
    if (frame_) frame_->OfferConnectionWizard();
  }
  void SetPaneIcon(uint32_t iconId) override {
    if (auto* bar = frame_ ? dynamic_cast<CIconStatusBar*>(frame_->GetStatusBar()) : nullptr) bar->SetPaneIcon(iconId);
  }

 private:
  CMainFrame* frame_;
};

// The host is made before the view that keeps a pointer to it, and lives as long.
struct HostMember {
  explicit HostMember(wxWindow* parent) : host(parent) {}
  FrameStatusHost host;
};

class FrameStatusView final : private HostMember, public StatusView {
 public:
  FrameStatusView(wxWindow* parent, CGuiDoc& doc) : HostMember(parent), StatusView(parent, doc, &host) {}
};

}  // namespace

HostedView HostStatusView(wxWindow* parent, CGuiDoc& doc) {
  auto* view = new FrameStatusView(parent, doc);
  // The frame fits itself to the form's size (the controls alone end short of its margins).
  view->SetMinSize(view->GetSize());
  HostedView hosted;
  hosted.window = view;
  hosted.initialUpdate = [view] { view->OnInitialUpdate(); };
  hosted.update = [view] { view->OnUpdate(); };
  hosted.blink = [view] { view->ToggleBlink(); };
  hosted.statusUi = view;
  hosted.fixedSize = true;
  return hosted;
}

}  // namespace ui
