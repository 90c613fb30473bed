// Timed actions of the card (Card::At) and the data channel's call handler.
#include "sim/card_core.h"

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
