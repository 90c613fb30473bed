// The phone-book view as the main frame hosts it: the frame's services behind the view's
// host interface.
#include <wx/toplevel.h>

#include "ui/command_ids.h"
#include "ui/edit_commands.h"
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
  // The frame's menu and tool commands of the view reach it through the frame's routing.
  // Modify, Copy To and Move To take the frame's update rules (with their texts); Delete and
  // the Edit commands the view's own.
  for (int command : std::initializer_list<int>{ID_EDIT_DELETE, ID_PB_MODIFY, ID_PB_COPY_TO, ID_PB_MOVE_TO, ID_EDIT_SELECT_ALL, ID_EDIT_COPY,
                      ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
    const int id = ToWxCommandId(command);
    view->Bind(wxEVT_MENU, [view, command](wxCommandEvent&) { view->OnCommand(command); }, id);
    if (command != ID_PB_MODIFY && command != ID_PB_COPY_TO && command != ID_PB_MOVE_TO)
      view->Bind(wxEVT_UPDATE_UI, [view, command](wxUpdateUIEvent& e) { e.Enable(view->IsCommandEnabled(command)); }, id);
  }
  HostedView hosted;
  hosted.window = view;
  hosted.initialUpdate = [view] { view->OnInitialUpdate(); };
  hosted.update = [view] { view->OnUpdate(); };
  hosted.titleDetail = [view] { return view->BookText(); };
  hosted.phoneBookUi = view;
  return hosted;
}

}  // namespace ui
