// The shipped resource library as the current resource module while in scope, for the
// tests of texts that the document reads from it.
#pragma once

#include "platform/folders.h"
#include "platform/resources.h"

namespace doctest {

class ShippedTexts {
 public:
  ShippedTexts() {
    platform::SetProgramFolder(QORWW_BIN_DIR);
    module_ = platform::LoadResourceLibrary("qorww_RC.DLL");
    platform::SetCurrentResourceModule(module_);
  }
  ~ShippedTexts() {
    platform::SetCurrentResourceModule(nullptr);
    platform::FreeResourceLibrary(module_);
    platform::SetProgramFolder({});
  }
  ShippedTexts(const ShippedTexts&) = delete;
  ShippedTexts& operator=(const ShippedTexts&) = delete;
  bool Loaded() const { return module_ != nullptr; }

 private:
  platform::ResModuleHandle module_;
};

}  // namespace doctest
