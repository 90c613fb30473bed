/*
 * Works out the state of each main-frame command from a FrameCommandState alone, touching no
 * window. FrameCommandUpdate picks the rule by command number and passes the recent-connection
 * item to RecentConnection, which has several cases of its own. Menu wording comes from the
 * resource library, either as a text filled with the title or as one item of a list string,
 * counted from 0.
 */
#include "ui/frame_command_rules.h"

#include "common/res_util.h"
#include "ui/main_frame_layout.h"
#include "ui/res_format.h"

namespace ui {

namespace {

constexpr uint32_t kIdsRecentConnection = 32906;  // Disconnect;No Connection;Connect to ;
constexpr uint32_t kIdsReconnecting = 32930;
constexpr uint32_t kIdsAutoConnecting = 32932;
constexpr uint32_t kIdsRadioWithWlan = 32970;     // Turn GSM/GPRS Radio Off;... On
constexpr uint32_t kIdsRadio = 32897;             // Turn Radio Off;Turn Radio On;
constexpr uint32_t kIdsWlanRadio = 32971;         // Turn 802.11 Radio Off;... On
constexpr uint32_t kIdsCopyMoveTo = 32917;        // Copy to ;Move to ;
constexpr uint32_t kIdsFolderNames = 32854;
constexpr uint32_t kIdsBookNames = 32856;
constexpr uint32_t kIdsInformation = 32975;
constexpr uint32_t kIdsOpen = 57672;
constexpr uint32_t kIdsAbout = 57671;
constexpr int kCmdShowMainWindow = 32857;

constexpr int kConnected = 1;
constexpr int kIdle = 0;

std::string Filled(uint32_t id, const std::string& title) { return FillPlaceholders(LoadResString(id), {title}); }

// Add New, Export and Import: the phone-book view with a book that can be worked on.
bool BookUsable(const FrameCommandState& s) {
  // The saved book (1) can be used as soon as it is shown; the SIM book (0) must have been read
  // first.
  return s.activeView == MainView::kPhoneBook && (s.phoneBook == 1 || s.simBookRead);
}

CommandUpdate RecentConnection(const FrameCommandState& s) {
  CommandUpdate u;
  u.handled = true;
  // Comes before the connection state: while a reconnect is pending the item just reports it and
  // cannot be chosen.
  if (s.reconnectPending) {
    u.text = StringListItem(s.autoConnecting ? kIdsAutoConnecting : kIdsReconnecting, 0);
    u.enable = false;
    return u;
  }
  if (s.connectionState == kIdle) {
    // With a recent connection "Home" the item reads "Connect to Home"; with none it reads "No
    // Connection" and is disabled.
    u.enable = !s.recentConnection.empty();
    u.text = u.enable ? StringListItem(kIdsRecentConnection, 2) + s.recentConnection
                      : StringListItem(kIdsRecentConnection, 1);
  } else if (s.connectionState == kConnected) {
    u.text = StringListItem(kIdsRecentConnection, 0);
  } else {
    u.text = s.statusText;
    u.enable = false;
  }
  // Runs after the text is chosen and can only disable, so the wording still follows the
  // connection state when the radio is off or there is no service.
  if (!s.radioOn || !s.networkInService) u.enable = false;
  return u;
}

}  // namespace

CommandUpdate FrameCommandUpdate(int commandId, const FrameCommandState& s) {
  CommandUpdate u;
  // Assumed for every case; the default branch takes it back for an id without a rule.
  u.handled = true;
  switch (commandId) {
    // The view items assign check in both cases, so an inactive view gets an explicit false, which
    // differs from an empty check.
    case 32774: u.check = s.activeView == MainView::kStatus; break;
    case 32771: u.check = s.activeView == MainView::kSettings; break;
    case 32773: u.check = s.activeView == MainView::kPhoneBook; break;
    case 32772: u.check = s.activeView == MainView::kMessages; break;
    case 32779: u.check = s.activeView == MainView::kSimToolkit; break;
    case 32775: u.enable = s.dunInitialised; break;
    case 32974: u.text = Filled(kIdsInformation, s.title); break;
    case 32781:
    case 32788:
    case 32787: u.enable = BookUsable(s); break;
    case 32851: u.enable = BookUsable(s) && s.selectedEntries == 1; break;
    case 32844:
    // The text names the action, not the state: with the radio on, item 0 offers to turn it off.
    case 32886: u.text = StringListItem(s.wlanPresent ? kIdsRadioWithWlan : kIdsRadio, s.radioOn ? 0 : 1); break;
    case 32973:
    case 32972: u.text = StringListItem(kIdsWlanRadio, s.wlanRadioOn ? 0 : 1); break;
    // These are ID_EDIT_DELETE and ID_EDIT_SELECT_ALL of edit_commands.h; the frame's own rule
    // keeps them disabled.
    case 32846:
    case 57642: u.enable = false; break;
    case 59140: u.enable = s.insertToggled; break;
    case kCmdShowMainWindow: u.text = Filled(kIdsOpen, s.title); break;
    case 57664: u.text = Filled(kIdsAbout, s.title); break;
    case 32914: return RecentConnection(s);
    case 32898:
    case 32899: {
      const std::string verb = StringListItem(kIdsCopyMoveTo, commandId == 32898 ? 0 : 1);
      // Folder 0 is the SIM folder, so the text names item 1 as the target; in other folders or
      // views the bare verb stays, disabled.
      if (s.activeView == MainView::kMessages && s.messagesFolder == 0) {
        u.text = verb + StringListItem(kIdsFolderNames, 1);
        u.enable = s.simMessagesRead && s.messageSelected;
      } else {
        u.text = verb;
        u.enable = false;
      }
      break;
    }
    case 32915:
    case 32916: {
      const std::string verb = StringListItem(kIdsCopyMoveTo, commandId == 32915 ? 0 : 1);
      if (s.activeView == MainView::kPhoneBook && s.simBookRead) {
        // The target is the book not shown: with the saved book (1) on screen item 0 is named,
        // with the SIM book (0) item 1. Either direction involves the SIM book, hence the
        // simBookRead test above.
        u.text = verb + StringListItem(kIdsBookNames, s.phoneBook == 1 ? 0 : 1);
        u.enable = s.selectedEntries > 0;
      } else {
        u.text = verb;
        u.enable = false;
      }
      break;
    }
    case 32927: u.enable = s.windowVisible; break;
    // The bars' toggles are marked while their bar shows (the frame's default for them).
    case 59392: u.check = s.toolBarShown; break;
    case 59393: u.check = s.statusBarShown; break;
    default: u.handled = false; break;
  }
  return u;
}

}  // namespace ui
