// Writing every stored connection into a connection file.
#include <cstring>
#include <string>

#include "dun/connection_file.h"
#include "dun/connection_file_record.h"
#include "dun/connections.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "platform/atomic_file.h"

namespace {

// Shifts put the low byte first whatever the machine's own byte order: 100 becomes 64 00 00 00 in
// hexadecimal.
void PutInt32(std::string* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int b = 0; b < 4; ++b) out->push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

// Appends the record of each name to `out`: false as soon as a connection cannot be read.
bool AppendRecords(const DunNameSlot* names, int count, std::string* out) {
  for (int i = 0; i < count; ++i) {
    DunConnectionProfile profile;
    DunConnectionFileRecord record;
    const bool read = DunGetConnection(names[i], &profile) == DUN_OK &&
                      DunPackConnectionRecord(names[i], &profile, &record) == DUN_OK;
    // Wiped before the result is looked at, so the failure return leaves no password in this
    // profile either.
    explicit_bzero(profile.password, sizeof profile.password);
    if (!read) return false;
    out->append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return true;
}

}  // namespace

int DunExportConnections(const char* path) {
  if (!path || !*path) return DUN_ERR_FAILED;
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  static_assert(kDunConnectionFileMaxRecords > 0);
  DunNameSlot names[kDunConnectionFileMaxRecords];
  std::memset(names, 0, sizeof names);
  int gprs = kDunConnectionFileMaxRecords;
  DunListGprsConnections(names, &gprs);
  // Each count goes in as the room and comes back as the number listed: after 30 GPRS names, the
  // CSD ones get 70 slots from names + 30.
  int csd = kDunConnectionFileMaxRecords - gprs;
  DunListHscsdConnections(names + gprs, &csd);
  const int count = gprs + csd;

  std::string data(kDunConnectionFileHeader, kDunConnectionFileHeaderSize);
  PutInt32(&data, count);
  // Room for everything up front, 32 + 812 bytes a record: a string that grew would free its old
  // buffer unwiped, and the wipe below reaches only the last one.
  data.reserve(kDunConnectionFileRecordsOffset + static_cast<size_t>(count) * sizeof(DunConnectionFileRecord));
  bool ok = AppendRecords(names, count, &data);
  // Skipped after a failed record, so a partial list never replaces the file.
  ok = ok && platform::WriteFileAtomic(path, data, 0600);
  explicit_bzero(data.data(), data.size());
  return ok ? DUN_OK : DUN_ERR_FAILED;
}
