/*
 * Turns a password into bytes for the registry and back by XOR with a key stream. Mask gets the
 * user's key, making it if there is none, draws a new salt and puts it in front of the mixed text;
 * Unmask splits the salt off again and never makes a key. Both use the same Apply, since a second
 * XOR with the same stream restores the text. No key is kept in memory between calls: each one
 * reads the key file anew, and losing that file makes saved passwords unreadable.
 */
#include "platform/ras/ras_secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/folders.h"

namespace platform::rassecret {
namespace {

namespace fs = std::filesystem;
constexpr size_t kKeySize = 32;
constexpr size_t kSaltSize = 8;

fs::path KeyFile() { return AppDataFolder() / "qorww" / "ras" / "dial.key"; }

bool ReadKey(const fs::path& file, std::string* key) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // One byte more than a key, so that a longer file shows up as 33 bytes read and is refused like
  // a short one.
  char buf[kKeySize + 1];
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n != static_cast<ssize_t>(kKeySize)) return false;
  key->assign(buf, kKeySize);
  return true;
}

std::string RandomBytes(size_t n) {
  std::random_device rd;
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rd() & 0xFF);
  return out;
}

// The user's key, made on first use. A new key is written to a private temporary file and
// linked into place, so two processes that race end up with the one key that won.
bool UserKey(bool create, std::string* key) {
  fs::path file = KeyFile();
  if (ReadKey(file, key)) return true;
  // Unmask stops here, because a new key could not restore text masked with another.
  if (!create) return false;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  ::chmod(file.parent_path().c_str(), 0700);
  std::string tmpl = (file.parent_path() / ".dial.key.XXXXXX").string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  std::string fresh = RandomBytes(kKeySize);
  bool written = ::write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // link fails if the key file exists, so a key already in use is never replaced. The result can
  // be ignored because the read below decides.
  if (written) (void)::link(tmpl.c_str(), file.c_str());
  ::unlink(tmpl.c_str());
  // Returns the key from the file and not the fresh one, which may have lost the race.
  return ReadKey(file, key);
}

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The key must hold at least 32 bytes and the salt 8, as both are copied without a check.
void Apply(const std::string& key, std::string_view salt, std::string_view in, std::string* out) {
  std::array<uint64_t, kKeySize / 8> k{};
  std::memcpy(k.data(), key.data(), kKeySize);
  uint64_t s = 0;
  std::memcpy(&s, salt.data(), kSaltSize);
  out->resize(in.size());
  uint64_t block = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    // Each block serves eight bytes of text. Byte 10 is in block 1 and uses its byte 2, shifted
    // down by 16 bits.
    if (i % 8 == 0) {
      uint64_t j = i / 8;
      // The key is four words used in turn: block 5 takes words 1 and 2.
      block = Mix(Mix(s ^ k[j % k.size()]) ^ Mix(j + k[(j + 1) % k.size()]));
    }
    (*out)[i] = static_cast<char>(static_cast<uint8_t>(in[i]) ^ static_cast<uint8_t>(block >> (8 * (i % 8))));
  }
}

}  // namespace

bool Mask(std::string_view plain, std::string* stored) {
  std::string key;
  if (!UserKey(true, &key)) return false;
  // A new salt for each call keeps equal passwords from being stored as equal bytes.
  std::string salt = RandomBytes(kSaltSize);
  std::string body;
  Apply(key, salt, plain, &body);
  *stored = salt + body;
  return true;
}

bool Unmask(std::string_view stored, std::string* plain) {
  // Exactly eight bytes are allowed and stand for an empty text.
  if (stored.size() < kSaltSize) return false;
  std::string key;
  if (!UserKey(false, &key)) return false;
  Apply(key, stored.substr(0, kSaltSize), stored.substr(kSaltSize), plain);
  // The callers' passwords are C strings, so a zero byte means the result is not one. The output
  // has been written by then and must be ignored on false.
  return plain->find('\0') == std::string::npos;
}

}  // namespace platform::rassecret
