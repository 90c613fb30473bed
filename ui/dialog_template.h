// Dialog templates of the resource library: the layout of one dialog or child panel (its
// caption, font, styles and controls with their ids and rectangles in dialog units), read
// from the text form that ui/res/dialogs/*.dlg hold. No window is made here
// (dialog_builder.h builds them).
//
// Text form, one statement a line ("#" starts a comment line; words are separated by
// blanks; texts are in double quotes, "" standing for one quote):
//   DIALOG x y cx cy                 the client rectangle in dialog units (first line)
//   CAPTION "text"
//   FONT size "face"                 "MS Sans Serif" 8 and the like: the desktop's font
//   STYLE word...                    POPUP CHILD CAPTION SYSMENU MODALFRAME BORDER
//   KIND ["text"] id x y cx cy [word...]
// KIND is one of LTEXT CTEXT RTEXT EDITTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX RADIOBUTTON
// GROUPBOX COMBOBOX LISTBOX LISTVIEW PROGRESS BITMAP; id -1 is a control that nobody
// addresses. The control words: PASSWORD AUTOHSCROLL MULTILINE READONLY NUMBER VSCROLL
// (edits), DROPDOWN DROPDOWNLIST SORT (combo and list boxes), EXTENDEDSEL (a list box of
// several selected rows, picked with Shift and Ctrl), REPORT (list views), GROUP
// (the first radio button of a group), DISABLED, HIDDEN, and IMAGE=<bitmap id> (bitmaps).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A rectangle in dialog units.
struct DluRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  bool operator==(const DluRect&) const = default;
};

enum class CtrlKind {
  kLabel,          // LTEXT, CTEXT, RTEXT
  kEdit,           // EDITTEXT
  kButton,         // PUSHBUTTON, DEFPUSHBUTTON
  kCheckBox,       // CHECKBOX
  kRadioButton,    // RADIOBUTTON
  kGroupBox,       // GROUPBOX
  kComboBox,       // COMBOBOX
  kListBox,        // LISTBOX
  kListView,       // LISTVIEW
  kProgress,       // PROGRESS
  kBitmap,         // BITMAP
};

// Control words (bits of DlgControl::flags).
enum : uint32_t {
  kCtrlAlignCentre = 1u << 0,   // CTEXT
  kCtrlAlignRight = 1u << 1,    // RTEXT
  kCtrlDefault = 1u << 2,       // DEFPUSHBUTTON
  kCtrlPassword = 1u << 3,
  kCtrlAutoHScroll = 1u << 4,
  kCtrlMultiLine = 1u << 5,
  kCtrlReadOnly = 1u << 6,
  kCtrlNumber = 1u << 7,
  kCtrlVScroll = 1u << 8,
  kCtrlDropDown = 1u << 9,
  kCtrlDropDownList = 1u << 10,
  kCtrlSort = 1u << 11,
  kCtrlReport = 1u << 12,
  kCtrlGroup = 1u << 13,
  kCtrlDisabled = 1u << 14,
  kCtrlHidden = 1u << 15,
  kCtrlExtendedSel = 1u << 16,
};

// Dialog words (bits of DlgTemplate::style).
enum : uint32_t {
  kDlgPopup = 1u << 0,
  kDlgChild = 1u << 1,
  kDlgCaption = 1u << 2,
  kDlgSysMenu = 1u << 3,
  kDlgModalFrame = 1u << 4,
  kDlgBorder = 1u << 5,
};

struct DlgControl {
  CtrlKind kind = CtrlKind::kLabel;
  int id = -1;
  std::string text;
  DluRect rect;
  uint32_t flags = 0;
  uint32_t imageId = 0;  // BITMAP: the bitmap resource shown
};

struct DlgTemplate {
  DluRect rect;
  std::string caption;
  int fontSize = 8;
  std::string fontFace = "MS Sans Serif";
  uint32_t style = 0;
  std::vector<DlgControl> controls;

  // The control with this id; null when there is none.
  const DlgControl* Find(int id) const;
};

// Reads the text form. False, with "line N: what" in `error`, for a statement that does
// not read whole (an unknown kind or word, a missing number, an unterminated text) or a
// text without a DIALOG line; `out` is then left empty.
bool ParseDialogTemplate(std::string_view text, DlgTemplate* out, std::string* error);

// Template `id` of the current resource module (then the program's table). False when no
// module has it or it does not read (the reason in `error`).
bool LoadDialogTemplate(uint32_t id, DlgTemplate* out, std::string* error = nullptr);

}  // namespace ui
