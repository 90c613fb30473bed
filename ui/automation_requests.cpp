/*
 * Carries out parsed automation requests on the GUI thread against the real wx windows.
 * Requests::Run answers the verbs that need no window first, then finds the window from the first
 * argument and the control from the second. Reading and setting happen at once, with the events
 * that a user's change would cause, while clicks, keys, activations and closes are queued until
 * the handler has returned. The helpers choose the control's kind by dynamic_cast, so the order of
 * the tests matters where one class is also another.
 */
#include "ui/automation_requests.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "ui/automation_windows.h"
#include "ui/icon_list_label.h"
#include "ui/screenshot.h"
#include "ui/settings_category_list.h"
#include "ui/template_dialog.h"
#include "ui/wx_text.h"

namespace ui::automation {

namespace {

// Reads decimal or 0x numbers and needs the whole text to be one: "0x1F" gives 31, while "12a"
// stops at the a and fails, as does a value too large for a long.
bool ParseNumber(const std::string& text, long* out) {
  const char* first = text.data();
  const char* last = first + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    first += 2;
    base = 16;
  }
  if (first == last) return false;
  const auto [end, ec] = std::from_chars(first, last, *out, base);
  return ec == std::errc() && end == last;
}

// Runs `act` on the window after the reply has gone, when the window is still there.
void Queue(wxWindow* window, std::function<void(wxWindow*)> act) {
  // An action can open a modal dialog and return only when that closes; run inside the handler it
  // would hold back the reply until then. The weak reference turns null if the window is destroyed
  // before the action's turn.
  wxWeakRef<wxWindow> ref(window);
  wxTheApp->CallAfter([ref, act = std::move(act)] {
    if (ref && !ref->IsBeingDeleted()) act(ref.get());
  });
}

// wx sends no command event when a program changes a check box, radio button or selection, so the
// callers use this to let the page's handlers run as after a user's change.
void SendCommandEvent(wxWindow* control, wxEventType type, int value, const wxString& text = wxString()) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  event.SetInt(value);
  event.SetString(text);
  control->HandleWindowEvent(event);
}

std::string Flag(bool on) { return on ? "1" : "0"; }

// ---- reading a control

std::string ControlText(wxWindow* w) {
  // A combo box is also an item container, so it is tested first to return its typed text rather
  // than the selected item. The test for wxControl comes late because lists, gauges and the like
  // are controls too and would give their label. A list gives the number of its first selected
  // row, or -1.
  if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(w)) return FromWx(tlw->GetTitle());
  if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return FromWx(text->GetValue());
  if (auto* check = dynamic_cast<wxCheckBox*>(w)) return Flag(check->IsChecked());
  if (auto* radio = dynamic_cast<wxRadioButton*>(w)) return Flag(radio->GetValue());
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) return FromWx(combo->GetValue());
  if (auto* list = dynamic_cast<wxListCtrl*>(w))
    return std::to_string(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  if (auto* items = dynamic_cast<wxItemContainer*>(w)) return FromWx(items->GetStringSelection());
  if (auto* drawn = dynamic_cast<SettingsCategoryList*>(w)) return drawn->RowText(drawn->GetSelection());
  if (auto* gauge = dynamic_cast<wxGauge*>(w)) return std::to_string(gauge->GetValue());
  if (auto* slider = dynamic_cast<wxSlider*>(w)) return std::to_string(slider->GetValue());
  if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) return std::to_string(spin->GetValue());
  // GetLabelText drops the mnemonic marks: "&Save" reads as "Save".
  if (auto* control = dynamic_cast<wxControl*>(w)) return FromWx(control->GetLabelText());
  return FromWx(w->GetLabel());
}

std::vector<std::vector<std::string>> ControlRows(wxWindow* w, bool* known) {
  std::vector<std::vector<std::string>> rows;
  *known = true;
  if (auto* list = dynamic_cast<wxListCtrl*>(w)) {
    // Only the report view is read by columns; the other views give one cell, the icon's label.
    const int columns = list->InReportView() ? std::max(list->GetColumnCount(), 1) : 1;
    for (long row = 0; row < list->GetItemCount(); ++row) {
      std::vector<std::string> cells;
      for (int c = 0; c < columns; ++c)
        cells.push_back(list->InReportView() ? FromWx(list->GetItemText(row, c)) : IconLabelText(*list, row));
      rows.push_back(std::move(cells));
    }
  } else if (auto* tree = dynamic_cast<wxTreeCtrl*>(w)) {
    const wxTreeItemId root = tree->GetRootItem();
    const bool hiddenRoot = tree->HasFlag(wxTR_HIDE_ROOT);
    // Depth is shown as leading empty cells: a node at depth 2 gives two empty cells and then its
    // text. A hidden root starts at -1, which writes no row for it and puts its children at depth
    // 0.
    std::function<void(const wxTreeItemId&, int)> walk = [&](const wxTreeItemId& item, int depth) {
      if (depth >= 0) {
        std::vector<std::string> cells(static_cast<size_t>(depth));
        cells.push_back(FromWx(tree->GetItemText(item)));
        rows.push_back(std::move(cells));
      }
      wxTreeItemIdValue cookie;
      for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
        walk(child, depth + 1);
    };
    if (root.IsOk()) walk(root, hiddenRoot ? -1 : 0);
  } else if (auto* items = dynamic_cast<wxItemContainerImmutable*>(w)) {
    for (unsigned i = 0; i < items->GetCount(); ++i) rows.push_back({FromWx(items->GetString(i))});
  } else if (auto* drawn = dynamic_cast<SettingsCategoryList*>(w)) {
    // The settings' drawn category list: its rows' texts as drawn.
    for (size_t i = 0; i < drawn->GetItemCount(); ++i) rows.push_back({drawn->RowText(static_cast<int>(i))});
  } else {
    *known = false;
  }
  return rows;
}

// ---- changing a control as a user would

Reply SetItem(wxWindow* w, wxItemContainer* items, const std::string& text) {
  int index = wxNOT_FOUND;
  long number = 0;
  // "#2" means the item at index 2. A "#" not followed by a number, such as "#x", is looked up as
  // an item's text, and an index out of range stays wxNOT_FOUND.
  if (!text.empty() && text[0] == '#' && ParseNumber(text.substr(1), &number)) {
    if (number >= 0 && number < static_cast<long>(items->GetCount())) index = static_cast<int>(number);
  } else {
    index = items->FindString(ToWx(text), true);
  }
  auto* combo = dynamic_cast<wxComboBox*>(w);
  if (index == wxNOT_FOUND) {
    // An editable combo box takes any text, as typed.
    if (combo == nullptr || combo->HasFlag(wxCB_READONLY)) return Reply::Error("no item " + text);
    combo->SetValue(ToWx(text));
    return Reply::Ok();
  }
  auto* listBox = dynamic_cast<wxListBox*>(w);
  // With multiple selection SetSelection would add to the items already chosen.
  if (listBox != nullptr && listBox->HasMultipleSelection()) listBox->DeselectAll();
  items->SetSelection(index);
  // SetSelection sends no event itself, so the one that fits the control's class is sent by hand.
  const wxEventType type = combo ? wxEVT_COMBOBOX : listBox ? wxEVT_LISTBOX : wxEVT_CHOICE;
  SendCommandEvent(w, type, index, items->GetString(static_cast<unsigned>(index)));
  return Reply::Ok();
}

Reply SetControl(wxWindow* w, const std::string& text) {
  if (!w->IsEnabled()) return Reply::Error("disabled");
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
    if (!edit->IsEditable()) return Reply::Error("read-only");
    edit->SetValue(ToWx(text));  // with its change event: the edit's filters see the text as typed
    return Reply::Ok();
  }
  if (auto* check = dynamic_cast<wxCheckBox*>(w)) {
    if (text != "0" && text != "1") return Reply::Error("a check box takes 0 or 1");
    const bool on = text == "1";
    if (check->IsChecked() != on) {
      check->SetValue(on);
      SendCommandEvent(w, wxEVT_CHECKBOX, on ? 1 : 0);
    }
    return Reply::Ok();
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
    if (text != "0" && text != "1") return Reply::Error("a radio button takes 0 or 1");
    if (text == "0") {
      // A user turns a radio button off only by choosing another of its group.
      return radio->GetValue() ? Reply::Error("choose another radio button of the group") : Reply::Ok();
    }
    if (!radio->GetValue()) {
      radio->SetValue(true);
      SendCommandEvent(w, wxEVT_RADIOBUTTON, 1);
    }
    return Reply::Ok();
  }
  // Choices, combo boxes and list boxes end here; a combo box is no wxTextCtrl and so passes the
  // first test.
  if (auto* items = dynamic_cast<wxItemContainer*>(w)) return SetItem(w, items, text);
  return Reply::Error("cannot set a " + FromWx(w->GetClassInfo()->GetClassName()));
}

void SelectListRow(wxListCtrl* list, long row) {
  // As a click does: the other rows lose their selection, the row gets it and the focus.
  for (long other = -1; (other = list->GetNextItem(other, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
    if (other != row) list->SetItemState(other, 0, wxLIST_STATE_SELECTED);
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list->EnsureVisible(row);
}

// Selects the row (with the selection event); false when the control has no rows to select.
bool SelectRow(wxWindow* w, long row, std::string* error) {
  if (auto* list = dynamic_cast<wxListCtrl*>(w)) {
    if (row < 0 || row >= list->GetItemCount()) {
      *error = "no row " + std::to_string(row);
      return false;
    }
    SelectListRow(list, row);  // the list sends its selection events itself
    return true;
  }
  if (auto* drawn = dynamic_cast<wxVListBox*>(w)) {
    if (row < 0 || row >= static_cast<long>(drawn->GetItemCount())) {
      *error = "no row " + std::to_string(row);
      return false;
    }
    drawn->SetSelection(static_cast<int>(row));
    SendCommandEvent(w, wxEVT_LISTBOX, static_cast<int>(row));
    return true;
  }
  auto* items = dynamic_cast<wxItemContainer*>(w);
  if (items == nullptr) {
    *error = "no rows to select in a " + FromWx(w->GetClassInfo()->GetClassName());
    return false;
  }
  if (row < 0 || row >= static_cast<long>(items->GetCount())) {
    *error = "no row " + std::to_string(row);
    return false;
  }
  // The "#row" form selects by position, so rows with equal texts stay distinct. The range test
  // above keeps an editable combo box from taking "#9" as typed text.
  Reply r = SetItem(w, items, "#" + std::to_string(row));
  if (!r.ok) *error = r.text;
  return r.ok;
}

// Reports the activation that a double click or Return causes. It only sends the event: selecting
// the row is the caller's part, as SelectRow does for the activate verb.
void ActivateRow(wxWindow* w, long row) {
  if (auto* list = dynamic_cast<wxListCtrl*>(w)) {
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    event.SetIndex(row);
    // Handlers may read the row from the event's index or from its item, so both carry it.
    event.m_item.SetId(row);
    event.m_item.SetText(list->GetItemText(row));
    list->HandleWindowEvent(event);
  } else if (auto* items = dynamic_cast<wxItemContainer*>(w)) {
    // The row was checked when the request ran, but the items can have changed before this queued
    // call.
    if (row < static_cast<long>(items->GetCount()))
      SendCommandEvent(w, wxEVT_LISTBOX_DCLICK, static_cast<int>(row), items->GetString(static_cast<unsigned>(row)));
  }
}

// Clicks a button, toggles a check box, chooses a radio button.
void Press(wxWindow* w) {
  if (auto* check = dynamic_cast<wxCheckBox*>(w)) {
    check->SetValue(!check->IsChecked());
    SendCommandEvent(w, wxEVT_CHECKBOX, check->IsChecked() ? 1 : 0);
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
    radio->SetValue(true);
    SendCommandEvent(w, wxEVT_RADIOBUTTON, 1);
  } else {
    SendCommandEvent(w, wxEVT_BUTTON, 0);
  }
}

// Press sends a button event to whatever is no check box or radio button, so its callers test the
// window here first.
bool Pressable(wxWindow* w) {
  return dynamic_cast<wxAnyButton*>(w) != nullptr || dynamic_cast<wxCheckBox*>(w) != nullptr ||
         dynamic_cast<wxRadioButton*>(w) != nullptr;
}

// ---- keys

struct KeyName {
  const char* name;
  int code;
};
// The names that the key verb accepts, matched with their case. Insert and Delete have no case in
// PressKey's switch, so they act only through accelerators and event handlers.
constexpr KeyName kKeys[] = {
    {"Return", WXK_RETURN}, {"Escape", WXK_ESCAPE}, {"Insert", WXK_INSERT}, {"Delete", WXK_DELETE}, {"Tab", WXK_TAB},
};

wxKeyEvent KeyEvent(wxEventType type, wxWindow* w, int code) {
  wxKeyEvent key(type);
  key.m_keyCode = code;
  // Codes below WXK_START are characters, so Return carries 13 here; Insert lies above it and
  // carries none.
  key.m_uniChar = code < WXK_START ? static_cast<wxChar>(code) : static_cast<wxChar>(WXK_NONE);
  key.SetEventObject(w);
  key.SetId(w->GetId());
  return key;
}

// The command an accelerator of the window or its menu bar gives the key (-1: none).
int AcceleratorCommand(wxWindow* w, const wxKeyEvent& key) {
  // Goes outward from the control, so the nearest table that knows the key wins. The walk ends at
  // the top-level window: a dialog's parent can be the main frame, whose accelerators must not
  // fire from inside the dialog.
  for (wxWindow* a = w; a != nullptr; a = a->GetParent()) {
    if (const wxAcceleratorTable* table = a->GetAcceleratorTable(); table && table->IsOk()) {
      const int command = table->GetCommand(key);
      if (command != -1) return command;
    }
    if (a->IsTopLevel()) {
      auto* frame = dynamic_cast<wxFrame*>(a);
      wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
      if (bar == nullptr) break;
      std::function<int(wxMenu*)> search = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
          if (item->IsSubMenu()) {
            if (const int id = search(item->GetSubMenu()); id != -1) return id;
            continue;
          }
          // GetAccel returns a new entry that the caller owns.
          std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
          // KeyEvent sets no modifiers, so only entries without them can match, and a disabled
          // item is passed over.
          if (accel && accel->GetKeyCode() == key.GetKeyCode() && accel->GetFlags() == wxACCEL_NORMAL &&
              item->IsEnabled())
            return item->GetId();
        }
        return -1;
      };
      for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        if (const int id = search(bar->GetMenu(m)); id != -1) return id;
      break;
    }
  }
  return -1;
}

// The key as the toolkit delivers a press: the char hook up to the top-level window, the
// accelerators, the key-down and char events of the control, then what the toolkit itself
// does with the key (Return: the edit's Enter event, the list's activation or the default
// button; Tab: the next control; Escape: the dialog's close).
void PressKey(wxWindow* w, int code) {
  wxKeyEvent hook = KeyEvent(wxEVT_CHAR_HOOK, w, code);
  // A hook handler that takes the key ends the press, unless it called DoAllowNextEvent to let the
  // following events through.
  if (w->HandleWindowEvent(hook) && !hook.IsNextEventAllowed()) return;
  wxWindow* top = wxGetTopLevelParent(w);
  // An accelerator replaces the control's own key events: the menu command goes to the top-level
  // window and nothing after it runs.
  if (const int command = AcceleratorCommand(w, KeyEvent(wxEVT_KEY_DOWN, w, code)); command != -1) {
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(top);
    top->HandleWindowEvent(menu);
    return;
  }
  wxKeyEvent down = KeyEvent(wxEVT_KEY_DOWN, w, code);
  // HandleWindowEvent is true when a handler took the event without calling Skip; the same test
  // ends the press after the list and char events.
  if (w->HandleWindowEvent(down)) return;
  auto* list = dynamic_cast<wxListCtrl*>(w);
  if (list != nullptr) {
    wxListEvent listKey(wxEVT_LIST_KEY_DOWN, list->GetId());
    listKey.SetEventObject(list);
    listKey.SetKeyCode(code);
    listKey.SetIndex(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    if (list->HandleWindowEvent(listKey)) return;
  }
  wxKeyEvent ch = KeyEvent(wxEVT_CHAR, w, code);
  if (w->HandleWindowEvent(ch)) return;
  switch (code) {
    case WXK_RETURN: {
      auto* edit = dynamic_cast<wxTextCtrl*>(w);
      // Only an edit with wxTE_PROCESS_ENTER keeps Return to itself; another edit falls through to
      // the default button.
      if (edit != nullptr && edit->HasFlag(wxTE_PROCESS_ENTER)) {
        SendCommandEvent(w, wxEVT_TEXT_ENTER, 0, edit->GetValue());
        return;
      }
      if (list != nullptr) {
        const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        // A list keeps Return even with no row selected, so the default button is not pressed from
        // it.
        if (row != -1) ActivateRow(list, row);
        return;
      }
      if (auto* box = dynamic_cast<wxListBox*>(w); box != nullptr && box->GetSelection() != wxNOT_FOUND) {
        ActivateRow(box, box->GetSelection());
        return;
      }
      auto* tlw = dynamic_cast<wxTopLevelWindow*>(top);
      wxWindow* def = tlw ? tlw->GetDefaultItem() : nullptr;
      if (def != nullptr && def->IsEnabled() && Pressable(def)) Press(def);
      return;
    }
    case WXK_TAB:
      w->Navigate();
      return;
    case WXK_ESCAPE:
      if (dynamic_cast<wxDialog*>(top) != nullptr) top->Close();
      return;
    default:
      return;
  }
}

}  // namespace

// ---- the requests

Requests::Requests(Host& host, SimHook sim) : host_(host), sim_(std::move(sim)) {}

// Relies on ParseRequest for a known verb with the right number of arguments, as r.args is indexed
// unchecked.
Reply Requests::Run(const Request& r) {
  const std::string& verb = r.verb;
  if (verb == "ping") return Reply::Ok();
  if (verb == "state") return Reply::Ok(host_.DocumentState());
  if (verb == "view") return Reply::Ok(host_.ActiveView());
  if (verb == "windows") {
    std::vector<std::vector<std::string>> rows;
    for (wxTopLevelWindow* w : ShownTopLevelWindows()) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      auto* templ = dynamic_cast<TemplateDialog*>(w);
      // Each row holds the kind, the template id (0 without a template), 1 for a modal dialog, and
      // the title.
      const char* kind = w == host_.Frame() ? "frame" : dialog ? "dialog" : "other";
      rows.push_back({kind, std::to_string(templ ? templ->TemplateId() : 0), Flag(dialog && dialog->IsModal()),
                      FromWx(w->GetTitle())});
    }
    return Reply::Rows(std::move(rows));
  }
  if (verb == "command") {
    long id = 0;
    // Both forms work: "57665" and "0xE141" name the same command. Ids must fit in 16 bits.
    if (!ParseNumber(r.args[0], &id) || id < 0 || id > 0xFFFF) return Reply::Error("bad command id " + r.args[0]);
    return host_.QueueCommand(static_cast<int>(id)) ? Reply::Ok() : Reply::Error("no frame");
  }
  if (verb == "quit") return host_.QueueQuit() ? Reply::Ok() : Reply::Error("no frame");
  if (verb == "sim") {
    if (!sim_) return Reply::Error("no simulated card");
    std::string output;
    if (!sim_(r.args[0], &output)) return Reply::Error(output.empty() ? "bad simulated card command" : output);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    // Line feeds at the end are dropped; those inside reach the client as \n, since FormatReply
    // escapes them.
    return Reply::Ok(output);
  }

  // The verbs on a window.
  std::string error;
  wxWindow* window = FindAutomationWindow(r.args[0], host_.Frame(), &error);
  if (window == nullptr) return Reply::Error(error);
  if (verb == "close") {
    // Queued because Close can run a handler that opens a modal question, which would keep the
    // reply waiting.
    Queue(window, [](wxWindow* w) { w->Close(); });
    return Reply::Ok();
  }
  if (verb == "shot") {
    if (!window->IsShown()) return Reply::Error("not shown");
    return SaveWindowScreenshot(window, r.args[1]) ? Reply::Ok() : Reply::Error("the screenshot did not save");
  }

  // The verbs on a control.
  wxWindow* control = FindAutomationControl(window, r.args[1], &error);
  if (control == nullptr) return Reply::Error(error);
  if (verb == "get") return Reply::Ok(ControlText(control));
  // The TABs between class, shown and enabled pass through Escape, so the client reads them as the
  // two characters \t.
  if (verb == "info")
    return Reply::Ok(FromWx(control->GetClassInfo()->GetClassName()) + "\t" + Flag(control->IsShownOnScreen()) + "\t" +
                     Flag(control->IsEnabled()));
  if (verb == "set") return SetControl(control, r.args[2]);
  if (verb == "rows") {
    bool known = false;
    auto rows = ControlRows(control, &known);
    return known ? Reply::Rows(std::move(rows)) : Reply::Error("no rows in a " + FromWx(control->GetClassInfo()->GetClassName()));
  }
  if (verb == "click") {
    if (!Pressable(control)) return Reply::Error("not a button");
    if (!control->IsShownOnScreen()) return Reply::Error("hidden");
    if (!control->IsEnabled()) return Reply::Error("disabled");
    Queue(control, Press);
    return Reply::Ok();
  }
  if (verb == "key") {
    const auto* key = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyName& k) { return r.args[2] == k.name; });
    if (key == std::end(kKeys)) return Reply::Error("unknown key " + r.args[2]);
    if (!control->IsEnabled()) return Reply::Error("disabled");
    Queue(control, [code = key->code](wxWindow* w) { PressKey(w, code); });
    return Reply::Ok();
  }
  if (verb == "select" || verb == "activate") {
    long row = 0;
    if (!ParseNumber(r.args[2], &row)) return Reply::Error("bad row " + r.args[2]);
    if (!control->IsEnabled()) return Reply::Error("disabled");
    // The selection is made before the reply, so a bad row is reported; only the activation, which
    // may open a dialog, is queued.
    if (!SelectRow(control, row, &error)) return Reply::Error(error);
    if (verb == "activate") Queue(control, [row](wxWindow* w) { ActivateRow(w, row); });
    return Reply::Ok();
  }
  // Answers a verb of two or more arguments that kVerbs lists but no branch above handles.
  return Reply::Error("unknown verb " + verb);
}

}  // namespace ui::automation
