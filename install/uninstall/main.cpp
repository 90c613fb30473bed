// RVQZDU and RVQZMU: the removal tool, built once for each side.
#include <memory>

#include "install/toolui_wx/wx_tool_backend.h"
#include "install/uninstall/entry.h"

int main(int argc, char** argv) {
#ifdef ZIRA_MANAGER_SIDE
  const ZIRASide& side = ZIRAManagerSide();
#else
  const ZIRASide& side = ZIRADriverSide();
#endif
  // Without a display the boxes go to standard error and a verbose run cannot show its
  // progress.
  std::unique_ptr<toolui_wx::WxToolBackend> windows;
  if (platform::toolui::HasDisplay()) windows = toolui_wx::WxToolBackend::Create(argc, argv);
  return ZIRAWinMain(side, argc, argv);
}
