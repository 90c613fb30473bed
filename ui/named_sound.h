// The sounds the views and the document ask for by name (CGuiDocUi::PlaySound): the
// system's event sounds ("SystemAsterisk", "SystemExclamation", "SystemDefault", "Notify"
// and any other name without a file) play the desktop's bell; a ".wav" name plays that
// wave file from the program's "Media" folder, or from the program's folder, when it is
// there, else the bell. Sounds are played asynchronously and never waited for.
#pragma once

#include <filesystem>
#include <string>

namespace ui {

struct SoundChoice {
  bool bell = true;
  std::filesystem::path file;  // the wave file when not the bell
};

// What `name` plays with the program in `programFolder`.
SoundChoice ChooseSound(const std::string& name, const std::filesystem::path& programFolder);

// Plays the choice for `name` (a wave file that does not play rings the bell instead).
void PlayNamedSound(const std::string& name);

// Replaces the playing while it lives (tests record what would play); null restores it.
using SoundProc = void (*)(const SoundChoice& choice);
SoundProc SetSoundProc(SoundProc proc);

}  // namespace ui
