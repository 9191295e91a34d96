// The coin burst of the coin overlay: a group of coin icons (its children) that fly to the coin
// counter when coins are collected.
#pragma once

#include "platform/Component.h"

namespace sr {

class Transform;

// One burst. Its children are the coin icons, laid out where the burst starts.
class MoneyEffectCanvas final : public Behaviour {
  SR_COMPONENT(MoneyEffectCanvas)

  static constexpr float kMinFlight = 1.0f;  // s, shortest flight of a coin
  static constexpr float kMaxFlight = 1.5f;  // s, longest flight of a coin
  static constexpr float kHideDelay = 1.2f;  // real s from Init to hiding the whole burst

  // Flies every child to `target`'s world position, each over a random 1 to 1.5 s, and hides
  // the burst 1.2 s of real time later (coins still on their way vanish with it). The hidden
  // burst is kept; it goes with its screen. A burst without children does nothing at all.
  void Init(Transform* target);
};

}  // namespace sr
