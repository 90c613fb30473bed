// The main frame's update rules: whether each of its commands is enabled, checked, and
// what its menu text says, worked out without a window from a picture of the document and
// the frame (the frame fills it; tests script it).
#pragma once

#include <optional>
#include <string>

#include "ui/main_frame_layout.h"

namespace ui {

struct FrameCommandState {
  MainView activeView = MainView::kNone;
  std::string title;            // the program's title (%1 of the texts)
  bool dunInitialised = false;  // the dial-up layer is up
  bool radioOn = false;
  bool wlanPresent = false;     // the WLAN radio's item is in the menu
  bool wlanRadioOn = false;
  // The phone-book view: the book shown (0 SIM, 1 saved), whether the SIM book was read,
  // the entries selected.
  int phoneBook = 0;
  bool simBookRead = false;
  int selectedEntries = 0;
  // The messages view: the folder shown (0 the SIM folder), whether the SIM messages were
  // read, whether a message is selected.
  int messagesFolder = 0;
  bool simMessagesRead = false;
  bool messageSelected = false;
  // The most recent connection: a reconnect counting down or waiting (an automatic one),
  // the connection state (0 idle, 1 connected, other: under way), the recent connection's
  // name, the document's status text, and whether the network has service (neither
  // "No Service", "Searching...", "Registration Denied" nor no status).
  bool reconnectPending = false;
  bool autoConnecting = false;
  int connectionState = 0;
  std::string recentConnection;
  std::string statusText;
  bool networkInService = false;
  bool insertToggled = false;  // the OVR indicator
  bool windowVisible = false;
  // The bars that View's Toolbar and Status Bar show and hide.
  bool toolBarShown = false;
  bool statusBarShown = false;
};

struct CommandUpdate {
  bool handled = false;  // false: the frame has no rule (the toolkit's default: enabled)
  bool enable = true;
  std::optional<bool> check;
  std::optional<std::string> text;
};

// The frame's rule for `commandId` in `state`; texts come from the resource library.
CommandUpdate FrameCommandUpdate(int commandId, const FrameCommandState& state);

}  // namespace ui
