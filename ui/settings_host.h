// SettingsHost: the settings view that the main frame hosts. It lives as long as the frame
// and shows one settings pane at a time, the pane of the current settings category; a
// category change retires the old pane (its answers are dropped from then on), makes the
// new one, and destroys the old window afterwards, outside the old pane's own handlers.
//
// The frame calls OnInitialUpdate when it first shows the view and SelectSettingsCategory
// for its category commands; the panes call SelectSettingsCategory from their category list
// and PostSelectRow for the list's selection messages.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <vector>

class CGuiDoc;

namespace ui {

class SettingsView;

class SettingsHost : public wxPanel {
 public:
  SettingsHost(wxWindow* parent, CGuiDoc& doc);
  ~SettingsHost() override;

  // Shows the pane of the current category (none chosen yet: My Numbers).
  void OnInitialUpdate();
  // Sets the current category when it is 0 to 24 and shows its pane. A category without a
  // pane leaves the view empty.
  void SelectSettingsCategory(int category);
  // -1 while none was chosen.
  int SettingsCategory() const { return category_; }
  SettingsView* CurrentPane() const { return pane_; }
  CGuiDoc& Document() const { return doc_; }

  // The category list's selection message to the pane shown now (dropped when that pane
  // has been replaced by the time the message arrives).
  void PostSelectRow(int row);
  // Each time a pane is shown, with its size (the frame fixes its own size to fit it).
  void SetPaneShownHook(std::function<void(const wxSize&)> hook) { paneShown_ = std::move(hook); }
  // Destroys the retired panes now (it happens by itself on the next turn of the loop).
  void DestroyRetiredPanes();

 private:
  void ShowPane();

  CGuiDoc& doc_;
  int category_ = -1;
  SettingsView* pane_ = nullptr;
  std::vector<SettingsView*> retired_;
  std::function<void(const wxSize&)> paneShown_;
};

// The pane of a category (its template not made yet); null for a category without one.
SettingsView* CreateSettingsPane(int category, CGuiDoc* doc);

}  // namespace ui
