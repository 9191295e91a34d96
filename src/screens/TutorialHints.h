// Hints of the merge-battle tutorial: a hand swinging sideways, an arrow bobbing up and down, and
// a switch that shows a configured set of tutorial objects. The hints animate from their start
// until they are switched off (Deactiv / Deactive), which also hides them.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

#include <vector>

namespace sr {

// A hand picture swinging along its local X between where it starts and 2.85, 0.75 s each way.
class HandTut : public Behaviour {
  SR_COMPONENT(HandTut)
  static constexpr float kSwingTo = 2.85f;
  static constexpr float kSwingSeconds = 0.75f;

  Ref<GameObject> hand;  // the picture that moves
  Tween tweener;

  void Animation();  // starts the swing
  void Deactiv();    // stops the swing and hides the hint
  void Start() override { Animation(); }
  void Reflect(FieldVisitor& v) override;
};

// The arrow on its own object, bobbing along its local Y to -0.5 and back, 1 s each way.
class TutorialArrow : public Behaviour {
  SR_COMPONENT(TutorialArrow)
  static constexpr float kBobTo = -0.5f;
  static constexpr float kBobSeconds = 1.0f;

  Tween _tweener;

  void AnimationArrow();  // starts the bob
  void Deactive();        // stops the bob and hides the arrow
  void Start() override { AnimationArrow(); }
};

// Shows its tutorial objects on request (bound in the layouts).
class TutorialController : public Behaviour {
  SR_COMPONENT(TutorialController)
  std::vector<Ref<GameObject>> tutorialObj;

  void ShowTut();  // shows every object, in order
  void Reflect(FieldVisitor& v) override;
};

// Teaches the first merge battle a player meets. On a merge-battle section it shows its hints
// (the TutorialController on its object: a hand swinging over the floor and an arrow over the way
// in) once the chain is set up at the goal, and takes them away when the player first steers with
// the joystick or the run ends. In any later merge battle it removes itself at start.
class FirstBattleHints : public Behaviour {
  SR_COMPONENT(FirstBattleHints)

  // True when the finish section the profile's counter names is the first merge battle of the
  // section list, met in the list's first round (a lost battle is met again at the next level).
  static bool IsFirstMergeBattle();

  void Start() override;
  void Update() override;

 private:
  void HideHints();
  bool shown_ = false;
};

}  // namespace sr
