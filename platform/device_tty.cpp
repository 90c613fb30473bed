/*
 * Opens a serial port as a raw 115200 baud line and wraps it in an FdDevice that adds two modem
 * controls. OpenTtyDevice confirms that the path is a terminal and takes both locks before it
 * changes any setting, so a port in use keeps its configuration.
 */
#include "platform/device_tty.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/device_fd.h"

namespace platform {
namespace {

class TtyDevice final : public FdDevice {
 public:
  explicit TtyDevice(int fd) : FdDevice(fd, false) {}
  // Closing here, while the object is still a TtyDevice, is what makes its OnClose run; the base
  // destructor would reach only the empty one.
  ~TtyDevice() override { Close(); }

  bool IoControl(uint32_t code, const void*, uint32_t, void* out, uint32_t outSize,
                 uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    if (code != kIoctlSerialClrDtr && code != kIoctlSerialGetModemStatus) return false;
    int fd = Enter();
    if (fd < 0) return false;
    bool ok = false;
    if (code == kIoctlSerialClrDtr) {
      int bits = TIOCM_DTR;
      ok = ioctl(fd, TIOCMBIC, &bits) == 0;
    } else if (out && outSize >= 4) {
      int bits = 0;
      if (ioctl(fd, TIOCMGET, &bits) == 0) {
        // Built from separate bits: CTS with carrier gives 0x10 | 0x80 = 0x90.
        uint32_t status = 0;
        if (bits & TIOCM_CTS) status |= 0x10;
        if (bits & TIOCM_DSR) status |= 0x20;
        if (bits & TIOCM_RI) status |= 0x40;
        if (bits & TIOCM_CD) status |= kSerialDcd;
        std::memcpy(out, &status, 4);
        if (bytesReturned) *bytesReturned = 4;
        ok = true;
      }
    }
    Leave();
    return ok;
  }

 protected:
  void OnClose(int fd) override {
    // The exclusive mark belongs to the terminal, not to this descriptor, so it is cleared
    // explicitly.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
  }
};

}  // namespace

std::unique_ptr<Device> OpenTtyDevice(const std::string& path, int* error) {
  auto fail = [&](int e) -> std::unique_ptr<Device> {
    if (error) *error = e;
    return nullptr;
  };
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    // Saved first, because close may overwrite errno.
    int e = errno;
    close(fd);
    return fail(e == ENOTTY || e == EINVAL ? ENOTTY : e);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return fail(EBUSY);
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    int e = errno;
    close(fd);
    return fail(e);
  }
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  // With VMIN 0 an idle line would read as 0 bytes, which ReadNow takes for end of file; with 1 it
  // gives EAGAIN.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, B115200);
  cfsetospeed(&tio, B115200);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    int e = errno;
    close(fd);
    return fail(e);
  }
  return std::make_unique<TtyDevice>(fd);
}

}  // namespace platform
