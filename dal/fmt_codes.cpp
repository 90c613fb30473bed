// Formatters of enumerations and of secret codes (PINs, PUKs, passwords, lock codes).
#include "dal/fmt_out.h"

using dalfmt::Block;
using dalfmt::DigitsField;
using dalfmt::Out;
using dalfmt::Refuse;

// Turns a command's argument block into the text that the write thread appends to the command's AT
// text. Each formatter checks its input first, through dalEnumText for numbers that select a name
// and DigitsField for secret codes, and leaves through Refuse before an Out is built when a check
// fails. On a result other than DAL_OK the write thread sends nothing to the card and answers
// DAL_RSP_AT_PARSER_ERROR.
int dalFmtCharacterSet(const uint8_t* args, char* out, size_t outSize) {
  const char* name =
      dalEnumText(kDalCharsetNames, kDalCharsetCount, Block<DalCharacterSetArgs>(args).charset);
  if (!name) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(name);
  return o.Result();
}

int dalFmtPhbkMemory(const uint8_t* args, char* out, size_t outSize) {
  const char* name =
      dalEnumText(kDalPhbkMemories, kDalPhbkMemoryCount, Block<DalPhbkMemoryArgs>(args).memory);
  if (!name) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(name);
  return o.Result();
}

// Writes one, two or three storages in the order read, write, receive. A write or receive number
// without a name counts as left out, so when both lack one only the read storage is sent.
int dalFmtSmsStorage(const uint8_t* args, char* out, size_t outSize) {
  DalSmsStorageArgs b = Block<DalSmsStorageArgs>(args);
  const char* read = dalEnumText(kDalSmsStorages, kDalSmsStorageCount, b.readStorage);
  const char* write = dalEnumText(kDalSmsStorages, kDalSmsStorageCount, b.writeStorage);
  const char* receive = dalEnumText(kDalSmsStorages, kDalSmsStorageCount, b.receiveStorage);
  // The storages are positional: a receive storage without a write storage cannot be sent.
  if (!read || (!write && receive)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(read);
  if (write) o.Comma().Quoted(write);
  if (write && receive) o.Comma().Quoted(receive);
  return o.Result();
}

int dalFmtPin(const uint8_t* args, char* out, size_t outSize) {
  const DalPinArgs* b = reinterpret_cast<const DalPinArgs*>(args);
  // The check is given the array's size and has to come before Text, which gets only a pointer and
  // no length.
  if (!DigitsField(b->pin, sizeof b->pin)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Text(b->pin);
  return o.Result();
}

int dalFmtNewPin(const uint8_t* args, char* out, size_t outSize) {
  const DalNewPinArgs* b = reinterpret_cast<const DalNewPinArgs*>(args);
  if (!DigitsField(b->oldPin, sizeof b->oldPin) || !DigitsField(b->newPin, sizeof b->newPin))
    return Refuse(out, outSize);
  Out o(out, outSize);
  o.Text(b->oldPin).Comma().Text(b->newPin);
  return o.Result();
}

// The facility is the only field used; the second argument is a fixed 2.
int dalFmtLockQuery(const uint8_t* args, char* out, size_t outSize) {
  const char* fac = dalEnumText(kDalLockFacilities, kDalLockFacilityCount,
                                Block<DalLockQueryArgs>(args).facility);
  if (!fac) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(fac).Text(",2");
  return o.Result();
}

int dalFmtLockSet(const uint8_t* args, char* out, size_t outSize) {
  const DalLockSetArgs* b = reinterpret_cast<const DalLockSetArgs*>(args);
  int32_t facility, mode, serviceClass;
  // The numbers are copied out bytewise because args is a plain byte pointer, which promises no
  // alignment for a direct int32_t read.
  std::memcpy(&facility, &b->facility, 4);
  std::memcpy(&mode, &b->mode, 4);
  std::memcpy(&serviceClass, &b->serviceClass, 4);
  const char* fac = dalEnumText(kDalLockFacilities, kDalLockFacilityCount, facility);
  if (!fac || !DigitsField(b->password, sizeof b->password)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(fac).Comma().Int(mode).Comma().Quoted(b->password).Comma().Int(serviceClass);
  return o.Result();
}

// Looks the facility up in kDalPswdFacilities, not in the table that the lock query and lock set
// share, so a number accepted there need not be accepted here. The old password goes before the
// new one.
int dalFmtLockPassword(const uint8_t* args, char* out, size_t outSize) {
  const DalLockPasswordArgs* b = reinterpret_cast<const DalLockPasswordArgs*>(args);
  int32_t facility;
  std::memcpy(&facility, &b->facility, 4);
  const char* fac = dalEnumText(kDalPswdFacilities, kDalPswdFacilityCount, facility);
  if (!fac || !DigitsField(b->oldPassword, sizeof b->oldPassword) ||
      !DigitsField(b->newPassword, sizeof b->newPassword))
    return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(fac).Comma().Quoted(b->oldPassword).Comma().Quoted(b->newPassword);
  return o.Result();
}
