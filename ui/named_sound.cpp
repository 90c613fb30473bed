/*
 * Turns a sound name into either a wave file on disk or the bell, then plays it. ChooseSound makes
 * the decision and starts from the bell, so each early return means the bell; PlayNamedSound
 * passes the result to the replacement procedure if one is set, otherwise to the real player.
 */
#include "ui/named_sound.h"

#include <wx/sound.h>
#include <wx/utils.h>

#include <system_error>

#include "platform/folders.h"

namespace ui {

namespace {

SoundProc g_soundProc = nullptr;

bool HasWaveSuffix(const std::string& name) {
  if (name.size() < 4) return false;
  std::string suffix = name.substr(name.size() - 4);
  // Lowers ASCII letters only, so the suffix test does not depend on the locale.
  for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == ".wav";
}

}  // namespace

SoundChoice ChooseSound(const std::string& name, const std::filesystem::path& programFolder) {
  SoundChoice choice;
  // A bare file name only: a name with a folder in it plays nothing but the bell.
  if (!HasWaveSuffix(name) || name.find_first_of("/\\") != std::string::npos ||
      programFolder.empty())
    return choice;
  // The "Media" folder is searched first, so its file wins over one of the same name beside the
  // program.
  for (const std::filesystem::path& folder : {programFolder / "Media", programFolder}) {
    std::error_code error;
    const std::filesystem::path file = folder / name;
    if (std::filesystem::is_regular_file(file, error)) {
      choice.bell = false;
      choice.file = file;
      return choice;
    }
  }
  return choice;
}

void PlayNamedSound(const std::string& name) {
  const SoundChoice choice = ChooseSound(name, platform::ProgramFolder());
  if (g_soundProc) {
    g_soundProc(choice);
    return;
  }
  if (!choice.bell && wxSound::Play(wxString::FromUTF8(choice.file.string()), wxSOUND_ASYNC)) return;
  wxBell();
}

// Returns the previous procedure so that a caller can put it back afterwards.
SoundProc SetSoundProc(SoundProc proc) {
  SoundProc old = g_soundProc;
  g_soundProc = proc;
  return old;
}

}  // namespace ui
