/*
 * Draws the tools' message boxes and progress window with wxWidgets. Create either joins a toolkit
 * the process already runs or starts one with its own active event loop, then registers the
 * backend and remembers the one it replaced. Each change to the progress window ends in Flush,
 * which lets the toolkit repaint between the tool's steps, while a box runs modally until it is
 * answered. Progress windows must be destroyed before a backend that owns the toolkit, because its
 * end shuts the toolkit down.
 */
#include "install/toolui_wx/wx_tool_backend.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/init.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

namespace toolui_wx {

namespace {

namespace toolui = platform::toolui;

wxString FromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// The progress window's controls, as the removal tool's dialog 101 lays them out.
constexpr int kTextId = 301;
constexpr int kBarId = 201;

class WxProgress final : public toolui::Progress {
 public:
  WxProgress() {
    dialog_ = new wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION);
    // 300 by 44 dialog units with the text line at 8,8 284x12 and the bar at 8,24 284x12.
    dialog_->SetClientSize(dialog_->ConvertDialogToPixels(wxSize(300, 44)));
    // Without wxST_NO_AUTORESIZE the control would shrink or grow to fit each new text and lose
    // its laid-out width.
    text_ = new wxStaticText(dialog_, kTextId, wxString(), dialog_->ConvertDialogToPixels(wxPoint(8, 8)),
                             dialog_->ConvertDialogToPixels(wxSize(284, 12)), wxST_NO_AUTORESIZE);
    bar_ = new wxGauge(dialog_, kBarId, 100, dialog_->ConvertDialogToPixels(wxPoint(8, 24)),
                       dialog_->ConvertDialogToPixels(wxSize(284, 12)));
    dialog_->CentreOnScreen();
  }
  ~WxProgress() override {
    // A top-level window is freed by the toolkit once its pending events are done, so it is
    // destroyed rather than deleted; its child controls go with it.
    dialog_->Destroy();
    WxToolBackend::Flush();
  }

  void SetTitle(std::string_view title) override {
    dialog_->SetTitle(FromUtf8(title));
    WxToolBackend::Flush();
  }
  void SetText(std::string_view text) override {
    text_->SetLabelText(FromUtf8(text));
    WxToolBackend::Flush();
  }
  void SetPosition(int percent) override {
    // The gauge's range is 100, so 120 shows as 100 and -5 as 0.
    bar_->SetValue(std::clamp(percent, 0, 100));
    WxToolBackend::Flush();
  }
  void Show(bool shown) override {
    dialog_->Show(shown);
    if (shown) dialog_->Raise();
    WxToolBackend::Flush();
  }

 private:
  wxDialog* dialog_;
  wxStaticText* text_;
  wxGauge* bar_;
};

// defaultButton counts from 0: for kYesNo, 1 gives wxNO_DEFAULT and every other number falls back
// to wxYES_DEFAULT.
long StyleOf(const toolui::Box& box) {
  long style = wxCENTRE;
  switch (box.buttons) {
    case toolui::Buttons::kOk:
      style |= wxOK;
      break;
    case toolui::Buttons::kOkCancel:
      style |= wxOK | wxCANCEL | (box.defaultButton == 1 ? wxCANCEL_DEFAULT : wxOK_DEFAULT);
      break;
    case toolui::Buttons::kYesNo:
      style |= wxYES_NO | (box.defaultButton == 1 ? wxNO_DEFAULT : wxYES_DEFAULT);
      break;
  }
  switch (box.icon) {
    case toolui::Icon::kError: style |= wxICON_ERROR; break;
    case toolui::Icon::kWarning: style |= wxICON_WARNING; break;
    case toolui::Icon::kQuestion: style |= wxICON_QUESTION; break;
    case toolui::Icon::kInformation: style |= wxICON_INFORMATION; break;
    case toolui::Icon::kNone: break;
  }
  return style;
}

}  // namespace

// The toolkit's life: the application object and an event loop the windows can draw in.
struct WxToolBackend::Toolkit {
  wxGUIEventLoop loop;
  std::unique_ptr<wxEventLoopActivator> active;
  ~Toolkit() {
    // The activator refers to the loop and to toolkit state, so it must go before wxEntryCleanup.
    active.reset();
    wxEntryCleanup();
  }
};

std::unique_ptr<WxToolBackend> WxToolBackend::Create(int argc, char** argv) {
  if (wxTheApp) {
    // The toolkit is already running (a program or test of its own made it): draw in it.
    std::unique_ptr<WxToolBackend> backend(new WxToolBackend());
    // toolkit_ stays null on this path, so destroying the backend leaves the running toolkit
    // alone.
    backend->previous_ = toolui::SetBackend(backend.get());
    return backend;
  }
  wxApp::SetInstance(new wxApp());
  int wxArgc = argc > 0 ? 1 : 0;  // the tool's own words are not the toolkit's
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return nullptr;
  }
  std::unique_ptr<WxToolBackend> backend(new WxToolBackend());
  backend->toolkit_ = std::make_unique<Toolkit>();
  // The application's main loop is never run here; making this loop active gives Yield one to
  // dispatch events with.
  backend->toolkit_->active = std::make_unique<wxEventLoopActivator>(&backend->toolkit_->loop);
  backend->previous_ = toolui::SetBackend(backend.get());
  return backend;
}

// This body runs before the members are destroyed, so the former backend is current again before
// an owned toolkit ends. Nested backends must be destroyed in reverse order of creation.
WxToolBackend::~WxToolBackend() { toolui::SetBackend(previous_); }

void WxToolBackend::Flush() {
  // With true, a call made while another yield is in progress is ignored instead of being reported
  // as an error.
  if (wxTheApp) wxTheApp->Yield(true);
}

toolui::Answer WxToolBackend::ShowBox(const toolui::Box& box) {
  wxGenericMessageDialog dialog(nullptr, FromUtf8(box.text), FromUtf8(box.caption), StyleOf(box));
  switch (dialog.ShowModal()) {
    case wxID_OK: return toolui::Answer::kOk;
    case wxID_YES: return toolui::Answer::kYes;
    case wxID_NO: return toolui::Answer::kNo;
    // A Yes/No box has no cancel answer, so dismissing it counts as No.
    case wxID_CANCEL: return box.buttons == toolui::Buttons::kYesNo ? toolui::Answer::kNo : toolui::Answer::kCancel;
    default: return toolui::DefaultAnswer(box);
  }
}

std::unique_ptr<toolui::Progress> WxToolBackend::CreateProgress() { return std::make_unique<WxProgress>(); }

}  // namespace toolui_wx
