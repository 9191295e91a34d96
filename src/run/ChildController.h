// The squad: a single file of number shooters carried by the runner, and the values that make
// them stronger together (fire rate, damage multiplier, shot patterns).
//
// Formation (local to the squad object; the file runs along -z): index 0 is the leader, steered
// by the runner; every other shooter follows the one in front with a smoothed lag at the slot
// z = -index x (its depth + DataConfig.offsetBetween2Bullet). Shooters join at the tail (Stack)
// and leave only by dying (ReSort2048 closes the file up). One shooter, the first of the highest
// level, plays the firing sound for the whole squad.
// At the goal of a merge-battle finish the squad hands its shooters over to the battle
// (SetupToFinish3) and the bought guns join it (BuyNewGun).
#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <functional>
#include <vector>

namespace sr {

class BattleSlot;
class Char2048;
class FinishSection;
class MergeBattle;
class ParticleSystem;
class PlayerController;

class ChildController final : public Behaviour {
  SR_COMPONENT(ChildController)

  // ---- Fields ----
  std::vector<Ref<Char2048>> listChar2048s;  // file order; a shooter's index equals its id
  Ref<PlayerController> playerController;    // found among the parents at start
  float fireRate = 0;            // shots per second added to every shooter's level rate; >= 0
  bool multiShot = false;
  bool spreadShot = false;
  AssetRef<Prefab> prefabChar;          // a new shooter
  AssetRef<Prefab> prefabCharFinish3;   // a merge-battle unit
  AssetRef<Prefab> prefabHead;          // head of the merge-battle chain
  AssetRef<Prefab> prefabTail;          // tail of the merge-battle chain
  Ref<GameObject> camLookAt;            // the run camera's look-at target
  int32_t currentCount = 0;             // squad size when the firing sound was last assigned
  int32_t coeffDmg = 1;                 // damage multiplier of every bullet
  Ref<ParticleSystem> updateEff;        // burst when an upgrade is bought
  int32_t maxLevelGun = 2;              // declared; nothing reads it
  Ref<GameObject> firePos1, firePos2;   // forward directions of the two spread-shot side bullets
  // Places on the battle floor for bought units; taken from the finish section at the hand-over
  // when none are set.
  std::vector<Ref<BattleSlot>> sf;

  // ---- Read-only properties ----
  static float distanceChar();          // DataConfig.offsetBetween2Bullet
  static float _offset();               // DataConfig.offsetBetween2Bullet
  static float fireRateBase();          // DataConfig.fireRate
  static float coeffUpgradeFirerate();  // DataConfig.firerateUpPerLevel
  static int32_t coeffDmgBase();        // DataConfig.baseCoeffDmg
  static int32_t coeffDmgUpgrade();     // DataConfig.dmgUpPerLevel
  // The damage multiplier the bought damage upgrades (Profile::LevelDmg) give: what coeffDmg starts
  // at, and what a gun of level L hits with is (L + 1) times it.
  static int32_t UpgradedCoeffDmg();
  static FinishSection* finish();       // the run's finish section, or null
  MergeBattle* fn3() const;             // the merge battle of the finish, or null

  // ---- Formation ----
  // Appends a new shooter of `level` at the tail; from the sixth on each widens the run camera.
  void Stack(int32_t level);
  void AddChar() { Stack(0); }
  // Removes the shooter at index `id` and closes the file up (an index out of range is ignored).
  void ReSort2048(int32_t id);
  // Shows every shooter's confetti.
  void EffectWin();
  // Lines the shooters up side by side; `action` (may be empty) runs 1 s later (real time).
  void SetupToPos(std::function<void()> action = {});
  // Gives the firing sound to the first shooter of the highest level.
  void CheckSfx();

  // ---- Firepower ----
  // Adds `change` shots per second to the squad rate (never below 0) and hands it to every shooter.
  void UpdateFireRate(int32_t change);
  void UpdateMultiShot(bool multi);
  void UpdateSpreadShot(bool spread);
  // The rates from the tuning and the player's upgrade levels (gate changes are dropped).
  void UpgradeFirerate();
  void UpgradeDmg();

  // ---- Merge-battle hand-over ----
  // The goal of a Type3 finish: every shooter becomes a battle unit of its level where it stands,
  // the chain gets its head and tail, and the battle camera looks at the head.
  void SetupToFinish3();
  // The fight button: the bosses may move, the stage attacks, the units fire.
  void Fight();
  // A bought gun: a unit of `level` on a random slot of the battle floor.
  void BuyNewGun(int32_t level);
  // One battle unit of level `lv` at world position `pos`, appended to `f`'s chain.
  void Finish3Reset(const Vec3& pos, int32_t lv, MergeBattle* f);

  // ---- Engine callbacks ----
  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void ApplyFireRateToShooters();
  float Spacing(const Char2048& shooter) const;
};

}  // namespace sr
