// A boss of the merge battle: stands idle in its arena until the arena attacks, then runs over
// the navigation floor at the battle unit farthest from it, speeding up as it closes in, and
// kills any unit it touches. Bullets wear its hit points down (a bar above it shows the rest); a
// killed boss pays 50 coins and reports to its arena.
//
// States: Idle (hit box off, agent stopped) → Run (hit box on) → Attack (1 s after a kill, hit
// box off) → Run … → Dead (hidden 1 s later).
#pragma once

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sr {

class Animator;
class BoxCollider;
class Finish3Controller;
class FinishState;
class NavMeshAgent;
class TextMesh;

SR_ENUM(BossTypeAnim, Idle = 0, Run = 1, Attack = 2, Dead = 3)

class BossType2 final : public Behaviour {
  SR_COMPONENT(BossType2)

  static constexpr int32_t kCoins = 50;           // paid once when it dies
  static constexpr float kChaseRange = 20.0f;     // world units: farther, it keeps its old course
  static constexpr float kSpeedGain = 0.25f;      // agent speed gained per second within range
  static constexpr float kRetargetRange = 2.0f;   // a dead target this close: pick another
  static constexpr float kRecoverTime = 1.0f;     // seconds (real time) after a kill
  static constexpr float kHideDelay = 1.0f;       // seconds (real time) from death to hidden

  // ---- Fields ----
  int32_t hp = 0;                   // hit points left
  Ref<TextMesh> textMesh;           // starting hit points (hidden after Init)
  bool isDead = false;
  int32_t index = 0;                // position in its arena's list
  Ref<FinishState> controller;      // its arena
  Ref<BoxCollider> box;             // hit box
  Ref<NavMeshAgent> agent;
  Ref<Animator> animator;
  Ref<GameObject> trueTarget;       // the unit it runs at
  Ref<Finish3Controller> finish3Controller;
  Ref<GameObject> effect;           // declared; not used
  Ref<GameObject> effectNormalType2;  // death burst
  Ref<GameObject> bossSkin2;        // alternative skin: shown, the burst is blue, else red
  Ref<GameObject> hpBar;            // hidden until the first hit
  Ref<Transform> hpBarFill;         // the bar's fill: its local x scale is the fill share
  int32_t baseHp = 0;               // hit points at Init

  int32_t HP() const { return hp; }
  // Share of the hit points left, as the bar shows it (hp / baseHp; 1 before any hit).
  float fillAmount() const { return fillAmount_; }

  // Called by its arena: takes its parts, shows hp on the label then hides it, stands idle.
  void Init(int32_t _index, FinishState* finishState, Finish3Controller* fn3);
  // The battle starts (after the floor is built): takes its agent and holds it stopped.
  void InitNavMesh();
  // Runs at the unit farthest from it (the first on a tie); nothing when dead or no unit is left.
  void Chase();
  // Plays the animation state of `type`.
  void ChangeAnim(BossTypeAnim type);

  void Reflect(FieldVisitor& v) override;
  void Update() override;
  // "Bullet": impact, damage, perhaps death. "2048": kills the unit, recovers for 1 s.
  void OnTriggerEnter(Collider& other) override;

 private:
  void TakeHit(int32_t damage);
  void Die();
  void KillUnit(GameObject& unit);
  void SetFill(float amount);

  float fillAmount_ = 1;
  float fillWidth_ = -1;  // the fill's full local x scale, taken at Init
};

}  // namespace sr
