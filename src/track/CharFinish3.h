// A merge-battle unit: one link of the chain the player steers after a Type3 goal. It carries a
// number level like a shooter (look, bullet colour and size, fire interval, damage), turns its gun
// towards its target boss and fires at it while the battle runs, and dies when a boss touches it.
//
// The unit's object carries the tag "2048"; its trigger box is what bosses and wall triggers meet.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <vector>

namespace sr {

class BossType2;
class BulletPool;
class Finish3Controller;
class MeshRenderer;
class TextMesh;
struct ColorConfigByLevel;
struct DataConfig;

class CharFinish3 final : public Behaviour {
  SR_COMPONENT(CharFinish3)

  static constexpr float kFireRange = 10.0f;          // world units: no shot at a farther target
  static constexpr float kMinSoundInterval = 0.04f;   // the firing sound plays at most 25 times a second

  // ---- Fields ----
  Ref<TextMesh> textMesh;           // shows currentLevel
  int32_t currentLevel = 0;
  Ref<GameObject> skinTheme2;       // its children are the skin variants, one shown by level
  float scaleBullet = 1;
  int32_t coeffDmg = 1;             // the squad's damage multiplier
  int32_t dmgBase = 1;              // currentLevel + 1
  Color colorBullet = Color::White();
  float delay = 0;                  // seconds to the next shot
  float lastTimeSpawn = 1;          // seconds between shots
  bool canfire = false;
  Ref<GameObject> confetti;         // shown when a stage is cleared
  Ref<Transform> firePos;           // muzzle: bullets start here along its forward axis
  Ref<Finish3Controller> finish3Controller;
  bool isDead = false;
  float fireRate = 0;               // the squad's fire-rate bonus, shots per second
  float baseFireRate = 0;           // the level's own rate, shots per second
  float delayFire = 0;              // seconds to the next firing sound
  Ref<GameObject> headGun;          // turns towards the target
  Ref<MeshRenderer> skinBase;       // body tinted with the level colour
  Ref<BossType2> target;            // the boss shot at, or none
  bool playSfx = false;             // this unit plays the chain's firing sound

  // ---- Read-only properties ----
  static const DataConfig& dataConfig();
  static const std::vector<ColorConfigByLevel>& colorConfigs();
  static float scaleCoeff();
  static BulletPool* bulletPoolInstance();

  // Applies level `currentLv` (label, damage, bullet size; colour, skin and interval when the
  // tuning lists the level); with `showeff` the level-change effect plays at the unit.
  void ChangeMatText(int32_t currentLv, bool showeff);
  // Dies: collider off, death effect, hidden and out of the chain; the last unit ends the level.
  void Dead();
  void ShowConfetti();
  // Plays "fire" when `play` is set.
  void FireSfx(bool play);

  // ---- Setters ----
  void Init(int32_t Lv, int32_t coeff, float _fireRate, Finish3Controller* f);
  void InitFinish3(int32_t lv, Finish3Controller* f);
  void InitBullet(int32_t coeff, float _fireRate);
  void PrepareForBoss(BossType2* bossType2);
  void SetPlaySfx(bool play) { playSfx = play; }
  void ChangeFirerate();

  // The unit's trigger box (null when it has none).
  class BoxCollider* boxCollider() const;

  void Reflect(FieldVisitor& v) override;
  void Update() override;

 private:
  bool TryShoot();  // false when the shot waits (no target in range)
  void ShowDeathEffect();
};

}  // namespace sr
