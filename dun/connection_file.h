// Connection files: every stored connection written into one file, and every connection of
// a file stored, to carry connections from one installation to another. The layout is a
// stored format (little-endian):
//
//   offset 0   28 bytes   "<RV40 Connection File 1.0>" and CR LF
//   offset 28  4 bytes    the count of records, signed; a writer puts at most 100
//   offset 32  812 bytes  a record each: the 256-byte name slot (zero-terminated,
//                         zero-padded) and the connection's 556-byte DunConnectionProfile,
//                         its password field scrambled with the installation's key
//
// GPRS records come first, in the order of the store, then CSD records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dun/connection_profile.h"

inline constexpr char kDunConnectionFileHeader[] = "<RV40 Connection File 1.0>\r\n";
inline constexpr size_t kDunConnectionFileHeaderSize = sizeof kDunConnectionFileHeader - 1;
inline constexpr size_t kDunConnectionFileCountOffset = kDunConnectionFileHeaderSize;
inline constexpr size_t kDunConnectionFileRecordsOffset = kDunConnectionFileCountOffset + 4;
inline constexpr int kDunConnectionFileMaxRecords = 100;

struct DunConnectionFileRecord {
  char name[kDunNameSize];
  uint8_t profile[kDunProfileSize];
};
static_assert(kDunConnectionFileHeaderSize == 28);
static_assert(sizeof(DunConnectionFileRecord) == 812);

// Writes every stored connection (the first 100: GPRS ones first) into the file at `path`,
// replacing it atomically (a new file gets mode 0600): 0; 2 while the dial-up layer is not
// initialised; 1 when a connection cannot be read or the file cannot be written (the file
// that was there stays as it was).
int DunExportConnections(const char* path);

// Stores every connection of the file at `path`, overwriting a connection of the same name
// in the store of its type: 0 when every record was read; 2 while the dial-up layer is not
// initialised; 1 when the file cannot be opened, its header line differs, or a record is
// short (the records before it stay stored). A record that is not fit to store (see
// connection_file_record.h) is skipped with a trace; the result of each store is not
// examined.
int DunImportConnections(const char* path);
