/*
 * Builds an endless yoyo scale tween relative to the current size: scale 2 with factor 1.1 pulses
 * between 2 and 2.2.
 */
#include "screens/ScreenTweens.h"

#include "platform/Transform.h"

namespace sr {

Tween ScreenTweens::HeartBeat(Transform* t, float scale, float duration) {
  if (!t) return Tweens::Scale(t, scale, duration);  // logs the missing target
  return Tweens::Scale(t, t->localScale() * scale, duration).SetLoops(-1, LoopType::Yoyo);
}

}  // namespace sr
