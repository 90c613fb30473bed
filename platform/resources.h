// Resource modules: the resource library (a shared library in the program folder) and the
// program's own table (its built-in defaults, embedded at build time). Lookups read the
// current resource module first and, when that is the library, the program's table next.
// A missing id gives an empty result. No GUI here: ui/ reads dialog layouts, menus and
// accelerators through FindResData.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources_module.h"

namespace platform {

// A loaded module; never null for the program's own table.
struct ResModule;
using ResModuleHandle = const ResModule*;

enum class ResKind : uint32_t {
  kCursor = QORWW_RES_CURSOR,
  kBitmap = QORWW_RES_BITMAP,
  kIcon = QORWW_RES_ICON,
  kMenu = QORWW_RES_MENU,
  kDialog = QORWW_RES_DIALOG,
  kAccelerator = QORWW_RES_ACCELERATOR,
  kRcData = QORWW_RES_RCDATA,
};

using ResVersionWords = std::array<uint32_t, QORWW_RES_VERSION_WORDS>;

// The program's own table (empty when the program embeds none).
ResModuleHandle ProgramResourceModule();

// The file that a configured library name stands for: "qorww_RC.DLL" (a trailing ".dll",
// any case, is dropped) becomes "libqorww_RC.so"; a name ending in ".so" stays. Empty when
// the name is refused: empty, ".", "..", or holding a folder or drive ("/", "\", ":").
std::string ResourceLibraryFileName(std::string_view name);

// Loads the library that `name` stands for from the program folder, by its absolute path.
// Returns null (and, when given, says why in `error`) when the name is refused, the file
// does not load, or it is not a resource library. Loading does not make it current.
ResModuleHandle LoadResourceLibrary(std::string_view name, std::string* error = nullptr);
// Unloads a library (it stops being current first). Null and the program's table are ignored.
void FreeResourceLibrary(ResModuleHandle module);
// The path a library was loaded from (empty for the program's table).
std::filesystem::path ResourceModulePath(ResModuleHandle module);

// The module that lookups read first; null sets the program's table.
void SetCurrentResourceModule(ResModuleHandle module);
ResModuleHandle CurrentResourceModule();

// One module only. False (and `out` emptied) when it lacks the id.
bool FindResStringIn(ResModuleHandle module, uint32_t id, std::string* out);
bool FindResDataIn(ResModuleHandle module, ResKind kind, uint32_t id, std::string_view* out);
bool ResVersionRecordIn(ResModuleHandle module, ResVersionWords* out);

// The current module, then the program's table.
bool FindResString(uint32_t id, std::string* out);
// The bytes stay valid until the module that holds them is freed.
bool FindResData(ResKind kind, uint32_t id, std::string_view* out);

// Splits a string list at ";": "a;b;" gives two items, "a;;b" three, "" none.
std::vector<std::string> SplitResStringList(std::string_view text);

}  // namespace platform
