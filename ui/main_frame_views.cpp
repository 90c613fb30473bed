// The frame's one table of views. A real view replaces its placeholder here, e.g.
//   case MainView::kStatus: return Hosted(new StatusView(parent, doc), /*fixed*/ true);
#include "ui/main_frame_views.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/res_util.h"
#include "document/gui_doc.h"
#include "ui/settings_host.h"
#include "ui/stk_view.h"
#include "ui/main_frame_status_host.h"
#include "ui/phone_book_view.h"
#include "ui/messages_view.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kViewNamesList = 32873;
constexpr uint32_t kFolderNamesList = 32854;  // SIM SMS;Saved Messages;Sent Items;Unsent Items;
constexpr uint32_t kBookNamesList = 32856;    // SIM Phonebook;Saved Phonebook;Phonebook
constexpr uint32_t kOnlineServices = 32779;
// The size of the fixed-size placeholders (the form of a view of fixed size).
const wxSize kFormSize(440, 300);

// A plain panel that stands in for a view whose class is still to come: it names the view
// and answers the view's UI-port calls by counting them.
class PlaceholderView final : public wxPanel,
                              public CStatusViewUi,
                              public CMessagesViewUi,
                              public CPhoneBookViewUi {
 public:
  PlaceholderView(wxWindow* parent, const std::string& name, bool fixed)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, fixed ? kFormSize : wxDefaultSize) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, ToWx(name)), 0, wxALL, 12);
    SetSizer(sizer);
    if (fixed) SetMinSize(kFormSize);
  }
  // CStatusViewUi
  void RefreshAll() override { ++refreshes; }
  void UpdateCardStatus() override { ++refreshes; }
  void UpdateConnectionStats() override {}
  void SetStatisticsText(const std::string&) override {}
  void ShowWirelessState() override {}
  // CMessagesViewUi
  void RefreshMessage(int) override { ++refreshes; }
  void UpdateFolderLabel() override { ++refreshes; }
  // CPhoneBookViewUi
  void UpdateCaption() override { ++refreshes; }

  int refreshes = 0;
};

HostedView Placeholder(wxWindow* parent, const std::string& name, bool fixed) {
  auto* view = new PlaceholderView(parent, name, fixed);
  HostedView hosted;
  hosted.window = view;
  hosted.update = [view] { ++view->refreshes; };
  hosted.fixedSize = fixed;
  return hosted;
}

// A view of its own class: the frame runs its OnInitialUpdate at each switch to it.
template <class View>
HostedView Hosted(View* view, bool fixed) {
  HostedView hosted;
  hosted.window = view;
  hosted.initialUpdate = [view] { view->OnInitialUpdate(); };
  hosted.fixedSize = fixed;
  return hosted;
}

}  // namespace

HostedView CreateMainView(MainView kind, wxWindow* parent, CGuiDoc& doc) {
  switch (kind) {
    case MainView::kStatus: return HostStatusView(parent, doc);
    case MainView::kPhoneBook: return CreatePhoneBookView(parent, doc);
    case MainView::kMessages: {
      HostedView v = Placeholder(parent, StringListItem(kViewNamesList, 2), false);
      v.messagesUi = static_cast<PlaceholderView*>(v.window);
      v.titleDetail = [&doc] { return StringListItem(kFolderNamesList, static_cast<size_t>(doc.GetMessagesViewFolder())); };
      return v;
    }
    case MainView::kStatus: {
      HostedView v = Placeholder(parent, StringListItem(kViewNamesList, 0), true);
      v.statusUi = static_cast<PlaceholderView*>(v.window);
      return v;
    }
    case MainView::kPhoneBook: {
      HostedView v = Placeholder(parent, StringListItem(kViewNamesList, 1), false);
      v.phoneBookUi = static_cast<PlaceholderView*>(v.window);
      v.titleDetail = [] { return StringListItem(kBookNamesList, 0); };
      return v;
    }
    case MainView::kMessages: return HostMessagesView(parent, doc);
    case MainView::kSimToolkit: {
      HostedView v = Hosted(new SimToolkitView(parent, doc), true);
      v.titleDetail = [] { return LoadResString(kOnlineServices); };
      return v;
    }
    case MainView::kSettings: return Hosted(new SettingsHost(parent, doc), true);
    case MainView::kNone:
      break;
  }
  return {};
}

// Tests read the placeholders' count of refresh calls.
int PlaceholderRefreshCount(wxWindow* view) {
  auto* placeholder = dynamic_cast<PlaceholderView*>(view);
  return placeholder ? placeholder->refreshes : -1;
}

}  // namespace ui
