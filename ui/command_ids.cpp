/*
 * Gives command ids outside the plain menu range a reserved wx id, and translates back. Both maps
 * are filled together, so a command keeps its wx id for the whole run.
 */
#include "ui/command_ids.h"

#include <wx/windowid.h>

#include <map>

namespace ui {

namespace {

constexpr int kHighestMenuId = 0x7FFF;

std::map<int, int>& ToWx() {
  static std::map<int, int> ids;
  return ids;
}
std::map<int, int>& FromWx() {
  static std::map<int, int> ids;
  return ids;
}

}  // namespace

int ToWxCommandId(int commandId) {
  // 32766 passes unchanged; 32767 and negative ids are mapped.
  if (commandId >= 0 && commandId < kHighestMenuId) return commandId;
  auto it = ToWx().find(commandId);
  if (it != ToWx().end()) return it->second;
  const int id = wxIdManager::ReserveId(1);
  ToWx()[commandId] = id;
  FromWx()[id] = commandId;
  return id;
}

int FromWxCommandId(int wxId) {
  auto it = FromWx().find(wxId);
  return it == FromWx().end() ? wxId : it->second;
}

}  // namespace ui
