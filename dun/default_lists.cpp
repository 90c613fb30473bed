// The in-memory default lists, their look-ups and the installation of flagged entries.
#include "dun/default_lists.h"

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "dun/connections.h"
#include "dun/default_list_file.h"
#include "dun/dun_result.h"
#include "platform/folders.h"

namespace {

void Wipe(DunConnectionProfile& p) { explicit_bzero(p.password, sizeof p.password); }

void Wipe(std::vector<DunConnectionProfile>& entries) {
  for (DunConnectionProfile& p : entries) Wipe(p);
  entries.clear();
}

struct DefaultList {
  explicit DefaultList(bool csdList) : csd(csdList) {}
  ~DefaultList() { Wipe(entries); }
  const bool csd;
  bool loaded = false;
  std::vector<DunConnectionProfile> entries;  // file order
};

struct DefaultLists {
  std::mutex mutex;
  DefaultList gprs{false};
  DefaultList csd{true};
};

DefaultLists& Lists() {
  static DefaultLists lists;
  return lists;
}

// The entries of one list, read from the program folder at the first use after a free;
// a file that could not be opened is tried again at the next use. Called under the lock.
const std::vector<DunConnectionProfile>& Entries(bool csd) {
  DefaultList& list = csd ? Lists().csd : Lists().gprs;
  if (!list.loaded) {
    Wipe(list.entries);
    list.loaded = DunReadDefaultList(platform::ProgramFolder(), csd, &list.entries);
  }
  return list.entries;
}

bool Named(const DunConnectionProfile& entry, const char* name) {
  return std::strncmp(entry.networkName, name, sizeof entry.networkName) == 0;
}

// The speed a CSD entry is stored with: the lowest bit of its set, 9600 (1) for none.
uint32_t LowestSpeed(uint32_t speeds) {
  for (uint32_t bit = 1; bit <= 128; bit <<= 1) {
    if (speeds & bit) return bit;
  }
  return 1;
}

// Stores one entry as a new connection. A name that is stored already, in whatever state,
// is left alone; a connection that was created but could not be written whole is deleted
// again, so the entry is tried at the next start instead of staying blank.
void Install(const DunConnectionProfile& entry) {
  const char* name = entry.networkName;
  DunConnectionProfile stored;
  const int found = DunGetConnection(name, &stored);
  Wipe(stored);
  if (found != DUN_ERR_NOT_FOUND) return;
  if (DunCreateConnection(name, entry.type) != DUN_OK) return;
  // A CSD entry's dial data (number, user, addresses, options, compression) goes into the
  // connection's phone-book entry through DunSetConnection.
  if (DunSetConnection(name, &entry) != DUN_OK) DunDeleteConnection(name);
}

}  // namespace

int DunListDefaultConnections(DunNameSlot* names, int* count, bool csd) {
  std::lock_guard lock(Lists().mutex);
  const int room = *count > 0 ? *count : 0;
  int written = 0;
  for (const DunConnectionProfile& entry : Entries(csd)) {
    bool listed = false;
    for (int i = 0; i < written && !listed; ++i) listed = Named(entry, names[i]);
    if (listed) continue;
    if (written == room) {
      *count = written;
      return DUN_ERR_LIST_FULL;
    }
    std::memcpy(names[written], entry.networkName, kDunNameSize);
    ++written;
  }
  *count = written;
  return DUN_OK;
}

int DunGetDefaultGprsConnection(const char* name, DunConnectionProfile* profile) {
  if (!name) name = "";
  std::lock_guard lock(Lists().mutex);
  for (const DunConnectionProfile& entry : Entries(false)) {
    if (Named(entry, name)) {
      *profile = entry;
      return DUN_OK;
    }
  }
  *profile = DunGetDefaultGprsProfile();
  DunSetProfileText(profile->networkName, sizeof profile->networkName, name);
  return DUN_OK;
}

int DunGetDefaultCsdConnection(const char* name, DunConnectionProfile* profiles, int* count) {
  if (!name) name = "";
  const int room = *count > 0 ? *count : 0;
  int copied = 0;
  std::lock_guard lock(Lists().mutex);
  bool found = false;
  for (const DunConnectionProfile& entry : Entries(true)) {
    if (!Named(entry, name)) continue;
    found = true;
    if (copied == room) {
      *count = copied;
      return DUN_ERR_LIST_FULL;
    }
    profiles[copied++] = entry;
  }
  if (!found) {
    // No entry of that name: one template per line type, as far as the room goes.
    for (; copied < room && copied <= static_cast<int>(DUN_LINE_ISDN_V120); ++copied) {
      profiles[copied] = DunGetDefaultCsdProfile(copied);
      DunSetProfileText(profiles[copied].networkName, sizeof profiles[copied].networkName, name);
    }
  }
  *count = copied;
  return DUN_OK;
}

const DunConnectionProfile& DunGetDefaultCsdProfile(int index) {
  // By line type: analogue, V.110, V.120.
  static const std::array<DunConnectionProfile, 3> templates = [] {
    std::array<DunConnectionProfile, 3> t;
    const uint32_t speeds[3] = {31, 127, 31};
    for (uint32_t line = 0; line < t.size(); ++line) {
      DunConnectionProfile& p = t[line];
      std::memset(&p, 0, sizeof p);
      p.type = DUN_PROFILE_CSD;
      p.savePassword = 1;
      p.csd.lineType = line;
      p.csd.bitRate = speeds[line];
    }
    return t;
  }();
  const bool isdn = index == static_cast<int>(DUN_LINE_ISDN_V110) || index == static_cast<int>(DUN_LINE_ISDN_V120);
  return templates[isdn ? index : DUN_LINE_ANALOGUE];
}

const DunConnectionProfile& DunGetDefaultGprsProfile() { return DunBlankGprsProfile(); }

int DunInstallDefaultConnections(bool csd) {
  std::vector<DunConnectionProfile> entries;
  {
    std::lock_guard lock(Lists().mutex);
    entries = Entries(csd);
  }
  for (DunConnectionProfile& entry : entries) {
    if (entry.installAtStartup == 0) continue;
    entry.installAtStartup = 0;  // an entry's flag, not part of a stored connection
    if (csd) entry.csd.bitRate = LowestSpeed(entry.csd.bitRate);
    Install(entry);
  }
  Wipe(entries);
  return DUN_OK;
}

void DunFreeDefaultLists() {
  std::lock_guard lock(Lists().mutex);
  for (DefaultList* list : {&Lists().gprs, &Lists().csd}) {
    Wipe(list->entries);
    list->loaded = false;
  }
}
