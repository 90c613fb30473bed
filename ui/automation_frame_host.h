// The automation requests' host in the manager: the main frame, its document and its
// message target (a command or the close goes there as the frame's own WM_COMMAND).
#pragma once

#include <functional>

#include "ui/automation_requests.h"

class CMainFrame;

namespace ui::automation {

class MainFrameHost : public Host {
 public:
  // `frame` gives the frame now (null once it is gone).
  explicit MainFrameHost(std::function<CMainFrame*()> frame) : frame_(std::move(frame)) {}

  wxWindow* Frame() override;
  std::string DocumentState() override;
  std::string ActiveView() override;
  bool QueueCommand(int commandId) override;
  bool QueueQuit() override;

 private:
  std::function<CMainFrame*()> frame_;
};

}  // namespace ui::automation
