// Devices opened by a name of their own (besides the device map), and the overlapped I/O
// control of a device that answers at once.
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/last_error.h"
#include "platform/sync.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;
using testutil::ScopedEnv;
using testutil::TempFolder;

// Answers control 1 with four bytes, fails control 2 with its own error and control 3
// without saying why.
class ControlDevice final : public Device {
 public:
  explicit ControlDevice(int tag) : tag_(tag) {}
  long Read(void*, size_t) override { return -1; }
  bool WaitReadable(int) override { return true; }
  long Write(const void*, size_t) override { return -1; }
  bool IoControl(uint32_t code, const void*, uint32_t, void* out, uint32_t outSize, uint32_t* bytes) override {
    *bytes = 0;
    if (code == 1 && outSize >= 4) {
      std::memcpy(out, &tag_, 4);
      *bytes = 4;
      return true;
    }
    if (code == 2) SetLastError(ERROR_NOT_READY);
    return false;
  }
  bool GetCommTimeouts(CommTimeouts*) override { return false; }
  bool SetCommTimeouts(const CommTimeouts&) override { return false; }
  void Close() override {}

 private:
  int tag_;
};

uint64_t AddTagged(const std::string& name, int tag) {
  return AddNamedSimDevice(name, [tag](int*) { return std::make_unique<ControlDevice>(tag); });
}

int Tag(Device& d) {
  int tag = 0;
  uint32_t bytes = 0;
  return d.IoControl(1, nullptr, 0, &tag, 4, &bytes) ? tag : -1;
}

TEST(NamedSimDevice, OpensByItsNameWithoutCaseWhateverTheMapSaysAndNotAfterItsRemoval) {
  TempFolder root;
  root.Write("devices.ini", "[Devices]\nqorww_CTRL0=sim\n");
  ScopedEnv env("QORWW_ROOT", root.Path().c_str());
  uint64_t first = AddTagged("{AAAA-1}", 1);
  uint64_t second = AddTagged("\\\\.\\{aaaa-1}", 2);  // one name: the newest serves it

  auto d = OpenDevice("\\\\.\\{AAAA-1}");
  ASSERT_TRUE(d);
  EXPECT_EQ(Tag(*d), 2);
  RemoveNamedSimDevice(second);
  d = OpenDevice("{aaaa-1}");
  ASSERT_TRUE(d);
  EXPECT_EQ(Tag(*d), 1);
  RemoveNamedSimDevice(first);
  int error = 0;
  EXPECT_FALSE(OpenDevice("{AAAA-1}", &error));
  EXPECT_EQ(error, ENOENT);

  // A factory that refuses gives its error, or ENOENT when it says none.
  uint64_t busy = AddNamedSimDevice("{BUSY}", [](int* e) -> std::unique_ptr<Device> {
    *e = EBUSY;
    return nullptr;
  });
  uint64_t silent = AddNamedSimDevice("{SILENT}", [](int*) -> std::unique_ptr<Device> { return nullptr; });
  EXPECT_FALSE(OpenDevice("{BUSY}", &error));
  EXPECT_EQ(error, EBUSY);
  EXPECT_FALSE(OpenDevice("{SILENT}", &error));
  EXPECT_EQ(error, ENOENT);
  RemoveNamedSimDevice(busy);
  RemoveNamedSimDevice(silent);
}

TEST(OverlappedIoControl, ADeviceThatAnswersAtOnceCompletesTheRequestAndSetsTheEvent) {
  ControlDevice d(7);
  Event done(true, false);
  Overlapped overlapped(&done);
  int out = 0;
  uint32_t bytes = 0;
  ASSERT_TRUE(d.IoControlOverlapped(1, nullptr, 0, &out, 4, &overlapped, &bytes));
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(out, 7);
  EXPECT_TRUE(done.IsSet());
  uint32_t got = 0;
  EXPECT_TRUE(GetOverlappedResult(overlapped, &got, false));
  EXPECT_EQ(got, 4u);

  // A failure keeps the device's reason; one without a reason reads as not supported.
  struct Case {
    uint32_t code;
    uint32_t error;
  } cases[] = {{2, ERROR_NOT_READY}, {3, ERROR_NOT_SUPPORTED}};
  for (const Case& c : cases) {
    SetLastError(ERROR_IO_PENDING);
    done.Reset();
    EXPECT_FALSE(d.IoControlOverlapped(c.code, nullptr, 0, &out, 4, &overlapped, &bytes));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_TRUE(done.IsSet());
    SetLastError(0);
    EXPECT_FALSE(GetOverlappedResult(overlapped, &got, true));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
