// The administrator check: the effective user is root.
#pragma once

#include <optional>

namespace platform {

bool IsAdministrator();

// Tests decide the answer (nullopt: the real one again), since they usually run as root.
void SetAdministratorForTest(std::optional<bool> answer);

}  // namespace platform
