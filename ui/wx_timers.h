// platform::Timers on the toolkit's timers: the program's numbered frame timers, whose
// callbacks run on the graphical thread from the event loop.
#pragma once

#include <map>
#include <memory>

#include "platform/timers.h"

class wxTimer;

namespace ui {

class WxTimers final : public platform::Timers {
 public:
  WxTimers();
  ~WxTimers() override;
  bool SetTimer(uint32_t id, uint32_t intervalMs, Callback callback) override;
  bool KillTimer(uint32_t id) override;

 private:
  struct Entry;
  std::map<uint32_t, std::unique_ptr<Entry>> timers_;
};

}  // namespace ui
