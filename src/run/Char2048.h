// A number shooter: one member of the squad. Its level (0 up) picks its numbered look, body and
// bullet colour, bullet size, own fire rate and damage. It fires volleys straight ahead on its
// own timer while the runner allows firing, reacts to what it touches on the track, and dies on
// obstacles, after which the squad closes up; when the last one dies the run ends.
//
// The same component sits on number pickups waiting on the track (canFire off): there it only
// carries the pickup's level, and is never a member of a squad, so it neither follows, fires,
// reacts nor dies. What a pickup does is Collect2048's.
//
// Every frame: the formation step (follow the shooter in front, see ChildController), then the
// firing step. Contacts (trigger, by the other object's tag): "Collect2048", "Base", "Gate",
// "Money", "Goal", "Slope", "EndSlope"; a solid collision with "MoneyBox" kills.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/Tween.h"

#include <vector>

namespace sr {

class BoxCollider;
class BulletPool;
class ChildController;
class MeshRenderer;
class PlayerController;
struct ColorConfigByLevel;
struct DataConfig;

class Char2048 final : public Behaviour {
  SR_COMPONENT(Char2048)

  // ---- Fields ----
  int32_t currentLevel = 0;
  Ref<ChildController> childController;  // the squad
  float delay = 0;               // seconds left until the next volley
  float lastTimeSpawn = 1;       // seconds between volleys = 1 / (baseFireRate + fireRate)
  int32_t dmgBase = 1;           // damage factor of the level: currentLevel + 1
  float scaleBullet = 1;         // uniform scale of this shooter's bullets
  float fireRate = 0;            // the squad's fire rate, copied in (shots per second)
  bool multiShot = false;        // every shot doubled
  bool spreadShot = false;       // every shot adds two side bullets
  Ref<GameObject> particle;      // shown when a coin is collected
  Ref<GameObject> skinTheme2;    // the number-skin group: one child per numbered look
  Ref<MeshRenderer> skinBase;    // the body, coloured by level
  Ref<MeshRenderer> skinHead, skinTail;  // declared; the run does not use them
  Color colorBullet = Color::White();
  bool isDead = false;
  Ref<GameObject> confetti;      // shown on a win
  bool canFire = true;           // set on the template: fires only while true
  float baseFireRate = 0;        // the level's own fire rate (shots per second)
  float delayFire = 0;           // seconds until the firing sound may play again
  float t = 0;                   // sideways follow rate towards the shooter in front
  bool charStart = false;        // starting shooter: its level comes from the player's progress
  Tween _tweener;                // declared; the run does not use it
  bool isX2 = false;             // a level gate changed it a moment ago: level gates skip it
  bool playSfx = false;          // this shooter plays the squad's firing sound

  // ---- Read-only properties ----
  static const DataConfig& dataConfig();
  static PlayerController* playerController();
  static BulletPool* bulletPoolInstance();
  static const std::vector<ColorConfigByLevel>& colorConfigs();
  int32_t coeffDmg() const;           // the squad's damage multiplier (1 without a squad)
  static float scaleCoeff();          // DataConfig.scaleBulletCoeff
  static float _t();                  // DataConfig.lerfConfig
  static float _ty();                 // DataConfig.lerfConfigY
  Transform* prvTf() const { return _prvTf.get(); }
  float zScale() const { return _z; }  // own depth in the file (world units)
  static float _offset();             // DataConfig.offsetBetween2Bullet
  int32_t id() const { return _id; }  // index in the squad's file (0 = leader)
  Char2048* prvBullet() const { return _prvBullet.get(); }
  float id1() const { return _id1; }  // the index the depth follows; slides towards id()
  // The enabled-or-not trigger box the shooter touches things with (the first trigger
  // BoxCollider on its object), or null.
  BoxCollider* boxTrigger() const;

  // ---- Operations ----
  // (Re)initialises as squad member `id` with the squad's fire rate and a level.
  void Init(int32_t id, float fireRate, ChildController* childController, int32_t level);
  // Applies the look and firing values of level `currentLv` (currentLevel is not written);
  // `showeff` also plays the level-change effect at the shooter.
  void ChangeMatText(int32_t currentLv, bool showeff);
  // Dies: leaves the squad, hides, leaves the death effect; the last one ends the run.
  void Dead();
  // lastTimeSpawn from the current level and squad rates.
  void ChangeFirerate();
  // Tweens into the side-by-side line-up of the squad (see ChildController::SetupToPos).
  void SetupToPos();
  // Makes `prev` the shooter in front (null: none).
  void InitPrevBullet(Char2048* prev);
  void SetPlaySfx(bool play) { playSfx = play; }
  // The starting level for the player's progress (Profile::Level()).
  static int32_t LevelPerProcess();
  static int32_t LevelPerProcess(int32_t profileLevel);

  // ---- Engine callbacks ----
  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

 private:
  // True while this shooter is in its squad's file at its own index.
  bool IsSquadMember() const;
  void Follow();
  void FireStep(float seconds);
  void Fire();
  void LaunchBullet(const Vec3& direction, const Vec3& start, int32_t damage);
  void ShowMergeEffect(const Color& color);
  void ShowDeathEffect();
  // The gate's own rules apply the gate to this shooter and the squad (GateController).
  void OnGateContact(GameObject& gate);
  void SetSquadPhysics(bool falling);
  void EndRunIfSquadGone();

  int32_t _id = 0;
  Ref<Char2048> _prvBullet;
  Ref<Transform> _prvTf;
  Ref<Transform> _mytf;
  float _id1 = 0;
  float _z = 0;
  LongFrameShare firing_;  // the fire timer's time, shared with the physics steps of a long frame
};

}  // namespace sr
