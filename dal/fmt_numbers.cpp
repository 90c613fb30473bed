// Formatters whose blocks hold numbers only.
#include "dal/fmt_out.h"

using dalfmt::Block;
using dalfmt::Out;

namespace {

// Reads the block as consecutive 32-bit integers from its start, so count must not exceed the
// integers the block holds, and their order in the block is the order sent. Values 1 and -2 give
// "1,-2".
int Ints(const uint8_t* args, size_t count, char* out, size_t outSize) {
  Out o(out, outSize);
  for (size_t i = 0; i < count; ++i) {
    if (i) o.Comma();
    o.Int(Block<int32_t>(args + 4 * i));
  }
  // If a number did not fit, the caller gets an empty buffer and an error, never a shortened list.
  return o.Result();
}

}  // namespace

int dalFmtInt(const uint8_t* args, char* out, size_t outSize) { return Ints(args, 1, out, outSize); }

int dalFmtTwoInts(const uint8_t* args, char* out, size_t outSize) {
  return Ints(args, 2, out, outSize);
}

int dalFmtSmsNotify(const uint8_t* args, char* out, size_t outSize) {
  return Ints(args, 4, out, outSize);  // the buffer-flush value is not sent
}

int dalFmtQos(const uint8_t* args, char* out, size_t outSize) { return Ints(args, 6, out, outSize); }

int dalFmtBearer(const uint8_t* args, char* out, size_t outSize) {
  return Ints(args, 3, out, outSize);
}

int dalFmtRlp(const uint8_t* args, char* out, size_t outSize) { return Ints(args, 6, out, outSize); }

int dalFmtNonTransparent(const uint8_t* args, char* out, size_t outSize) {
  return Ints(args, 4, out, outSize);
}

// Only the reason comes from the block; the second value is fixed, so reason 0 gives "0,2".
int dalFmtCallFwdQuery(const uint8_t* args, char* out, size_t outSize) {
  Out o(out, outSize);
  o.Int(Block<DalCallFwdQueryArgs>(args).reason).Text(",2");
  return o.Result();
}

// The block is never read, so its content cannot change the output.
int dalFmtPreferNetRead(const uint8_t*, char* out, size_t outSize) {
  Out o(out, outSize);
  o.Text("2");
  return o.Result();
}
