// Storing every connection of a connection file.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/debug_trace.h"
#include "dun/connection_file.h"
#include "dun/connection_file_record.h"
#include "dun/connections.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "platform/trace.h"

namespace {

class File {
 public:
  explicit File(const char* path) : f_(std::fopen(path, "rb")) {}
  ~File() {
    if (f_) std::fclose(f_);
  }
  // A copy would close the same stream a second time.
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Must be true before the first Read, which hands f_ to fread without testing it.
  bool Open() const { return f_ != nullptr; }
  // True when `size` bytes were read whole.
  bool Read(void* out, size_t size) { return std::fread(out, 1, size, f_) == size; }

 private:
  std::FILE* f_;
};

void StoreRecord(int index, const DunConnectionFileRecord& record) {
  char name[kDunNameSize];
  DunConnectionProfile profile;
  const char* why = "";
  if (DunUnpackConnectionRecord(record, name, &profile, &why)) {
    DunSetConnection(name, &profile);
  } else {
    // The name comes straight from the file and may fill its slot without a terminating zero, so
    // its length is bounded by the slot.
    DebugTrace("DunImportConnections: record %d skipped (%s): %s", index, why,
               platform::TraceEscape(std::string_view(record.name, strnlen(record.name, sizeof record.name))).c_str());
  }
  explicit_bzero(profile.password, sizeof profile.password);
}

}  // namespace

int DunImportConnections(const char* path) {
  if (!path || !*path) return DUN_ERR_FAILED;
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  File file(path);
  if (!file.Open()) return DUN_ERR_FAILED;
  char header[kDunConnectionFileHeaderSize];
  if (!file.Read(header, sizeof header) || std::memcmp(header, kDunConnectionFileHeader, sizeof header) != 0) {
    return DUN_ERR_FAILED;
  }
  uint8_t countBytes[4];
  if (!file.Read(countBytes, sizeof countBytes)) return DUN_ERR_FAILED;
  // Each byte is widened to unsigned first, so shifting the top one by 24 cannot overflow a signed
  // int; 2C 01 00 00 gives 300.
  const int32_t count = static_cast<int32_t>(uint32_t{countBytes[0]} | uint32_t{countBytes[1]} << 8 |
                                             uint32_t{countBytes[2]} << 16 | uint32_t{countBytes[3]} << 24);
  DunConnectionFileRecord record;
  int result = DUN_OK;
  // A count of zero or below stores nothing and still gives DUN_OK. One beyond the records present
  // ends at the first short read, since a single record buffer is reused and nothing is sized by
  // the count.
  for (int32_t i = 0; i < count; ++i) {
    if (!file.Read(&record, sizeof record)) {
      result = DUN_ERR_FAILED;
      break;
    }
    StoreRecord(i, record);
  }
  explicit_bzero(&record, sizeof record);
  return result;
}
