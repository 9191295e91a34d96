// Small animations the screens share.
#pragma once

#include "platform/Tween.h"

namespace sr {

class Transform;

class ScreenTweens {
 public:
  // Pulses the local scale for ever between its current value and `scale` × it, `duration`
  // seconds (game time) each way. Other tweens of the transform keep running (a button can pulse
  // while it slides); the caller kills the previous pulse. The developer tools' preset
  // (SimpleTween::HeartBeat) is this pulse after stopping the target's other tweens.
  static Tween HeartBeat(Transform* t, float scale, float duration);

  ScreenTweens() = delete;
};

}  // namespace sr
