// The SIM toolkit engine: carries the SIM card's own menus and dialogues between the card
// and the SIM toolkit view. Each proactive command of the SIM arrives as a DAL event (18 to
// 29); the engine turns it into a screen for the view or answers it at once, and sends the
// user's answers back as terminal responses ("*MTRES=") or menu selections ("*MTMENU=").
// It fetches the SIM's main menu when the card becomes ready, puts the Online Services item
// into the View menu, and answers for the user when an exchange stays silent (timer 10).
//
// One SIM, one engine: free functions over one state, attached by the document at its
// construction and detached at its destruction. Graphical thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dal/dal_payloads.h"
#include "dal/dal_records.h"
#include "document/gui_doc_parts.h"
#include "document/stk_screen.h"

class CGuiDoc;
class CStkViewUi;

// Terminal response: which command is answered.
enum : int32_t {
  STK_TR_DISPLAY_TEXT = 0,
  STK_TR_GET_INKEY = 1,
  STK_TR_GET_INPUT = 2,
  STK_TR_PLAY_TONE = 3,
  STK_TR_SELECT_ITEM = 4,  // also the end of a dialogue
  STK_TR_SEND_SMS = 5,
  STK_TR_SETUP_MENU_SHOWN = 8,
  STK_TR_REFRESH = 10,
};
// Terminal response: its result.
enum : int32_t {
  STK_RESULT_DONE = 0,
  STK_RESULT_ENDED = 10,  // ended or refused
  STK_RESULT_BACK = 11,   // the user went back or cancelled
};
inline constexpr int32_t kStkNoAdditionalInfo = 99;
inline constexpr int32_t kStkNoItem = -1;

// The command id of the View menu's Online Services item (and its string).
inline constexpr uint32_t kStkMenuCommand = 32779;

// ---- attachment (the document)
// Zeroes the set-up menu and the current command, current kind 2, a new generation,
// document set, empty request lists.
void StkInit(CGuiDoc& doc);
// Link set; the link's SIM toolkit hook = StkEventHook.
void StkAttach(CGuiDocLink& link);
// Frees every pending screen and every held event, clears the texts, forgets view, link
// and document, and moves to a new generation (a result asked for before is ignored).
void StkShutdown();
// The program's one attachment, as the document's maker hands it out.
CGuiDocStk& StkEngineAttachment();

// ---- the view
// Registers the view (null: none) while attached; whether it was set.
bool StkSetView(CStkViewUi* view);

// ---- events (the link's dispatch)
// The link's SIM toolkit hook: true when the record was handled and freed (consumed).
// An event that arrives while one is being handled (a DISPLAY TEXT box is open) is kept
// and handled after it, in the order of arrival.
bool StkEventHook(DalRspEvtRecord* record);
// Handles one event record (not freed); false for a number outside 18 to 29 or while
// detached.
bool StkDispatchEvent(const DalRspEvtRecord* record);

// ---- requests to the card
// When the card becomes ready and the SIM toolkit is supported: asks for the SIM's menu
// (while attached).
void StkRequestSetupMenu();
void StkQueueSetupMenu();
// Sends the chosen item of the main menu (1-based) and starts the time-out.
void StkMenuSelect(int32_t item);
// Sends a terminal response and starts the time-out. The answer text is copied bounded,
// at a character boundary, and cut back to what the command line carries in the coding;
// a text that cannot go in the command's coding (GSM codes with a double quote, a control
// character or a character without a code) is refused: nothing is sent, the result is
// DAL_ERR_CONVERSION. DAL_OK when queued; DAL_ERR_NOT_OPEN while detached. The answer is
// never traced.
int StkTerminalResponse(int32_t command, int32_t result, int32_t additionalInfo, int32_t coding,
                        const std::string& text, int32_t item);
// The input limit of the view's edits for an answer in this coding: the answer field's
// room, held to what the command line carries (characters of two GSM codes and those
// beyond UCS-2 take more; StkTerminalResponse cuts what does not fit).
size_t StkAnswerMaxChars(int32_t coding);
// Ends an open SIM dialogue (shutdown): when attached, a dialogue is open (current kind
// not 2) and the SIM has a menu title, answers (4, 10).
void StkEndSession();

// ---- the time-out (timer 10 on the main window)
void StkStartTimer();
void StkStopTimer();
// Timer 10: "No response from network." in the view, and the dialogue is ended for the
// user (4, 10), which starts the timer again.
void StkTimerProc(uint32_t timerId);

// ---- texts and the current screen
std::string StkGetMenuTitle();
// Caption of the SIM toolkit's message boxes: Title + " - " + the menu title (or the name
// of the Online Services item when the SIM gave none).
std::string StkGetWindowTitle();
// The screen shown now: its kind, and its record when it has one; the title and, when
// given, the list lines as the view shows them.
void StkSaveScreen(const StkScreen& screen, const std::string& title, const std::vector<std::string>* lines);
int StkGetCurrentKind();
const DalRspEvtRecord& StkGetCurrentCommand();
const std::string& StkGetTitle();
const std::vector<std::string>& StkGetItemTexts();

// ---- screens waiting for the view (newest first)
void StkHistoryPush(StkScreen* screen);
// The front screen (the caller owns it), null when none.
StkScreen* StkHistoryPop();
bool StkHistoryIsEmpty();
// A new screen with a copy of the whole record (null: none).
StkScreen* StkMakeScreen(int kind, const DalRspEvtRecord* record);

// The item texts of a menu record, as many as it announces within its room (a count beyond
// the room, or below zero, gives what the record holds).
std::vector<std::string> StkMenuLines(const DalMenuRecord& menu);
