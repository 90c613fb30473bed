/*
 * Shows key states and a small centred icon in the panes of a status bar. The constructor sizes
 * the panes, creates the icon hidden and binds two events: a size event moves the icon and an idle
 * event refreshes the indicators. The lock keys are read anew at each refresh, while the overwrite
 * state is the one last given to the bar.
 */
#include "ui/icon_status_bar.h"

#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>

#include "common/res_util.h"
#include "ui/res_icon.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr int kIconSize = 16;
constexpr int kPaneCount = 6;
constexpr int kIndicatorMargin = 8;

}  // namespace

CIconStatusBar::CIconStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP) {
  // -1 is a variable width: the message pane takes what the fixed panes leave. The zeros are
  // filled in below.
  std::array<int, kPaneCount> widths = {-1, kIconSize, 0, 0, 0, 0};
  const std::array<std::pair<int, uint32_t>, 4> indicators = {{{kCapsPane, ID_INDICATOR_CAPS},
                                                                {kOverwritePane, ID_INDICATOR_OVR},
                                                                {kNumPane, ID_INDICATOR_NUM},
                                                                {kScrollPane, ID_INDICATOR_SCRL}}};
  // Each indicator is as wide as its text.
  for (const auto& [pane, textId] : indicators) widths[pane] = GetTextExtent(ToWx(LoadResString(textId))).x + kIndicatorMargin;
  SetFieldsCount(kPaneCount, widths.data());
  // The icon pane holds a whole icon: the bar is at least that high inside its borders.
  SetMinHeight(kIconSize + 2 * GetBorderY() + 2);
  icon_ = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(kIconSize, kIconSize));
  icon_->Hide();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    PlaceIcon();
    // Skipped so that the status bar's own size handling still runs.
    e.Skip();
  });
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    UpdateIndicators();
    e.Skip();
  });
  UpdateIndicators();
}

void CIconStatusBar::SetPaneIcon(uint32_t resourceId) {
  // Kept even when the icon cannot be loaded, so PaneIconId gives the id last asked for.
  iconId_ = resourceId;
  const wxIcon icon = resourceId != 0 ? LoadProgramIcon(resourceId, kIconSize) : wxIcon();
  if (!icon.IsOk()) {
    icon_->SetBitmap(wxNullBitmap);
    icon_->Hide();
    return;
  }
  icon_->SetIcon(icon);
  PlaceIcon();
  icon_->Show();
}

void CIconStatusBar::PlaceIcon() {
  wxRect pane;
  if (!GetFieldRect(kIconPane, pane)) return;
  // Half of the spare room goes on each side: a pane 20 wide puts the icon 2 from its left edge. A
  // smaller pane gives an offset of 0, not a negative one.
  icon_->SetSize(pane.x + std::max(0, pane.width - kIconSize) / 2, pane.y + std::max(0, pane.height - kIconSize) / 2,
                 kIconSize, kIconSize);
}

void CIconStatusBar::SetIndicator(int pane, uint32_t textId, bool on) {
  const wxString text = on ? ToWx(LoadResString(textId)) : wxString();
  // This runs at each idle event, so the text is set only when it differs, which avoids needless
  // repainting.
  if (GetStatusText(pane) != text) SetStatusText(text, pane);
}

void CIconStatusBar::UpdateIndicators() {
  SetIndicator(kCapsPane, ID_INDICATOR_CAPS, wxGetKeyState(WXK_CAPITAL));
  SetIndicator(kOverwritePane, ID_INDICATOR_OVR, overwrite_);
  SetIndicator(kNumPane, ID_INDICATOR_NUM, wxGetKeyState(WXK_NUMLOCK));
  SetIndicator(kScrollPane, ID_INDICATOR_SCRL, wxGetKeyState(WXK_SCROLL));
}

void CIconStatusBar::SetOverwrite(bool on) {
  overwrite_ = on;
  UpdateIndicators();
}

CIconStatusBar* CreateIconStatusBar(wxFrame* frame) {
  auto* bar = new CIconStatusBar(frame);
  frame->SetStatusBar(bar);
  return bar;
}

}  // namespace ui
