/*
 * Starts, runs and ends the program around one frame and one document. InitInstance goes through
 * its steps in a fixed order and gives up at the first that fails; OnInit then calls ExitInstance
 * to undo what was done. While the program runs, ProcessIdle lets the deferred work call back into
 * this object to shut the frame down, handle document events or reopen the document. The frame's
 * final close comes back through CloseFrameAndDocument, which clears frame_ and m_pDoc, so the
 * methods that can run afterwards test these for null.
 */
#include "ui/gui_app.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/debug_trace.h"
#include "common/module_folder.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "platform/messages/message_folder.h"
#include "platform/shell/open_document.h"
#include "ui/automation_channel.h"
#include "ui/automation_frame_host.h"
#include "ui/dlg_base.h"
#include "ui/main_frame.h"
#include "ui/menu_builder.h"
#include "ui/wx_text.h"

namespace {

constexpr uint32_t kAcceleratorTable = 301;

// A function-local static is built on first use, so the hook can be set before the application
// object exists. It stays empty when nobody sets it.
ui::automation::SimHook& SimulatedCardHook() {
  static ui::automation::SimHook hook;
  return hook;
}

}  // namespace

void SplitRegistryKey(const std::string& registryKey, std::string* company, std::string* profile) {
  // "A\B\C" gives company "A" and profile "B\C", as only the first backslash splits.
  const size_t slash = registryKey.find('\\');
  *company = registryKey.substr(0, slash);
  *profile = slash == std::string::npos ? std::string() : registryKey.substr(slash + 1);
}

bool MakeScrambleKey(char key[41]) {
  static_assert(kDunScrambleKeySize == 40);
  // The printable characters 0x20 to 0x7E; a random byte of 190 or more is drawn again, so
  // that each of the 95 is equally likely.
  constexpr unsigned kChoices = 0x7F - 0x20;
  constexpr unsigned kLimit = 256 / kChoices * kChoices;
  unsigned char bytes[64];
  size_t made = 0;
  while (made < kDunScrambleKeySize) {
    const ssize_t n = getrandom(bytes, sizeof bytes, 0);
    // A signal can interrupt the call before any bytes arrive; that is no failure, so the draw is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Clears all 41 bytes, including characters already made, so that a caller who misses the
      // false result holds no partial key.
      explicit_bzero(key, kDunScrambleKeySize + 1);
      explicit_bzero(bytes, sizeof bytes);
      return false;
    }
    // A byte of 97 gives 97 % 95 = 2 and so the character 0x22, while 200 is passed over. If too
    // few bytes qualify, the outer loop draws another block; surplus bytes are dropped.
    for (ssize_t i = 0; i < n && made < kDunScrambleKeySize; ++i)
      if (bytes[i] < kLimit) key[made++] = static_cast<char>(0x20 + bytes[i] % kChoices);
  }
  key[kDunScrambleKeySize] = '\0';
  // explicit_bzero is used because the compiler may drop a plain memset on a buffer that is not
  // read again.
  explicit_bzero(bytes, sizeof bytes);
  return true;
}

bool ProvisionInstallationScrambleKey(const CModemConfig& config) {
  const std::string installation = DunInstallationKey(config);
  // Just 40 bytes, without room for a terminator: the key is read to learn whether a valid one
  // exists and is wiped at once.
  char key[kDunScrambleKeySize];
  const bool have = DunReadScrambleKey(installation.c_str(), key) == 0;
  explicit_bzero(key, sizeof key);
  if (have) return true;
  char fresh[kDunScrambleKeySize + 1];
  const bool made = MakeScrambleKey(fresh);
  // The store is not called when no key was made, and fresh is wiped whichever way it went.
  const bool stored = made && DunProvisionScrambleKey(installation.c_str(), fresh) == 0;
  explicit_bzero(fresh, sizeof fresh);
  DebugTrace("CGuiApp: %s", !made     ? "no random source for the installation's scrambling key"
                            : stored ? "a new scrambling key for the installation"
                                     : "the installation's scrambling key cannot be stored");
  return stored;
}

CGuiApp::CGuiApp() = default;

CGuiApp::~CGuiApp() { DeleteDocument(); }

bool CGuiApp::OnInit() {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ui::FromWx(argv[i]));
  if (InitInstance(args)) return true;
  // wxWidgets does not call OnExit when OnInit returns false, so the clean-up has to be called
  // here.
  ExitInstance();
  return false;
}

int CGuiApp::OnExit() {
  ExitInstance();
  return wxApp::OnExit();
}

bool CGuiApp::InitInstance(const std::vector<std::string>& args) {
  m_config.Load(m_config.SectionList.empty() ? std::string() : m_config.SectionList.front());
  // The instance check comes before the event log opens: opening it starts a new log, and
  // a second start must leave the running instance's log alone.
  if (!CheckSingleInstance()) return false;
  m_eventLog.Open(m_config.Title);
  if (!platform::messages::IsValidClassName(m_config.WinClass)) return false;
  if (!LoadResourceDll()) return false;
  SetUpProfile();
  m_options.Load();
  m_cmdInfo.Parse(args);
  // Needs both the loaded preferences and the parsed arguments, so it follows them. A start by
  // hand goes on even when AutoLaunch is 0.
  if (m_cmdInfo.startup && m_options.AutoLaunch == 0) {
    DebugTrace("CGuiApp: started with the system, automatic start is off");
    return false;
  }
  // Before the document: the connection store opens only with the installation's key.
  ProvisionInstallationScrambleKey(m_config);
  maker_ = std::make_unique<CGuiDocPartsMaker>(m_config, m_options);
  frame_ = new CMainFrame(MainFrameApp{m_config, m_options, &m_eventLog, m_cmdInfo, m_settingsCategory,
                                        m_reopenRequest, m_cardRestartCount});
  if (!frame_->IsCreated()) return false;
  frame_->SetFinalCloseHandler([this] { CloseFrameAndDocument(); });
  SetTopWindow(frame_);
  // Needs frame_, whose main window becomes the receiver's target.
  if (!OpenMainWindowReceiver()) return false;
  // Before the document: a client may follow the card's start (the PIN prompt).
  if (!StartAutomation()) return false;
  if (!OpenDocument(false)) return false;
  ui::SetDialogAccelerators(ui::LoadAcceleratorTable(kAcceleratorTable));
  return true;
}

// Also runs after a start-up that stopped half-way, so each step copes with something that was not
// made. The document is deleted before the resource library is freed.
void CGuiApp::ExitInstance() {
  StopAutomation();
  DeleteDocument();
  ui::SetDialogAccelerators(wxAcceleratorTable());
  if (m_resDll != nullptr) {
    platform::FreeResourceLibrary(m_resDll);
    m_resDll = nullptr;
  }
  windowClass_.reset();
}

// Call it before InitInstance: StartAutomation passes the hook on when it builds the request
// runner, and a hook set later is not handed over again.
void CGuiApp::SetSimulatedCardHook(ui::automation::SimHook hook) { SimulatedCardHook() = std::move(hook); }

bool CGuiApp::StartAutomation() {
  const char* path = std::getenv("QORWW_AUTOMATION");
  // An unset or empty variable means no automation, which counts as success; a channel that was
  // asked for and does not open ends the start-up.
  if (path == nullptr || *path == '\0') return true;
  // The lambda reads frame_ at each call, so after the final close the host gets null instead of
  // an old pointer.
  automationHost_ = std::make_unique<ui::automation::MainFrameHost>([this] { return frame_; });
  automationRequests_ = std::make_unique<ui::automation::Requests>(*automationHost_, SimulatedCardHook());
  std::string error;
  automation_ = ui::automation::Channel::Open(
      path, [this](const ui::automation::Request& r) { return automationRequests_->Run(r); },
      [](std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); }, &error);
  if (!automation_) DebugTrace("CGuiApp: the automation channel does not open: %s", error.c_str());
  return automation_ != nullptr;
}

// Takes things down in the reverse order of their making: the channel's callback uses the request
// runner, and the runner was built on the host.
void CGuiApp::StopAutomation() {
  if (automation_) automation_->Stop();
  automation_.reset();
  automationRequests_.reset();
  automationHost_.reset();
}

bool CGuiApp::CheckSingleInstance() { return ui::CheckSingleInstance(m_config.WinClass, instanceLock_); }

// The main window as other programs find it: a receiver of class WinClass that delivers to
// the frame. It opens with the frame, so a message never reaches a window still missing.
bool CGuiApp::OpenMainWindowReceiver() {
  std::string error;
  windowClass_ = platform::MessageReceiver::Open(m_config.WinClass, m_config.Title, frame_->MainWindow(), &error);
  if (!windowClass_) DebugTrace("CGuiApp: cannot open the main window's receiver: %s", error.c_str());
  return windowClass_ != nullptr;
}

bool CGuiApp::LoadResourceDll() {
  m_resDllPath = GetModuleFolderString() + m_config.ResDLL;
  std::string error;
  m_resDll = platform::LoadResourceLibrary(m_config.ResDLL, &error);
  if (m_resDll == nullptr) {
    // Without the library there is nothing to show a message with.
    DebugTrace("CGuiApp: resource library %s: %s", m_config.ResDLL.c_str(), error.c_str());
    return false;
  }
  // Makes the library the current one for later resource lookups, so it must precede the
  // accelerator table that InitInstance loads.
  platform::SetCurrentResourceModule(m_resDll);
  return true;
}

void CGuiApp::SetUpProfile() {
  std::string company, profile;
  SplitRegistryKey(m_config.RegistryKey, &company, &profile);
  platform::SetProfileRegistryKey(company, profile);
  SetAppDisplayName(ui::ToWx(m_config.Title));
}

bool CGuiApp::OpenDocument(bool background) {
  // Overwrites m_pDoc without deleting it, so an earlier document must be gone first;
  // ReopenDocument sees to that.
  m_pDoc = new CGuiDoc(*frame_, *maker_, m_config, m_cmdInfo.demo != 0);
  frame_->SetDocument(m_pDoc);
  if (!m_pDoc->OnNewDocument()) return false;
  // The frame stays hidden until the card is ready.
  return frame_->StartCard(background);
}

void CGuiApp::DeleteDocument() {
  // The frame lets go of the document before it is deleted, so it is not left with a dangling
  // pointer. A second call does no harm, since m_pDoc is null by then.
  if (frame_) frame_->SetDocument(nullptr);
  delete m_pDoc;
  m_pDoc = nullptr;
}

bool CGuiApp::ProcessIdle() {
  // The toolkit's answer alone decides whether more idle passes are wanted; the deferred work does
  // not change it.
  const bool more = wxApp::ProcessIdle();
  ui::RunDeferredWork(*this);
  return more;
}

bool CGuiApp::FrameCloseRequested() { return frame_ != nullptr && frame_->CloseRequested(); }

// Uses frame_ untested: call it only while there is a frame, as when FrameCloseRequested has
// returned true.
void CGuiApp::ShutdownFrame() { frame_->Shutdown(); }

// The frame's final close: the document is saved and closed, then the window, which ends
// the loop.
void CGuiApp::CloseFrameAndDocument() {
  // Saving needs the live document, so it comes before the deletion.
  if (m_pDoc) m_pDoc->SaveModified();
  DeleteDocument();
  // Cut off before the frame is destroyed, so that messages from other programs no longer go to
  // it.
  if (windowClass_) windowClass_->SetTarget(platform::kNullTarget);
  frame_->Destroy();
  frame_ = nullptr;
  // The frame goes at the next idle time, and the loop ends with it.
  wxWakeUpIdle();
}

// Requires a document; HasDocument tells whether there is one.
void CGuiApp::ProcessDocumentEvents() { m_pDoc->ProcessEvents(); }

// Reads and clears the flag in one step, so that one request leads to one reopening.
bool CGuiApp::TakeReopenRequest() {
  const bool set = m_reopenRequest;
  m_reopenRequest = false;
  return set;
}

void CGuiApp::ReopenDocument() {
  if (m_pDoc) m_pDoc->SaveModified();
  // After the final close there is no frame to show a new document, so nothing is reopened.
  if (frame_ == nullptr) return;
  frame_->Hide();
  DeleteDocument();
  OpenDocument(true);
}

int CGuiApp::HelpTopic(uint32_t data, uint32_t command) const {
  if (command != HELP_CONTEXT) return 0;
  const ui::MainView view = frame_ ? frame_->ActiveViewKind() : ui::MainView::kNone;
  // Only the low 16 bits identify the window: data 0x00020081 looks up 0x0081.
  return ui::HelpTopicFor(data & 0xFFFF, view, m_settingsCategory);
}

void CGuiApp::WinHelp(uint32_t data, uint32_t command) {
  const int topic = HelpTopic(data, command);
  DebugTrace("CGuiApp: help topic %d", topic);
  std::string error;
  if (!platform::OpenHelpFile(m_config.HelpFile, &error)) DebugTrace("CGuiApp: help: %s", error.c_str());
}
