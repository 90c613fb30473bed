// Which help topic a help request opens: the asking window's resource id (121 the main
// window, else a dialog's template id), what the main window shows, and the settings
// category of the application.
#pragma once

#include <cstdint>

namespace ui {

enum class MainView { kNone, kStatus, kPhoneBook, kMessages, kSimToolkit, kSettings };

// The topic id, or 0 for none (the help file opens at its default topic).
int HelpTopicFor(uint32_t resourceId, MainView view, int settingsCategory);

}  // namespace ui
