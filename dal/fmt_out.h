// Helpers of the argument formatters: a bounded output that refuses instead of cutting,
// and the checks of text fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_formatters.h"
#include "dal/dal_ids.h"

namespace dalfmt {

// Appends to a formatter's buffer; once something does not fit, everything after is
// dropped and Result() gives DAL_ERR_TEXT_TOO_LONG with an empty buffer.
class Out {
 public:
  Out(char* out, size_t size) : out_(out), size_(size) {
    if (size_) out_[0] = 0;
    else full_ = true;
  }

  Out& Text(const char* s) { return Bytes(s, std::strlen(s)); }
  Out& Bytes(const char* s, size_t n) {
    if (full_ || len_ + n + 1 > size_) {
      full_ = true;
      return *this;
    }
    std::memcpy(out_ + len_, s, n);
    len_ += n;
    out_[len_] = 0;
    return *this;
  }
  Out& Int(int32_t v) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    return Bytes(buf, static_cast<size_t>(n));
  }
  Out& Comma() { return Bytes(",", 1); }
  Out& Quoted(const char* s) { return Bytes("\"", 1).Text(s).Bytes("\"", 1); }

  int Result() {
    if (!full_) return DAL_OK;
    if (size_) out_[0] = 0;
    return DAL_ERR_TEXT_TOO_LONG;
  }

 private:
  char* out_;
  size_t size_;
  size_t len_ = 0;
  bool full_ = false;
};

// Refuses a formatter's block: the buffer is emptied, the writer sends nothing.
inline int Refuse(char* out, size_t outSize, int code = DAL_ERR_CONVERSION) {
  if (outSize) out[0] = 0;
  return code;
}

// A text field that may go between double quotes on an AT line: terminated within its
// field, valid UTF-8, and free of '"' and control characters (CR, LF, Ctrl-Z and the rest).
inline bool QuotableField(const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  if (n == fieldSize) return false;
  const char* p = field;
  const char* end = field + n;
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    if (cp < 0 || cp == '"' || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
  }
  return true;
}

// A printable ASCII token (PDP type, PDP address) that may go between double quotes.
inline bool AsciiField(const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  if (n == fieldSize) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c < 0x20 || c >= 0x7F || c == '"') return false;
  }
  return true;
}

// A PIN, PUK, password or lock code: digits only, terminated within its field.
inline bool DigitsField(const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  if (n == fieldSize) return false;
  for (size_t i = 0; i < n; ++i)
    if (field[i] < '0' || field[i] > '9') return false;
  return true;
}

// Reads a block of type T from the argument area (which need not be aligned for T).
template <class T>
T Block(const uint8_t* args) {
  T t;
  std::memcpy(&t, args, sizeof t);
  return t;
}

}  // namespace dalfmt
