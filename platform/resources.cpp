/*
 * Looks up strings, binary blobs and a version record by numeric id in tables built into the
 * program or into shared libraries opened at run time. A library's table is checked once at load,
 * then owned by the g_loaded list, and callers hold a plain pointer that is valid until
 * FreeResourceLibrary. FindResString and FindResData try the current module first and then the
 * program's own table, so a library may override only some entries. The tables must be sorted,
 * since lookups use binary search.
 */
#include "platform/resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/folders.h"

// Defined by the generated table of a program that embeds one; absent otherwise.
extern "C" const QorwwResModule* qorww_program_resource_module(void) __attribute__((weak));

namespace platform {

struct ResModule {
  void* library = nullptr;  // dlopen handle; null for the program's table
  const QorwwResModule* data = nullptr;
  std::filesystem::path path;
};

namespace {

// Stands in when the program has no usable table. Its zero counts give lookups an empty range, so
// they need no null check on data.
const QorwwResModule kEmptyModule = {QORWW_RES_MAGIC, QORWW_RES_ABI, 0, nullptr, 0, nullptr, 0, {}};

// A null array is accepted only with a count of zero. Sort order is not checked here.
bool IsUsable(const QorwwResModule* m) {
  return m && m->magic == QORWW_RES_MAGIC && m->abi == QORWW_RES_ABI &&
         (m->stringCount == 0 || m->strings) && (m->blobCount == 0 || m->blobs);
}

// Built once, on first use. Its address identifies the program's table in the comparisons below.
const ResModule& ProgramModule() {
  static const ResModule program = [] {
    ResModule m;
    // An undefined weak symbol has a null address, so it must be tested before the call.
    const QorwwResModule* data = qorww_program_resource_module ? qorww_program_resource_module() : nullptr;
    m.data = IsUsable(data) ? data : &kEmptyModule;
    return m;
  }();
  return program;
}

std::mutex g_mutex;
std::vector<std::unique_ptr<ResModule>> g_loaded;  // guarded by g_mutex
std::atomic<const ResModule*> g_current{nullptr};  // null: the program's table

// Folds only ASCII letters of s, so tail must be given in lower case.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  s.remove_prefix(s.size() - tail.size());
  return std::equal(s.begin(), s.end(), tail.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
  });
}

}  // namespace

ResModuleHandle ProgramResourceModule() { return &ProgramModule(); }

// Returns an empty string for a refused name. Separators, colons and NUL are barred so the result
// stays one file name inside the program folder. "Strings.DLL" becomes "libStrings.so", "libx.so"
// is kept, and ".dll" alone is refused.
std::string ResourceLibraryFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return {};
  }
  if (name.size() > 3 && name.substr(name.size() - 3) == ".so") return std::string(name);
  if (EndsWithNoCase(name, ".dll")) name.remove_suffix(4);
  if (name.empty()) return {};
  return "lib" + std::string(name) + ".so";
}

ResModuleHandle LoadResourceLibrary(std::string_view name, std::string* error) {
  auto fail = [error](std::string why) -> ResModuleHandle {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::string file = ResourceLibraryFileName(name);
  if (file.empty()) return fail("resource library name refused: \"" + std::string(name) + "\"");
  std::filesystem::path path = ProgramFolder() / file;
  if (!path.is_absolute()) {
    std::error_code ec;
    path = std::filesystem::absolute(path, ec);
    if (ec) return fail("no absolute path for " + path.string());
  }
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call. RTLD_LOCAL keeps the
  // library's symbols out of later lookups by other libraries.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    return fail(why ? why : ("cannot load " + path.string()));
  }
  auto proc = reinterpret_cast<QorwwResModuleProc>(dlsym(library, "qorww_resource_module"));
  const QorwwResModule* data = proc ? proc() : nullptr;
  if (!IsUsable(data)) {
    dlclose(library);
    return fail(path.string() + " is not a resource library");
  }
  // Loading the same file twice gives two handles, each needing its own free.
  auto module = std::make_unique<ResModule>();
  module->library = library;
  module->data = data;
  module->path = path;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_loaded.push_back(std::move(module));
  return g_loaded.back().get();
}

// Null, the program's handle and handles not in the list are ignored. Views obtained from
// FindResDataIn point into the library and must not be used afterwards.
void FreeResourceLibrary(ResModuleHandle module) {
  if (!module || module == &ProgramModule()) return;
  std::unique_ptr<ResModule> owned;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = std::find_if(g_loaded.begin(), g_loaded.end(), [module](const auto& m) { return m.get() == module; });
    if (it == g_loaded.end()) return;
    // Taking ownership under the lock lets only one caller reach dlclose for this entry.
    owned = std::move(*it);
    g_loaded.erase(it);
  }
  // Resets the selection only if this module is still current, and before its table can be
  // unmapped.
  const ResModule* expected = module;
  g_current.compare_exchange_strong(expected, nullptr);
  dlclose(owned->library);
}

std::filesystem::path ResourceModulePath(ResModuleHandle module) { return module ? module->path : std::filesystem::path(); }

void SetCurrentResourceModule(ResModuleHandle module) {
  // Null and the program's handle both select the program's table.
  g_current.store(module == &ProgramModule() ? nullptr : module);
}

ResModuleHandle CurrentResourceModule() {
  const ResModule* m = g_current.load();
  return m ? m : &ProgramModule();
}

bool FindResStringIn(ResModuleHandle module, uint32_t id, std::string* out) {
  out->clear();
  if (!module) return false;
  const QorwwResModule* d = module->data;
  const QorwwResString* end = d->strings + d->stringCount;
  const QorwwResString* it =
      std::lower_bound(d->strings, end, id, [](const QorwwResString& s, uint32_t v) { return s.id < v; });
  // An entry with null text counts as not found, so FindResString goes on to the program's table.
  if (it == end || it->id != id || !it->text) return false;
  out->assign(it->text, it->length);
  return true;
}

bool FindResDataIn(ResModuleHandle module, ResKind kind, uint32_t id, std::string_view* out) {
  *out = {};
  if (!module) return false;
  const QorwwResModule* d = module->data;
  const uint32_t k = static_cast<uint32_t>(kind);
  const QorwwResBlob* end = d->blobs + d->blobCount;
  // Blobs are ordered by kind, then id: (2, 9) comes before (3, 1).
  const QorwwResBlob* it = std::lower_bound(d->blobs, end, std::pair(k, id), [](const QorwwResBlob& b, auto key) {
    return b.kind != key.first ? b.kind < key.first : b.id < key.second;
  });
  // A blob of size zero may have null data and is still found, as an empty view.
  if (it == end || it->kind != k || it->id != id || (it->size && !it->data)) return false;
  *out = std::string_view(reinterpret_cast<const char*>(it->data), it->size);
  return true;
}

// Without a record the words are all zero; there is no fallback to the program's table.
bool ResVersionRecordIn(ResModuleHandle module, ResVersionWords* out) {
  out->fill(0);
  if (!module || !module->data->hasVersion) return false;
  std::copy(std::begin(module->data->version), std::end(module->data->version), out->begin());
  return true;
}

bool FindResString(uint32_t id, std::string* out) {
  ResModuleHandle current = CurrentResourceModule();
  if (FindResStringIn(current, id, out)) return true;
  return current != &ProgramModule() && FindResStringIn(&ProgramModule(), id, out);
}

bool FindResData(ResKind kind, uint32_t id, std::string_view* out) {
  ResModuleHandle current = CurrentResourceModule();
  if (FindResDataIn(current, kind, id, out)) return true;
  return current != &ProgramModule() && FindResDataIn(&ProgramModule(), kind, id, out);
}

// Inner empty items are kept but a final separator adds none: "a;;b" gives "a", "", "b", while
// "a;" gives just "a".
std::vector<std::string> SplitResStringList(std::string_view text) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t sep = text.find(';', pos);
    if (sep == std::string_view::npos) {
      items.emplace_back(text.substr(pos));
      break;
    }
    items.emplace_back(text.substr(pos, sep - pos));
    pos = sep + 1;
  }
  return items;
}

}  // namespace platform
