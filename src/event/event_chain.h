#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tv {

// One more listener on a single-handler event, behind whatever handler the event already had:
// the owner's handler keeps running first. The listener lives as long as its owner; once the
// owner is gone it passes the call on and does nothing else. Listeners chained this way can be
// found in the chain and taken out again, so a listener is never hooked twice and leaves the
// handlers chained before or after it in place.
template <typename... Args>
struct ChainedHandler {
  std::function<void(Args...)> before;
  std::weak_ptr<const void> owner;
  std::function<void(Args...)> after;

  void operator()(Args... args) const {
    if (before) before(args...);
    if (const auto alive = owner.lock()) after(args...);
  }
};

namespace chain_detail {

inline bool SameOwner(const std::weak_ptr<const void>& a, const std::shared_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace chain_detail

// Whether `owner` has a listener anywhere in the chain of `slot`.
template <typename... Args>
bool IsChained(const std::function<void(Args...)>& slot, const std::shared_ptr<const void>& owner) {
  for (auto* link = slot.template target<ChainedHandler<Args...>>(); link != nullptr;
       link = link->before.template target<ChainedHandler<Args...>>()) {
    if (chain_detail::SameOwner(link->owner, owner)) return true;
  }
  return false;
}

// Runs `after` behind the handler of `slot`, unless `owner` already listens there.
template <typename... Args, typename F>
void Chain(std::function<void(Args...)>& slot, const std::shared_ptr<const void>& owner, F after) {
  if (IsChained(slot, owner)) return;
  slot = ChainedHandler<Args...>{std::move(slot), owner, std::function<void(Args...)>(after)};
}

// Takes `owner`'s listener out of the chain of `slot`; the handlers around it stay.
template <typename... Args>
void Unchain(std::function<void(Args...)>& slot, const std::shared_ptr<const void>& owner) {
  std::function<void(Args...)>* at = &slot;
  while (auto* link = at->template target<ChainedHandler<Args...>>()) {
    if (chain_detail::SameOwner(link->owner, owner)) {
      auto before = std::move(link->before);
      *at = std::move(before);
      return;
    }
    at = &link->before;
  }
}

// The same for a listener that goes away without unhooking (it is never taken out): `after` gets
// the owner first, then the event's arguments, for as long as `alive` lives.
template <typename Owner, typename... Args, typename F>
void ChainHandler(std::function<void(Args...)>& slot, const std::shared_ptr<Owner>& alive,
                  F after) {
  Chain(slot, alive, [weak = std::weak_ptr<Owner>(alive), after](Args... args) {
    if (auto owner = weak.lock()) after(*owner, args...);
  });
}

}  // namespace tv
