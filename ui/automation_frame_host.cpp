/*
 * Answers the automation requests about the main frame and passes commands to it. The frame is
 * asked for anew in each call, so one that has gone gives "none" or false instead of a stale
 * pointer. Commands and the quit are posted, not run inside the request.
 */
#include "ui/automation_frame_host.h"

#include "common/txt_map.h"
#include "document/gui_doc.h"
#include "document/gui_doc_states.h"
#include "platform/message_target.h"
#include "ui/main_frame.h"

namespace ui::automation {

namespace {

// The File menu's Exit.
constexpr int kCmdAppExit = 57665;

}  // namespace

wxWindow* MainFrameHost::Frame() { return frame_(); }

std::string MainFrameHost::DocumentState() {
  CMainFrame* frame = frame_();
  CGuiDoc* doc = frame ? frame->Document() : nullptr;
  return doc ? TxtMapLookup(kGuiDocStateNames, doc->GetState()) : "none";
}

std::string MainFrameHost::ActiveView() {
  CMainFrame* frame = frame_();
  switch (frame ? frame->ActiveViewKind() : MainView::kNone) {
    case MainView::kStatus: return "status";
    case MainView::kPhoneBook: return "phonebook";
    case MainView::kMessages: return "messages";
    case MainView::kSimToolkit: return "toolkit";
    case MainView::kSettings: return "settings";
    case MainView::kNone: break;
  }
  return "none";
}

bool MainFrameHost::QueueCommand(int commandId) {
  CMainFrame* frame = frame_();
  // True says only that the command is queued, not that it has run.
  return frame != nullptr && platform::PostMessage(frame->MainWindow(), platform::kWmCommand, static_cast<uintptr_t>(commandId), 0);
}

bool MainFrameHost::QueueQuit() { return QueueCommand(kCmdAppExit); }

}  // namespace ui::automation
