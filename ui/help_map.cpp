/*
 * Turns a window's resource id into a help topic number. The main window's id leads to a choice by
 * view and, in the settings view, by category; two dialog ids depend on the same pair, and the
 * others are looked up in a fixed table. Nothing is stored between calls, so equal arguments give
 * equal topics.
 */
#include "ui/help_map.h"

#include <utility>

namespace ui {
namespace {

int SettingsTopic(int category) {
  static constexpr std::pair<int, int> kRows[] = {
      {1, 1041}, {2, 1064}, {5, 1045}, {6, 1062}, {9, 1010}, {10, 1050},
      {11, 1026}, {14, 1020}, {15, 1019}, {16, 1018}, {20, 1057}, {21, 1056},
  };
  for (const auto& [c, topic] : kRows)
    if (c == category) return topic;
  // A category without a row, such as 3, gets this topic and not 0.
  return 1048;
}

int MainWindowTopic(MainView view, int category) {
  switch (view) {
    case MainView::kStatus: return 1066;
    case MainView::kPhoneBook: return 1049;
    case MainView::kMessages: return 1038;
    case MainView::kSimToolkit: return 1063;
    case MainView::kSettings: return SettingsTopic(category);
    case MainView::kNone: break;
  }
  return 0;
}

// The PIN dialogs follow the settings pane they were opened from.
int ChangePinTopic(MainView view, int category) {
  if (view != MainView::kSettings) return 0;
  if (category == 5) return 1003;
  if (category == 6) return 1062;
  if (category >= 19 && category <= 21) return 1055;
  return 0;
}

}  // namespace

int HelpTopicFor(uint32_t resourceId, MainView view, int settingsCategory) {
  static constexpr std::pair<uint32_t, int> kDialogs[] = {
      {134, 1015}, {137, 1035}, {138, 1013}, {216, 1013}, {257, 1013}, {140, 1024},
      {141, 1006}, {142, 1000}, {213, 1000}, {214, 1000}, {215, 1000}, {152, 1072},
      {153, 1073}, {163, 1009}, {168, 1009}, {164, 1060}, {286, 1060}, {165, 1049},
      {166, 1023}, {167, 1032}, {169, 1001}, {170, 1071}, {249, 1050}, {256, 1051},
      {274, 1027},
  };
  // These ids are tested before the table because their topic depends on what the main window
  // shows.
  if (resourceId == 121) return MainWindowTopic(view, settingsCategory);
  if (resourceId == 161 || resourceId == 285) return ChangePinTopic(view, settingsCategory);
  for (const auto& [id, topic] : kDialogs)
    if (id == resourceId) return topic;
  return 0;
}

}  // namespace ui
