/*
 * Carries out the forced stop of the program: it marks the frame, closes the pop-ups, optionally
 * shows a message, and posts the close.
 */
#include "ui/fatal_exit.h"

#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc_ui.h"
#include "ui/message_box.h"
#include "ui/res_format.h"
#include "ui/thread_popups.h"

namespace ui {

namespace {

constexpr uint32_t kAppWillExitId = 32820;
bool g_running = false;

}  // namespace

bool FatalErrorExitRunning() { return g_running; }

void FatalErrorExit(FatalExitFrame& frame, const CModemConfig& config, bool show, uint32_t stringId) {
  if (g_running) return;
  // Set before the box opens, because a second fatal condition can arrive while the box waits for
  // its OK.
  g_running = true;
  frame.SetForcedClose();
  CloseThreadPopups();
  if (show) {
    std::string text = LoadConfigString(config, stringId);
    const std::string exitText = LoadResString(kAppWillExitId);
    text = text.empty() ? exitText : text + " " + exitText;
    ShowMessageBox(frame.BoxParent(), text, config.Title, MB_OK);
  }
  // Posted after the box has returned, so the message is answered before the frame gets its close.
  frame.PostClose();
  g_running = false;
}

}  // namespace ui
