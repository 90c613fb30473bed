// The shipped resource library (qorww_RC.DLL in the build's program folder) as the current
// resource module while in scope, for the tests of what the programs read from it: texts,
// dialog templates, menus and pictures. The program folder is the build's meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/folders.h"
#include "platform/resources.h"

namespace testutil {

class ShippedResources {
 public:
  ShippedResources() {
    platform::SetProgramFolder(QORWW_BIN_DIR);
    std::string error;
    module_ = platform::LoadResourceLibrary("qorww_RC.DLL", &error);
    EXPECT_NE(module_, nullptr) << error;
    platform::SetCurrentResourceModule(module_);
  }
  ~ShippedResources() {
    platform::SetCurrentResourceModule(nullptr);
    platform::FreeResourceLibrary(module_);
    platform::SetProgramFolder({});
  }
  ShippedResources(const ShippedResources&) = delete;
  ShippedResources& operator=(const ShippedResources&) = delete;

  bool Loaded() const { return module_ != nullptr; }

 private:
  platform::ResModuleHandle module_ = nullptr;
};

}  // namespace testutil
