#pragma once

#include <functional>
#include <memory>

namespace tv {

// Runs `after` behind whatever handler an event had, for as long as `alive` lives: a second
// listener beside an event's owner (a tank's view) that goes away without unhooking. `after`
// gets the owner first, then the event's arguments.
template <typename Owner, typename... Args, typename F>
void ChainHandler(std::function<void(Args...)>& slot, const std::shared_ptr<Owner>& alive,
                  F after) {
  slot = [before = slot, weak = std::weak_ptr<Owner>(alive), after](Args... args) {
    if (before) before(args...);
    if (auto owner = weak.lock()) after(*owner, args...);
  };
}

}  // namespace tv
