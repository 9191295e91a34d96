/*
 * Awake records the rest height once, so each OnEnable aims at the same top wherever the last
 * swing was stopped.
 */
#include "screens/HandEffect.h"

#include "platform/GameObject.h"

namespace sr {

void HandEffect::Awake() { basePos = transform()->localPosition().y; }

void HandEffect::OnEnable() {
  tweener = Tweens::LocalMoveY(transform(), basePos + kLift, kHalfSwing).SetLoops(-1, LoopType::Yoyo);
}

void HandEffect::OnDisable() { tweener.Kill(); }

void HandEffect::KillAnim() {
  tweener.Kill();
  gameObject()->SetActive(false);
}

}  // namespace sr
