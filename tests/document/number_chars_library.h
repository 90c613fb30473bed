// The shipped resource library as the current module while in scope: it holds the number
// characters that the phone-book import keeps.
#pragma once

#include "platform/folders.h"
#include "platform/resources.h"

namespace doctest {

class NumberCharsLibrary {
 public:
  NumberCharsLibrary() {
    platform::SetProgramFolder(QORWW_BIN_DIR);
    module_ = platform::LoadResourceLibrary("qorww_RC.DLL");
    platform::SetCurrentResourceModule(module_);
  }
  ~NumberCharsLibrary() {
    platform::SetCurrentResourceModule(nullptr);
    platform::FreeResourceLibrary(module_);
    platform::SetProgramFolder({});
  }
  NumberCharsLibrary(const NumberCharsLibrary&) = delete;
  NumberCharsLibrary& operator=(const NumberCharsLibrary&) = delete;
  bool Loaded() const { return module_ != nullptr; }

 private:
  platform::ResModuleHandle module_;
};

}  // namespace doctest
