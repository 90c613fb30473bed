// Shared pieces of the firmware tests: the simulated card with its passthrough script, a
// temporary folder with a small utility and image, the manual clock driven while a
// firmware call runs on its own thread, and the progress reports collected.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dal/dal_fw.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "sim/sim_passthrough.h"
#include "tests/sim/sim_fixture.h"

namespace fwtest {

inline std::mutex& ProgressMutex() {
  static std::mutex m;
  return m;
}
inline std::vector<std::pair<uint32_t, uint32_t>>& Progress() {
  static std::vector<std::pair<uint32_t, uint32_t>> v;
  return v;
}
inline void RecordProgress(uint32_t done, uint32_t total) {
  std::lock_guard<std::mutex> g(ProgressMutex());
  Progress().push_back({done, total});
}
inline std::vector<std::pair<uint32_t, uint32_t>> TakeProgress() {
  std::lock_guard<std::mutex> g(ProgressMutex());
  return std::exchange(Progress(), {});
}

// Bytes with a pattern that makes every sector's checksum differ.
inline std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed + i / 251) & 0xFF);
  return s;
}

inline uint8_t Checksum(const std::string& s) {
  unsigned sum = 0;
  for (unsigned char c : s) sum += c;
  return static_cast<uint8_t>(sum);
}

class FwTest : public ::testing::Test {
 protected:
  static constexpr const char* kPassthrough = "qorww_PASSTHRU0";
  static constexpr size_t kUtilitySize = 2500;  // three chunks: 1024, 1024, 452
  static constexpr size_t kImageSize = 5000;

  void SetUp() override {
    TakeProgress();
    FwInitContext(&ctx_, RecordProgress);
    folder_ = root_.path() / "Firmware";
    std::filesystem::create_directories(folder_);
    utility_ = Pattern(kUtilitySize, 3);
    image_ = Pattern(kImageSize, 11);
    Write("FlashDriver.img", utility_);
    Write("Intel28F320C3t.aif", utility_);
    Write("R2B00.img", image_);
    imagePath_ = (folder_ / "R2B00.img").string();
  }
  void TearDown() override { FwClosePassthrough(&ctx_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  // The script for a card that runs its firmware at revision "R1A02" and flashes to R2B00.
  sim::PassthroughScript Script() {
    sim::PassthroughScript s;
    s.utilitySize = kUtilitySize;
    s.imageSize = kImageSize;
    s.revisionAfterFlash = "R2B00";
    return s;
  }

  // Runs `call` on its own thread while the manual clock is advanced to every deadline that
  // a firmware step sleeps for. Once `silent()` says the card will answer no more, the clock
  // is also moved on while the call only polls the card, a second at a time, so that its
  // bounded waits run out.
  int Run(const std::function<int()>& call, const std::function<bool()>& silent = nullptr) {
    std::atomic<bool> done{false};
    int rc = -100;
    std::thread t([&] {
      rc = call();
      done = true;
    });
    int idleSeconds = 0;
    while (!done) {
      if (clock_->WaitForWaiters(1, 10)) {
        clock_->AdvanceToNextDeadline();
      } else if (silent && silent() && idleSeconds < 120) {
        clock_->Advance(platform::Milliseconds(1000));
        ++idleSeconds;
      }
    }
    t.join();
    return rc;
  }

  // The card has received `needle` on the passthrough.
  std::function<bool()> After(std::string needle) {
    return [this, needle] { return card_->Received(kPassthrough).find(needle) != std::string::npos; };
  }

  int Open(int32_t flashType, const std::string& image, int32_t* verdict) {
    return Run([&] { return FwOpenPassthrough(&ctx_, kPassthrough, "", flashType, image.c_str(), verdict); });
  }

  simtest::TempRoot root_;
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
  FwContext ctx_;
  std::filesystem::path folder_;
  std::string utility_, image_, imagePath_;
};

}  // namespace fwtest
