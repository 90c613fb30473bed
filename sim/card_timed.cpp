// Timed actions of the card (Card::At), the timer thread that wakes the card thread when
// delayed output or an action is due, and the data channel's call handler.
#include "sim/card_core.h"

#include <optional>

namespace sim {

void Card::At(platform::SteadyTime due, std::function<void(Card&)> action) {
  auto lock = Lock();
  core_->timedActions.emplace(due, std::move(action));
  core_->Wake();
}

void Card::SetDataCallHandler(std::function<bool(Card&, const std::string&, std::string_view)> handler) {
  auto lock = Lock();
  core_->dataCallHandler = std::move(handler);
}

void Card::Core::RunTimedActions() {
  if (timedActions.empty() || !card) return;
  platform::SteadyTime now = platform::GetClock().SteadyNow();
  while (!timedActions.empty() && timedActions.begin()->first <= now) {
    std::function<void(Card&)> action = std::move(timedActions.begin()->second);
    timedActions.erase(timedActions.begin());
    action(*card);  // may add actions of its own
  }
}

}  // namespace sim

namespace sim {

platform::SteadyTime Card::Core::NextDue() {
  platform::SteadyTime next = platform::SteadyTime::max();
  // The clock is read only when something is timed: a card with nothing timed never
  // touches it (a test may take its clock away once the card's delays are over).
  std::optional<platform::SteadyTime> now;
  // Only what lies ahead: output already due waits for the host to read, not for the clock.
  auto consider = [&](platform::SteadyTime due) {
    if (!now) now = platform::GetClock().SteadyNow();
    if (due > *now && due < next) next = due;
  };
  for (auto& [id, p] : ports) {
    if (p->dead || p->out.empty()) continue;
    const Chunk& front = p->out.front();
    if (!front.timed) continue;
    consider(front.due);
    // Output that fell due after its port's last flush (the clock moved on meanwhile) is due
    // now, unless the port waits for room to write: nothing else would wake the thread for it.
    if (front.due <= *now && !p->wantWrite) next = *now;
  }
  if (!timedActions.empty() && card) {
    // An action that fell due while the card thread was busy (the clock moved on between
    // its turns) is due now: left out, nothing would ever wake the thread to run it.
    platform::SteadyTime due = timedActions.begin()->first;
    consider(due);
    if (due <= *now) next = *now;
  }
  return next;
}

void Card::Core::SetTimer(platform::SteadyTime due, bool settle) {
  std::unique_lock<std::mutex> lock(timerMutex);
  if (timerDue != due) {
    timerDue = due;
    timerCv.notify_all();
  }
  if (settle) timerLeft.wait(lock, [&] { return !timerInClock; });
}

void Card::Core::StopTimer() {
  {
    std::lock_guard<std::mutex> g(timerMutex);
    timerStop = true;
    timerCv.notify_all();
  }
  if (timerThread.joinable()) timerThread.join();
}

// Waits in the clock only while something is timed, so that an idle card never wakes and
// ManualClock::NextDeadline sees the card's next due.
void Card::Core::TimerLoop() {
  std::unique_lock<std::mutex> lock(timerMutex);
  for (;;) {
    timerCv.wait(lock, [&] { return timerStop || timerDue != platform::SteadyTime::max(); });
    if (timerStop) return;
    const platform::SteadyTime due = timerDue;
    timerInClock = true;
    const bool changed =
        platform::GetClock().WaitUntil(lock, timerCv, due, [&] { return timerStop || timerDue != due; });
    timerInClock = false;
    timerLeft.notify_all();
    if (timerStop) return;
    if (changed) continue;  // wait for the new due instead
    timerDue = platform::SteadyTime::max();
    Wake();  // the card thread runs what is due and sets the timer for what is left
  }
}

}  // namespace sim
