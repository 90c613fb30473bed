// CGuiApp: the manager's one application object. It owns the configuration, the
// preferences, the event log and the command-line flags for the whole run; it starts the
// program (one instance per user), loads the resource library, makes the main frame and
// the document, and runs, from the outermost loop only, the work that must not run inside
// another loop (the frame's deferred shutdown, the document's queued events, the
// re-creation of the document in the background).
#pragma once

#include <wx/app.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "platform/messages/message_receiver.h"
#include "platform/resources.h"
#include "ui/app_deferred_work.h"
#include "ui/automation_requests.h"
#include "ui/gui_command_line.h"
#include "ui/help_map.h"
#include "ui/single_instance.h"

class CGuiDoc;
class CGuiDocPartsMaker;

class CMainFrame;

namespace ui::automation {
class Channel;
class MainFrameHost;
}

inline constexpr uint32_t HELP_CONTEXT = 0x0001;

// The company and the profile name of `RegistryKey`, split at its first "\" (no "\": the
// whole value is the company and the profile name is empty).
void SplitRegistryKey(const std::string& registryKey, std::string* company, std::string* profile);

// A new scrambling key for an installation: 40 printable ASCII characters drawn without
// bias from the system's random source, and the terminator. False when the source fails
// (`key` is then zeroed).
bool MakeScrambleKey(char key[41]);
// The installation's scrambling key, made at the first start: a new key stored when the
// installation has no valid one (a valid one is kept, so that what was stored with it stays
// readable). False when none could be made or stored (the connection store then does not
// open).
bool ProvisionInstallationScrambleKey(const CModemConfig& config);

class CGuiApp : public wxApp, public ui::CAppDeferredWork {
 public:
  CGuiApp();
  ~CGuiApp() override;

  // Start-up with the program's arguments (after its name); false ends the program.
  bool InitInstance(const std::vector<std::string>& args);
  // Frees the resource library and closes the instance's window class.
  void ExitInstance();
  // Help for the window with resource id (the low 16 bits of `data`) under HELP_CONTEXT.
  void WinHelp(uint32_t data, uint32_t command);
  // The topic that WinHelp opens (0: the help file's default topic).
  int HelpTopic(uint32_t data, uint32_t command) const;
  // What the automation channel's `sim` requests run (the program sets it before the
  // application starts when it runs on the simulated card).
  static void SetSimulatedCardHook(ui::automation::SimHook hook);

  // wxApp
  bool OnInit() override;
  int OnExit() override;
  // The message pump's pass: the toolkit's idle work, then the deferred work (at nesting 0).
  bool ProcessIdle() override;

  // CAppDeferredWork
  bool FrameCloseRequested() override;
  void ShutdownFrame() override;
  bool HasDocument() override { return m_pDoc != nullptr; }
  void ProcessDocumentEvents() override;
  bool TakeReopenRequest() override;
  void ReopenDocument() override;

  CGuiCommandLineInfo m_cmdInfo;
  CGuiDoc* m_pDoc = nullptr;
  int m_settingsCategory = -1;
  CModemConfig m_config;
  COptions m_options;
  bool m_reopenRequest = false;
  int m_cardRestartCount = 0;
  CEventLog m_eventLog;
  std::string m_resDllPath;
  platform::ResModuleHandle m_resDll = nullptr;

 private:
  bool CheckSingleInstance();
  bool OpenMainWindowReceiver();
  bool LoadResourceDll();
  void SetUpProfile();
  bool OpenDocument(bool background);
  void DeleteDocument();
  void CloseFrameAndDocument();
  // The automation channel, when QORWW_AUTOMATION names its socket; false when it does
  // not open.
  bool StartAutomation();
  void StopAutomation();

  ui::SingleInstanceLock instanceLock_;
  std::unique_ptr<platform::MessageReceiver> windowClass_;  // the main window of class WinClass
  std::unique_ptr<CGuiDocPartsMaker> maker_;
  CMainFrame* frame_ = nullptr;
  std::unique_ptr<ui::automation::MainFrameHost> automationHost_;
  std::unique_ptr<ui::automation::Requests> automationRequests_;
  std::unique_ptr<ui::automation::Channel> automation_;
};

wxDECLARE_APP(CGuiApp);
