#include "ui/settings_host.h"

#include <algorithm>

#include "common/debug_trace.h"
#include "ui/settings_view.h"

namespace ui {

SettingsHost::SettingsHost(wxWindow* parent, CGuiDoc& doc) : wxPanel(parent, wxID_ANY), doc_(doc) {}

SettingsHost::~SettingsHost() {
  // The panes are child windows: they go with the host; only the current one is current.
  if (pane_) pane_->Retire();
}

void SettingsHost::OnInitialUpdate() {
  if (category_ < 0) category_ = SETTINGS_MY_NUMBERS;
  ShowPane();
}

void SettingsHost::SelectSettingsCategory(int category) {
  if (category < 0 || category >= kSettingsCategoryCount) return;
  category_ = category;
  ShowPane();
}

void SettingsHost::ShowPane() {
  if (SettingsView* old = pane_) {
    pane_ = nullptr;
    old->Retire();
    old->Hide();
    retired_.push_back(old);
    CallAfter(&SettingsHost::DestroyRetiredPanes);
  }
  SettingsView* pane = CreateSettingsPane(category_, &doc_);
  if (!pane) return;
  std::string error;
  if (!pane->Create(this, &error)) {
    DebugTrace("SettingsHost: pane of category %d not made: %s\n", category_, error.c_str());
    pane->Retire();
    delete pane;
    return;
  }
  pane_ = pane;
  const wxSize size = pane->GetSize();
  pane->Move(0, 0);
  SetMinSize(size);
  SetSize(size);
  if (paneShown_ && IsShownOnScreen()) paneShown_(size);
  pane->Show();
  pane->OnInitialUpdate();
}

void SettingsHost::PostSelectRow(int row) {
  // As a message to the pane's window: it reaches the pane shown now, and is dropped when
  // that pane has gone by the time it arrives.
  if (!pane_) return;
  const uint32_t target = pane_->PaneGeneration();
  CallAfter([this, row, target] {
    if (pane_ && pane_->PaneGeneration() == target) pane_->OnSelectCategory(row);
  });
}

void SettingsHost::DestroyRetiredPanes() {
  std::vector<SettingsView*> panes;
  panes.swap(retired_);
  for (SettingsView* pane : panes) pane->Destroy();
}

}  // namespace ui
