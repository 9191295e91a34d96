// The gift box: a present on the track that shows its hit points. Every bullet that reaches it
// takes its damage off (float hit points, integer damage) and makes the box bounce; at zero or
// below it unboxes: the label and its trigger go off, the "unbox" animation plays and the reward
// inside grows from nothing, a coin model (Money) or a number pickup (Gun), whose collider comes
// on only once it has grown. The box itself is hidden a second after unboxing; the reward stays.
//
// The reward sits outside `skin`, which is hidden, and starts hidden. The bounce follows the
// standing obstacle's rule: a hit during a bounce snaps the scale back to 1 and lets the running
// bounce go on. The gift kills nobody: only bullets touch it.
#pragma once

#include "platform/Component.h"
#include "platform/Tween.h"

namespace sr {

class Animator;
class BoxCollider;
class Collect2048;
class TextMesh;

class GiftController final : public Behaviour {
  SR_COMPONENT(GiftController)
  SR_NESTED_ENUM(TypeGift, Money = 0, Gun = 1)  // what the gift reveals

  static constexpr float kBounceScale = 1.5f;  // peak uniform scale of the skin on a hit
  static constexpr float kRevealTime = 0.5f;   // s for the reward to grow from scale 0 to 1
  static constexpr float kHideSkinDelay = 1.0f;  // real s from unboxing to hiding the box
  static constexpr const char* kUnboxState = "unbox";

  // ---- Fields ----
  float hp = 0;                  // hit points left; 0 once unboxed
  Ref<TextMesh> hpText;          // shows hp in the compact number format
  Tween tween;                   // the grow half of the running bounce (run-time state)
  bool complete = true;          // no bounce in progress
  TypeGift typeGift = TypeGift::Money;
  Ref<GameObject> skin;          // the visible box: bounces, unboxes, hidden 1 s later
  Ref<Collect2048> collect2048;  // the number pickup inside (Gun)
  Ref<GameObject> money;         // the coin model inside (Money)
  Ref<BoxCollider> box;          // the gift's own trigger, disabled on unboxing
  Ref<Animator> animator;        // found under `skin` at start; plays "unbox"

  // True once the gift has unboxed.
  bool unboxed() const { return unboxed_; }

  void Reflect(FieldVisitor& v) override;
  // The label shows hp, no bounce is running, `animator` is the first one on `skin` or below.
  void Start() override;
  // "Bullet": the impact step, damage, bounce and perhaps the unboxing. Nothing else.
  void OnTriggerEnter(Collider& other) override;

 private:
  void TakeHit(int32_t damage);
  void Unbox();
  void Reveal();
  void RevealCoin();
  void RevealPickup();
  void ShowHp();

  bool unboxed_ = false;
};

}  // namespace sr
