// One SIM toolkit screen: what the engine hands the SIM toolkit view, a kind and a copy of
// the card's event record. Whoever holds a screen owns it; deleting it frees the copy.
#pragma once

#include <memory>

#include "dal/dal_records.h"

// Screen kinds.
enum : int {
  STK_SCREEN_MENU_SHOWN = 1,    // the main menu is showing again after an answer (no command pending)
  STK_SCREEN_SETUP_MENU = 2,    // SET UP MENU: the SIM's main menu
  STK_SCREEN_SELECT_ITEM = 3,   // SELECT ITEM: a list to choose from
  STK_SCREEN_GET_INKEY = 4,     // GET INKEY: one key
  STK_SCREEN_GET_INPUT = 5,     // GET INPUT: a text
  STK_SCREEN_DISPLAY_TEXT = 6,  // DISPLAY TEXT
  STK_SCREEN_SEND_SMS = 7,      // SEND SMS notice
  STK_SCREEN_PLAY_TONE = 8,     // PLAY TONE
};

struct StkScreen {
  int kind = 0;
  std::unique_ptr<DalRspEvtRecord> record;  // null: a screen without a command (kind 1)
};
