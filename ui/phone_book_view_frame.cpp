// The phone-book view as the main frame hosts it: the frame's services behind the view's
// host interface.
#include <wx/toplevel.h>

#include "ui/main_frame.h"
#include "ui/main_frame_views.h"
#include "ui/phone_book_view.h"

namespace ui {

namespace {

class FramePhoneBookHost final : public PhoneBookViewHost {
 public:
  explicit FramePhoneBookHost(CMainFrame& frame) : frame_(frame) {}
  bool IsActiveView(const wxWindow* view) override { return frame_.ActiveViewWindow() == view; }
  void SetFixedSize(bool fixed) override { frame_.SetFixedSize(fixed); }
  void UpdateTitle() override { frame_.UpdateTitle(); }
  void ActivateFrame() override { frame_.ActivateMainWindow(); }
  void CreateProgress(int steps) override { frame_.CreateProgress(steps); }
  void StepProgress() override { frame_.StepProgress(); }
  void CloseProgress() override { frame_.CloseProgress(); }
  bool UpdateAllViews() override {
    frame_.UpdateAllViews();
    return true;
  }
  void ShowPhoneBookView() override { frame_.OnPhoneBook(); }
  void RunCommand(int commandId) override { frame_.OnCommand(commandId); }

 private:
  CMainFrame& frame_;
};

}  // namespace

HostedView CreatePhoneBookView(wxWindow* parent, CGuiDoc& doc) {
  auto* view = new PhoneBookView(parent, doc);
  if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent)))
    view->AdoptHost(std::make_unique<FramePhoneBookHost>(*frame));
  HostedView hosted;
  hosted.window = view;
  hosted.initialUpdate = [view] { view->OnInitialUpdate(); };
  hosted.update = [view] { view->OnUpdate(); };
  hosted.titleDetail = [view] { return view->BookName(); };
  hosted.phoneBookUi = view;
  return hosted;
}

}  // namespace ui
