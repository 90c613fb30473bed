// The frame's one table of views. A real view replaces its placeholder here, e.g.
//   case MainView::kStatus: return Hosted(new StatusView(parent, doc), /*fixed*/ true);
#include "ui/main_frame_views.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/stk_engine.h"
#include "ui/settings_host.h"
#include "ui/settings_view.h"
#include "ui/stk_view.h"
#include "ui/main_frame_status_host.h"
#include "ui/phone_book_view.h"
#include "ui/messages_view.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kOnlineServices = 32779;

// A view of its own class: the frame runs its OnInitialUpdate at each switch to it.
template <class View>
HostedView Hosted(View* view, bool fixed) {
  HostedView hosted;
  hosted.window = view;
  hosted.initialUpdate = [view] { view->OnInitialUpdate(); };
  hosted.fixedSize = fixed;
  return hosted;
}

// The SIM's menu title; without one, the name of the Online Services item (the text after
// the line break of its string, as the toolkit's box captions have it).
std::string SimToolkitTitle() {
  std::string title = StkGetMenuTitle();
  if (!title.empty()) return title;
  title = LoadResString(kOnlineServices);
  const size_t lineBreak = title.find('\n');
  return lineBreak == std::string::npos ? title : title.substr(lineBreak + 1);
}

}  // namespace

HostedView CreateMainView(MainView kind, wxWindow* parent, CGuiDoc& doc) {
  switch (kind) {
    case MainView::kStatus: return HostStatusView(parent, doc);
    case MainView::kPhoneBook: return CreatePhoneBookView(parent, doc);
    case MainView::kMessages: return HostMessagesView(parent, doc);
    case MainView::kSimToolkit: {
      auto* view = new SimToolkitView(parent, doc);
      view->SetMinSize(view->GetSize());  // the frame fits its form, margins and all
      HostedView v = Hosted(view, true);
      v.titleDetail = [] { return SimToolkitTitle(); };
      return v;
    }
    case MainView::kSettings: {
      auto* host = new SettingsHost(parent, doc);
      HostedView v = Hosted(host, true);
      v.commandTarget = [host]() -> wxWindow* { return host->CurrentPane(); };
      return v;
    }
    case MainView::kNone:
      break;
  }
  return {};
}


}  // namespace ui
