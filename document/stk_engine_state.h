// The SIM toolkit engine's one state, shared by its source files (not for other modules).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_payloads.h"
#include "dal/dal_records.h"
#include "document/dal_data.h"
#include "document/dal_request.h"
#include "document/dal_result_sink.h"
#include "document/stk_screen.h"

class CGuiDoc;
class CGuiDocLink;
class CStkViewUi;

// The menu answer: StkOnSetupMenu when it completed for this attachment.
class CStkMenuSink final : public CDalResultSink {
 public:
  bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
};

// Answers and selections: the outcome is not examined; the list's own item goes with it.
class CStkResponseSink final : public CDalResultSink {
 public:
  bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
};

struct StkEngineState {
  StkEngineState();

  DalMenuRecord setupMenu{};  // the SIM's main menu as last received
  int currentKind = STK_SCREEN_SETUP_MENU;
  std::unique_ptr<DalRspEvtRecord> current;  // the command being shown (all zero at first)
  std::string title;                         // title and list lines as last shown
  std::vector<std::string> itemTexts;
  std::deque<StkScreen*> pending;  // screens waiting for the view, newest at the front
  CDalData menuItem;
  CDalRequestList menuList;
  CStkMenuSink menuSink;
  CStkResponseSink responseSink;
  int32_t generation = 0;  // context of every list sent; a new one at each attach and detach
  CStkViewUi* view = nullptr;
  CGuiDocLink* link = nullptr;
  CGuiDoc* doc = nullptr;
  bool dispatching = false;            // an event is being handled (a box may be open)
  std::deque<DalRspEvtRecord*> held;   // events that arrived meanwhile, oldest first
};

StkEngineState& StkState();

// The menu answer arrived: set-up menu, texts, current command, View menu item, tool bar.
void StkOnSetupMenu();
