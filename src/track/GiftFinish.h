// The gift of a cleared arena: offered for 5 s with a shrinking ring; a tap on it (after a watched
// rewarded video when `reward` is set) adds three level-0 units to the chain where it stands.
#pragma once

#include "platform/Component.h"

namespace sr {

class Finish3Controller;
class Image;

class GiftFinish final : public Behaviour {
  SR_COMPONENT(GiftFinish)

  static constexpr float kOfferTime = 5.0f;  // seconds (scaled) the offer runs
  static constexpr float kTapRange = 50.0f;  // world units a tap's ray reaches

  Ref<GameObject> canvas;     // the countdown display
  Ref<Image> circle;          // radial fill, 1 = full
  float countDownTime = 0;    // seconds left
  Ref<Finish3Controller> finish3Controller;  // found among the ancestors at start
  bool isActive = false;      // the offer is running
  bool reward = false;        // claiming needs a watched rewarded video

  // Starts the offer: countdown shown, 5 s.
  void Active();

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  bool TappedThisFrame() const;
  void Claim();
  bool claimed_ = false;
  bool videoPending_ = false;
};

}  // namespace sr
