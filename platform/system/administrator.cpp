#include "platform/system/administrator.h"

#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

// -1: ask the system; 0 or 1: the test's answer.
std::atomic<int> testAnswer{-1};

}  // namespace

bool IsAdministrator() {
  int forced = testAnswer.load();
  return forced >= 0 ? forced == 1 : ::geteuid() == 0;
}

void SetAdministratorForTest(std::optional<bool> answer) {
  testAnswer.store(answer ? (*answer ? 1 : 0) : -1);
}

}  // namespace platform
