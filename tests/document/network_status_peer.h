// The network status tests' access to the document: they start it in a state of their
// choosing (the state machine is not what they test).
#pragma once

#include <string>

#include "document/gui_doc.h"

struct NetworkStatusTestPeer {
  static void SetState(CGuiDoc& doc, int32_t state) { doc.state_ = state; }
  static void SetConnectionState(CGuiDoc& doc, int32_t state) { doc.connectionState_ = state; }
  static void SetIntent(CGuiDoc& doc, int32_t intent) { doc.reconnectIntent_ = intent; }
  static void SetRecentName(CGuiDoc& doc, const std::string& name) { doc.recentConnectionName_ = name; }
};
