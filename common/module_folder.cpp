/*
 * Resolves a module handle to its folder text; GetModuleFolder only copies what
 * GetModuleFolderString builds, so both share one fallback to the program folder.
 */
#include "common/module_folder.h"

#include <cstring>

#include "platform/folders.h"

std::string GetModuleFolderString(platform::ResModuleHandle module) {
  std::filesystem::path folder;
  if (module != nullptr) {
    std::filesystem::path file = platform::ResourceModulePath(module);
    if (!file.empty()) folder = file.parent_path();
  }
  if (folder.empty()) folder = platform::ProgramFolder();
  if (folder.empty()) return std::string();
  std::string text = folder.string();
  // The text is not empty here, so back() is valid; a root folder already ends in "/" and gets no
  // second one.
  if (text.back() != '/') text += '/';
  return text;
}

size_t GetModuleFolder(platform::ResModuleHandle module, char* buffer, size_t size) {
  std::string text = GetModuleFolderString(module);
  if (text.empty() || size < text.size() + 1) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return text.size() + 1;
}
