/*
 * Turns the window addresses and control ids of automation requests into live wx windows. An
 * application-wide event filter gives a rising number to each top-level window as it is shown; the
 * shown windows are sorted by that number with modal dialogs last, and a lookup searches the list
 * from its end, so the latest match wins. The numbers sit in one static map without a lock, so all
 * of this belongs on the GUI thread.
 */
#include "ui/automation_windows.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "ui/template_dialog.h"
#include "ui/wx_text.h"

namespace ui::automation {

namespace {

// When each top-level window was last shown (GUI thread only).
std::map<const wxWindow*, uint64_t>& ShownAt() {
  static std::map<const wxWindow*, uint64_t> shown;
  return shown;
}

}  // namespace

// Sees events before their handlers do, and returns Event_Skip on each path so that normal
// handling goes on.
struct ShowOrder::Filter : wxEventFilter {
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_SHOW && type != wxEVT_DESTROY) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr || !window->IsTopLevel()) return Event_Skip;
    // Dropping the entry keeps a later window allocated at the same address from inheriting this
    // one's place.
    if (type == wxEVT_DESTROY)
      ShownAt().erase(window);
    else if (static_cast<wxShowEvent&>(event).IsShown())
      ShownAt()[window] = ++sequence;
    return Event_Skip;
  }
  // Raised before use, so the first show gets 1 and 0 is left for windows without an entry.
  uint64_t sequence = 0;
};

ShowOrder::ShowOrder() : filter_(std::make_unique<Filter>()) { wxEvtHandler::AddFilter(filter_.get()); }

ShowOrder::~ShowOrder() {
  // wx holds only the raw pointer, so the filter is taken out before filter_ frees it.
  wxEvtHandler::RemoveFilter(filter_.get());
  // The next ShowOrder counts from 1 again; old numbers left here would mix with its own.
  ShownAt().clear();
}

std::vector<wxTopLevelWindow*> ShownTopLevelWindows() {
  std::vector<wxTopLevelWindow*> windows;
  for (auto node = wxTopLevelWindows.GetFirst(); node != nullptr; node = node->GetNext()) {
    auto* w = dynamic_cast<wxTopLevelWindow*>(node->GetData());
    if (w != nullptr && w->IsShown() && !w->IsBeingDeleted()) windows.push_back(w);
  }
  // Pairs compare modality first: a frame shown 1st, a modal dialog 2nd and a plain window 3rd
  // sort as frame, plain window, dialog.
  auto rank = [](const wxTopLevelWindow* w) {
    auto* dialog = dynamic_cast<const wxDialog*>(w);
    const auto at = ShownAt().find(w);
    return std::pair<bool, uint64_t>(dialog != nullptr && dialog->IsModal(), at == ShownAt().end() ? 0 : at->second);
  };
  std::stable_sort(windows.begin(), windows.end(),
                   [&](const wxTopLevelWindow* a, const wxTopLevelWindow* b) { return rank(a) < rank(b); });
  return windows;
}

wxWindow* FindAutomationWindow(const std::string& address, wxWindow* frame, std::string* error) {
  const std::vector<wxTopLevelWindow*> shown = ShownTopLevelWindows();
  auto last = [&](const std::function<bool(wxTopLevelWindow*)>& match) -> wxWindow* {
    const auto it = std::find_if(shown.rbegin(), shown.rend(), match);
    return it == shown.rend() ? nullptr : *it;
  };
  wxWindow* found = nullptr;
  if (address == "frame") {
    found = frame;
  } else if (address == "top") {
    found = last([](wxTopLevelWindow* w) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      return dialog != nullptr && dialog->IsModal();
    });
    if (found == nullptr) found = last([](wxTopLevelWindow* w) { return w->IsActive(); });
    if (found == nullptr) found = frame;
  } else if (address.rfind("dlg:", 0) == 0) {
    uint32_t id = 0;
    const char* first = address.data() + 4;
    const char* end = address.data() + address.size();
    const auto [ptr, ec] = std::from_chars(first, end, id);
    // The number must fill the rest of the address: "dlg:", "dlg:12x" and a value too big for 32
    // bits are refused.
    if (first == end || ec != std::errc() || ptr != end) {
      *error = "bad window " + address;
      return nullptr;
    }
    found = last([id](wxTopLevelWindow* w) {
      auto* dialog = dynamic_cast<TemplateDialog*>(w);
      return dialog != nullptr && dialog->TemplateId() == id;
    });
  } else if (address.rfind("title:", 0) == 0) {
    const std::string prefix = address.substr(6);
    // An empty prefix matches each title, so it gives the topmost window.
    found = last([&](wxTopLevelWindow* w) { return FromWx(w->GetTitle()).rfind(prefix, 0) == 0; });
  } else {
    *error = "bad window " + address;
    return nullptr;
  }
  if (found == nullptr) *error = "no window " + address;
  return found;
}

wxWindow* FindAutomationControl(wxWindow* window, const std::string& id, std::string* error) {
  if (id == "-") return window;
  // Signed, because ids that wx hands out itself are negative.
  long number = 0;
  const auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
  if (id.empty() || ec != std::errc() || ptr != id.data() + id.size()) {
    *error = "bad control id " + id;
    return nullptr;
  }
  wxWindow* first = nullptr;
  wxWindow* onScreen = nullptr;
  std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
      if (onScreen != nullptr) return;
      // A dialog is listed among its parent's children, but its controls must be reached through
      // its own address.
      if (child->IsTopLevel()) continue;
      if (child->GetId() == number) {
        if (first == nullptr) first = child;
        if (child->IsShownOnScreen()) onScreen = child;
      }
      walk(child);
    }
  };
  walk(window);
  wxWindow* found = onScreen ? onScreen : first;
  if (found == nullptr) *error = "no control";
  return found;
}

}  // namespace ui::automation
