// What the automation channel's requests do, on the GUI thread: the windows addressed as
// `frame`, `top`, `dlg:<template>` or `title:<prefix>`, their controls by id, read and
// changed as a user would (with the toolkit's events), and the presses queued to run
// after the reply. The channel's thread (automation_channel.h) reads the lines; the host
// gives the frame, the document's state, the active view and the frame's commands.
#pragma once

#include <functional>
#include <string>

#include "ui/automation_channel.h"
#include "ui/automation_windows.h"

class wxWindow;

namespace ui::automation {

// What the requests ask of the program around them.
class Host {
 public:
  virtual ~Host() = default;
  // The main frame (null: none, or gone).
  virtual wxWindow* Frame() = 0;
  // The document state's name as the trace names it (GUIDOC_READY ...), "none" without one.
  virtual std::string DocumentState() = 0;
  // The active view's name (status, phonebook, messages, toolkit, settings; none).
  virtual std::string ActiveView() = 0;
  // Queue a command to the frame as a menu choice would, and the frame's close as the File
  // menu's Exit would; false when there is no frame to take it.
  virtual bool QueueCommand(int commandId) = 0;
  virtual bool QueueQuit() = 0;
};

// Runs a command of the simulated card (or "wlan ..." of its WLAN adapter): true with its
// output, false with the reason (a usage text).
using SimHook = std::function<bool(const std::string& line, std::string* reply)>;

class Requests {
 public:
  // `sim` empty: the manager runs on another card.
  Requests(Host& host, SimHook sim);

  // On the GUI thread.
  Reply Run(const Request& request);

 private:
  Host& host_;
  SimHook sim_;
  ShowOrder showOrder_;
};

}  // namespace ui::automation
