// Shared helpers of the simulated-card tests: a temporary installation root (so the
// device map is the default one unless a test writes devices.ini), an installed card,
// and a reader that collects the card's answer up to an expected text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/device.h"
#include "sim/card.h"

namespace simtest {

class TempRoot {
 public:
  TempRoot() {
    char tmpl[] = "/tmp/qorww-simtest-XXXXXX";
    char* dir = mkdtemp(tmpl);
    path_ = dir ? dir : "/tmp";
    const char* old = getenv("QORWW_ROOT");
    if (old) old_ = old, hadOld_ = true;
    setenv("QORWW_ROOT", path_.c_str(), 1);
  }
  ~TempRoot() {
    if (hadOld_) {
      setenv("QORWW_ROOT", old_.c_str(), 1);
    } else {
      unsetenv("QORWW_ROOT");
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string old_;
  bool hadOld_ = false;
};

// Reads until `needle` has arrived (or the bounded real-time wait ends); returns all read.
inline std::string ReadUntil(platform::Device& dev, const std::string& needle, int timeoutMs = 5000) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got.find(needle) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!dev.WaitReadable(static_cast<int>(left.count()))) continue;
    char buf[512];
    long n = dev.Read(buf, sizeof buf);
    if (n < 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Writes a command line and reads the answer up to its final result.
inline std::string Ask(platform::Device& dev, const std::string& line, const std::string& until = "OK\r\n") {
  std::string text = line + "\r\n";
  EXPECT_EQ(dev.Write(text.data(), text.size()), static_cast<long>(text.size()));
  return ReadUntil(dev, until);
}

class CardTest : public ::testing::Test {
 protected:
  TempRoot root_;
  sim::ScopedCard card_;

  std::unique_ptr<platform::Device> Open(const std::string& name = "qorww_CTRL0") {
    int error = 0;
    auto dev = platform::OpenDevice("\\\\.\\" + name, &error);
    EXPECT_TRUE(dev) << "open " << name << " failed: " << error;
    return dev;
  }
};

}  // namespace simtest
