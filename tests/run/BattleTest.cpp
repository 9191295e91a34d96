// The merge battle in the game's own Type3 section: the squad handed over at the goal, arenas
// opened one after another, bosses on the navigation floor, the saved stage, and how a battle is
// won or lost. Bullets are real pool bullets flying into the bosses' hit boxes.
#include "RunFixture.h"

#include "framework/Profile.h"
#include "platform/Camera.h"
#include "platform/CameraRig.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/TextMesh.h"
#include "platform/Tween.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "track/AllFinishControl.h"
#include "track/BossType2.h"
#include "track/CharFinish3.h"
#include "track/Finish3Controller.h"
#include "track/FinishController.h"
#include "track/FightFocus.h"
#include "track/FinishState.h"
#include "track/HeadController.h"
#include "track/SlotFinish3.h"
#include "track/Obtacles.h"
#include "track/RockController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sr {
namespace {

using State = Gameplay::State;

class BattleTest : public test::RunTest {
 protected:
  // A run whose Type3 section starts right ahead of the squad, with the saved stage `stage`.
  void Build(int32_t stage = 0) {
    Profile::SetCurrentStage(stage);
    BuildRun(TypeFinish::Type3, 1.0f, "Finish/FinishType3");
    StepUntilReady();
    battle = finish->GetComponentInChildren<Finish3Controller>(false);
    stages = battle ? battle->allFinishControl.get() : nullptr;
    ASSERT_NE(stages, nullptr);
  }
  // The goal sequence with a squad of `levels`: every shooter becomes a unit.
  void ReachGoal(const std::vector<int32_t>& levels = {}) {
    AddShooters(levels);
    StartRun();
    gameplay->Goal();
    StepSeconds(0.6f);
    ASSERT_TRUE(gameplay->isGoal);
  }
  void Fight() {
    gameplay->Fight();
    Step();
  }
  FinishState* Stage(int i) const { return stages->listFinishState[static_cast<size_t>(i)].get(); }
  std::vector<BossType2*> Bosses(int stage) const {
    std::vector<BossType2*> out;
    for (BossType2* b : Stage(stage)->GetComponentsInChildren<BossType2>(true)) out.push_back(b);
    return out;
  }
  // A pool bullet of `damage` fired into `boss` from just in front of it; steps until it lands.
  void Hit(BossType2* boss, int32_t damage) {
    Bullet* b = pool->bulletPool->Get();
    ASSERT_NE(b, nullptr);
    Vec3 at = boss->transform()->position() + Vec3(0, 1.4f, 0);
    b->Init();
    b->SetScaleAndColor(Color::White(), kVecForward, at - Vec3(0, 0, 2.5f), damage, 1);
    for (int i = 0; i < 20 && b->isActiveAndEnabled(); ++i) Step();
  }
  void Kill(BossType2* boss) {
    for (int i = 0; i < 10 && !boss->isDead; ++i) Hit(boss, 100000);
    ASSERT_TRUE(boss->isDead);
  }
  // An on-screen stick that steers the chain head, held at its centre.
  Joystick* HoldStick() {
    GameObject* stickObject = GameObject::Create("Joystick", gameplay->transform());
    Joystick* stick = stickObject->AddComponent<Joystick>();
    stick->floating = false;
    gameplay->joystick = stick;
    battle->headFinish->_joystick = stick;
    PointerEventData e;
    e.pointerId = 0;
    e.position = stick->Centre();
    stick->OnPointerDown(e);
    return stick;
  }
  // Pushes the held stick fully towards `direction` (screen axes: x right, y up = forward).
  static void PushStick(Joystick* stick, Vec2 direction) {
    PointerEventData e;
    e.pointerId = 0;
    e.position = stick->Centre() + direction * stick->radius;
    stick->OnDrag(e);
  }
  // The first boss of the first arena runs into the chain's last unit; returns the boss.
  BossType2* FirstBossTakesTheLastUnit() {
    BossType2* boss = Bosses(0).front();
    CharFinish3* victim = battle->listCharFinish.back().get();
    victim->transform()->SetPosition(boss->transform()->position());
    Step(2);
    EXPECT_TRUE(victim->isDead);
    return boss;
  }
  // Puts a unit on the entrance trigger of `stage` for two frames, as the chain walking in does.
  void WalkThroughEntrance(int stage) {
    CharFinish3* unit = battle->listCharFinish.front().get();
    unit->transform()->SetPosition(Stage(stage)->wallCheckState->transform()->position() + Vec3(0, 1, 0));
    Step(2);
  }
  // The gameplay screen's main camera, driven by the live virtual camera (cut, no blend).
  Camera* MainCamera() {
    GameObject* go = GameObject::Create("Main Camera", gameplay->transform());
    go->SetTag("MainCamera");
    Camera* camera = go->AddComponent<Camera>();
    go->AddComponent<CameraBrain>()->blendTime = 0;
    return camera;
  }
  bool Attacking(int stage) const {
    for (BossType2* b : Bosses(stage))
      if (b->box->enabled()) return true;
    return false;
  }
  int Count(const std::vector<std::string>& events, const std::string& name) const {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }

  Finish3Controller* battle = nullptr;
  AllFinishControl* stages = nullptr;
};

// ---- Set-up of the arenas from the saved stage ----

TEST_F(BattleTest, SavedStageOpensTheArenasBeforeItAndWallsTheOnesAfter) {
  for (int32_t saved : {0, 1, 2}) {
    SCOPED_TRACE(saved);
    Build(saved);
    ASSERT_EQ(stages->listFinishState.size(), 3u);
    EXPECT_EQ(gameplay->maxStageIndex, 3);
    EXPECT_EQ(gameplay->currentStageIndex, saved);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      FinishState* s = Stage(i);
      EXPECT_EQ(s->indexStage, i);
      const bool open = i <= saved;
      EXPECT_EQ(s->wall->activeSelf(), !open);
      EXPECT_EQ(s->wallCheckState->enabled(), open);
      const bool cleared = i < saved;
      for (BossType2* b : Bosses(i)) EXPECT_EQ(b->gameObject()->activeSelf(), !cleared);
      EXPECT_EQ(s->textAmountBoss->gameObject()->activeSelf(), !cleared);
      EXPECT_EQ(s->meshRenderer->material()->color() == FinishState::ClearedColor(), cleared);
    }
    MakeWorld();
  }
}

// ---- The hand-over and the fight ----

TEST_F(BattleTest, GoalTurnsTheSquadIntoUnitsAimedAtTheSavedStagesFirstBoss) {
  Build(1);
  ReachGoal({2, 4});
  std::vector<Vec3> before;
  for (Char2048* c : Squad()) before.push_back(c->transform()->position());
  ASSERT_EQ(battle->listCharFinish.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    CharFinish3* u = battle->listCharFinish[i].get();
    EXPECT_EQ(u->currentLevel, Squad()[i]->currentLevel);
    EXPECT_FALSE(Squad()[i]->gameObject()->activeSelf());
    EXPECT_EQ(u->target.get(), Stage(1)->listBossType2.front().get());
    EXPECT_TRUE(u->canfire);
  }
  ASSERT_NE(battle->headFinish.get(), nullptr);
  EXPECT_EQ(battle->headFinish->transform()->parent(), finish->transform());
  EXPECT_FALSE(gameplay->canFireGoal) << "the units wait for the fight";
  Fight();
  EXPECT_TRUE(gameplay->canFireGoal);
  EXPECT_TRUE(NavMesh::exists()) << "the fight builds the bosses' floor";
  for (BossType2* b : Bosses(1)) {
    EXPECT_TRUE(b->box->enabled());
    EXPECT_FALSE(b->agent->isStopped()) << "the saved stage attacks at once";
  }
  for (BossType2* b : Bosses(2)) EXPECT_FALSE(b->box->enabled()) << "a walled arena stands idle";
}

TEST_F(BattleTest, UnitFiresOnlyAtATargetWithinTen) {
  Build();
  ReachGoal();
  Fight();
  CharFinish3* unit = battle->listCharFinish.front().get();
  BossType2* boss = Bosses(0).front();
  for (BossType2* b : Bosses(0)) {
    b->agent->SetEnabled(false);  // standing still
    b->box->SetEnabled(false);    // and letting the bullets fly past
  }
  unit->target = boss;
  const Vec3 bossAt = boss->transform()->position();
  unit->transform()->SetPosition(bossAt - Vec3(0, 0, 10.5f));
  StepSeconds(1.6f);  // the squad's last bullets from the run are spent
  EXPECT_TRUE(FlyingBullets().empty()) << "10.5 away is out of range";
  unit->transform()->SetPosition(bossAt - Vec3(0, 0, 10.0f));
  Step();
  EXPECT_FALSE(FlyingBullets().empty()) << "fires on the first frame it is within 10";
}

TEST_F(BattleTest, BoughtGunStandsOnASlotOfTheBoardAimingWithTheChain) {
  Build();
  ReachGoal();
  squad->BuyNewGun(2);
  ASSERT_EQ(battle->listCharFinish.size(), 2u);
  CharFinish3* bought = battle->listCharFinish.back().get();
  EXPECT_EQ(bought->currentLevel, 2);
  EXPECT_EQ(bought->dmgBase, 3);
  EXPECT_EQ(bought->coeffDmg, squad->coeffDmg);
  EXPECT_EQ(bought->target.get(), battle->target.get());
  ASSERT_FALSE(squad->sf.empty()) << "the board's slots come from the finish section";
  const auto taken = std::find_if(squad->sf.begin(), squad->sf.end(), [](const auto& slot) { return !slot->isFree(); });
  ASSERT_NE(taken, squad->sf.end());
  EXPECT_EQ(bought->transform()->position(), (*taken)->posGun()->position());
}

// ---- Bosses ----

TEST_F(BattleTest, BossRunsAtTheFarthestUnit) {
  Build();
  ReachGoal({0, 0});
  BossType2* boss = Bosses(0).front();
  const Vec3 at = boss->transform()->position();
  const float distances[] = {5, 12, 8};
  for (size_t i = 0; i < 3; ++i)
    battle->listCharFinish[i]->transform()->SetPosition(at - Vec3(0, 0, distances[i]));
  boss->Chase();
  EXPECT_EQ(boss->trueTarget.get(), battle->listCharFinish[1]->gameObject());
}

TEST_F(BattleTest, BossBarFallsWithEachHitAndItsDeathPaysOnce) {
  Build();
  ReachGoal();
  Fight();
  BossType2* boss = Bosses(0).front();
  boss->hp = boss->baseHp = 100;
  EXPECT_FALSE(boss->hpBar->activeSelf());
  const int32_t coins = Gameplay::CoinsEarned();
  for (float fill : {0.7f, 0.4f, 0.1f}) {
    Hit(boss, 30);
    EXPECT_NEAR(boss->fillAmount(), fill, 1e-5f);
    EXPECT_TRUE(boss->hpBar->activeSelf());
    EXPECT_FALSE(boss->isDead);
  }
  Hit(boss, 30);
  EXPECT_TRUE(boss->isDead);
  EXPECT_FALSE(boss->box->enabled());
  EXPECT_EQ(Gameplay::CoinsEarned(), coins + 50);
  StepSeconds(1.1f);
  EXPECT_FALSE(boss->gameObject()->activeSelf()) << "hidden a second after its death";
  EXPECT_EQ(Gameplay::CoinsEarned(), coins + 50);
}

TEST_F(BattleTest, BossTouchingAUnitKillsItAndCannotBeHitForASecond) {
  Build();
  ReachGoal({0});
  Fight();
  BossType2* boss = FirstBossTakesTheLastUnit();
  EXPECT_EQ(battle->listCharFinish.size(), 1u);
  EXPECT_TRUE(boss->agent->isStopped());
  EXPECT_FALSE(boss->box->enabled()) << "bullets pass it while it recovers";
  StepSeconds(1.1f);
  EXPECT_TRUE(boss->box->enabled());
  EXPECT_FALSE(boss->agent->isStopped()) << "running at a new target";
}

// ---- Clearing arenas ----

TEST_F(BattleTest, KillsRetargetTheUnitsAndClearingAnArenaOpensTheNext) {
  Build();
  ReachGoal({0});
  Fight();
  std::vector<BossType2*> bosses = Bosses(0);
  ASSERT_EQ(bosses.size(), 2u);
  Kill(bosses[0]);
  EXPECT_EQ(Stage(0)->listBossType2.size(), 1u);
  Step();
  EXPECT_EQ(Stage(0)->textCountBoss->text(), "1");
  for (const auto& u : battle->listCharFinish) EXPECT_EQ(u->target.get(), bosses[1]);
  EXPECT_EQ(Profile::CurrentStage(), 0);

  Kill(bosses[1]);
  EXPECT_EQ(Profile::CurrentStage(), 1) << "saved at once";
  EXPECT_FALSE(Stage(1)->wall->activeSelf());
  EXPECT_TRUE(Stage(1)->wallCheckState->enabled());
  EXPECT_TRUE(Stage(0)->flag->activeSelf());
  EXPECT_TRUE(Stage(0)->giftFinish->activeSelf()) << "the first arena has a gift";
  Step();
  EXPECT_EQ(Stage(0)->textCountBoss->text(), "0");
  for (const auto& u : battle->listCharFinish) EXPECT_EQ(u->target.get(), nullptr) << "no firing between arenas";

  // The chain walks into the next arena: its attack starts.
  CharFinish3* unit = battle->listCharFinish.front().get();
  unit->transform()->SetPosition(Stage(1)->wallCheckState->transform()->position() + Vec3(0, 1, 0));
  Step(2);
  EXPECT_FALSE(Stage(1)->wallCheckState->gameObject()->activeSelf());
  for (BossType2* b : Bosses(1)) EXPECT_TRUE(b->box->enabled());
  EXPECT_NE(unit->target.get(), nullptr);
}

TEST_F(BattleTest, ClearingTheLastArenaWinsTheSectionASecondLater) {
  Build(2);
  Profile::SetLevel(6);
  Profile::SetLevelFinish(3);
  ReachGoal({0});
  Fight();
  for (BossType2* b : Bosses(2)) Kill(b);
  EXPECT_EQ(gameplay->state(), State::Goal);
  StepSeconds(1.1f);
  EXPECT_EQ(gameplay->state(), State::WinFinish);
  EXPECT_EQ(Profile::CurrentStage(), 0);
  EXPECT_EQ(Profile::LevelFinish(), 4);
  EXPECT_EQ(Profile::Level(), 7);
}

// ---- Losing the battle ----

TEST_F(BattleTest, LosingTheLastUnitWinsTheLevelAndKeepsTheStage) {
  Build(1);
  Profile::SetLevel(5);
  Profile::SetLevelFinish(2);
  ReachGoal({0});
  Fight();
  for (CharFinish3* u : std::vector<CharFinish3*>{battle->listCharFinish[0].get(), battle->listCharFinish[1].get()}) u->Dead();
  Step();
  EXPECT_EQ(gameplay->state(), State::Win);
  EXPECT_EQ(Profile::CurrentStage(), 1);
  EXPECT_EQ(Profile::LevelFinish(), 2) << "the same section, at the same stage, next level";
  EXPECT_EQ(Profile::Level(), 6);
  Step(3);
  EXPECT_EQ(Count(AnalyticsEvents(), "level_5_FailMergeBattle"), 1);
}

// ---- The chain ----

TEST_F(BattleTest, ChainFollowsTheHeadsPathAndTheOldestEntryStandsInForMissingOnes) {
  Build();
  ReachGoal();
  Fight();
  CharFinish3* unit = battle->listCharFinish.front().get();
  Transform* head = battle->headFinish->transform();
  Transform* tail = battle->tailFinish->transform();
  battle->PositionsHistory.clear();
  const float y = unit->transform()->position().y;
  const Vec3 p0{1, y, 4}, p1{2, y, 5};
  const float k = 10.0f / 60.0f;  // share of the gap closed in one frame
  head->SetPosition(p0);
  Vec3 u = unit->transform()->position(), t = tail->position();
  MouseDown({10, 10});
  Step();
  EXPECT_NEAR(glm::distance(unit->transform()->position(), u + (p0 - u) * k), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(tail->position(), t + (p0 - t) * k), 0, 1e-3f) << "the tail's entry 14 is not there yet";
  head->SetPosition(p1);
  u = unit->transform()->position();
  t = tail->position();
  Step();
  EXPECT_NEAR(glm::distance(unit->transform()->position(), u + (p1 - u) * k), 0, 1e-3f) << "one unit reads entry 0";
  EXPECT_NEAR(glm::distance(tail->position(), t + (p0 - t) * k), 0, 1e-3f) << "the oldest entry";
  MouseUp({10, 10});
  u = unit->transform()->position();
  Step(5);
  EXPECT_EQ(unit->transform()->position(), u) << "a released pointer stops the chain";
}

// Long frames (up to the 1/3 s cap) walk the chain as frames of 1/60 s do: the units keep their
// places behind the head instead of spreading out or being flung off by an overshooting pull.
TEST_F(BattleTest, TheChainKeepsItsShapeAtAnyFrameTime) {
  const float frameTimes[] = {1.0f / 60, 0.05f, 0.2f, 1.0f / 3};
  std::vector<Vec3> reference;  // the chain's shape after the walk at 1/60 s
  for (float dt : frameTimes) {
    SCOPED_TRACE("frame time " + std::to_string(dt));
    MakeWorld({}, dt);
    Build(2);  // every wall is down: a straight walk
    ReachGoal({1, 2, 3});
    Fight();
    for (BossType2* b : Bosses(2)) b->agent->SetEnabled(false);
    PushStick(HoldStick(), {0, 1});
    MouseDown({10, 10});
    StepSeconds(1.0f);  // a whole number of frames at each frame time
    // Where each unit is, seen from the first (which trails the head by the head's last frame
    // of travel: the chain reads where the head stood when the frame began).
    std::vector<Vec3> units;
    const Vec3 first = battle->listCharFinish.front()->transform()->position();
    for (const auto& u : battle->listCharFinish) units.push_back(u->transform()->position() - first);
    ASSERT_EQ(units.size(), 4u);
    if (reference.empty()) reference = units;
    for (size_t i = 0; i < units.size(); ++i)
      EXPECT_LT(glm::distance(units[i], reference[i]), 0.6f) << "unit " << i;
    MouseUp({10, 10});
  }
}

TEST_F(BattleTest, FirstUnitOfTheHighestLevelPlaysTheFiringSound) {
  Build();
  Squad()[0]->currentLevel = 2;
  ReachGoal({4, 4});
  Fight();
  Step();
  auto playing = [&] {
    std::vector<bool> out;
    for (const auto& u : battle->listCharFinish) out.push_back(u->playSfx);
    return out;
  };
  EXPECT_EQ(playing(), (std::vector<bool>{false, true, false}));
  battle->listCharFinish[1]->Dead();
  Step();
  EXPECT_EQ(playing(), (std::vector<bool>{false, true}));
}

TEST_F(BattleTest, HeadWalksWithTheStickAndStopsBeforeAStandingWall) {
  Build();
  ReachGoal();
  Fight();
  for (BossType2* b : Bosses(0)) b->agent->SetEnabled(false);  // nobody ends the battle meanwhile
  Joystick* stick = HoldStick();
  Transform* t = battle->headFinish->transform();
  Vec3 before = t->position();
  Step(10);
  EXPECT_EQ(t->position(), before) << "a stick at rest leaves the head where it is";

  PushStick(stick, {0, 1});  // full stick up: forward along +z
  Step(30);
  EXPECT_NEAR(t->position().z - before.z, 10.0f * 30 / 60, 0.05f) << "10 units a second at full stick";
  EXPECT_NEAR(t->position().x, before.x, 1e-3f);
  StepSeconds(4.0f);
  const float wallZ = Stage(1)->wall->transform()->position().z;
  EXPECT_LT(t->position().z, wallZ) << "the next arena's wall still stands";
  EXPECT_GT(t->position().z, wallZ - 1.5f);

  PushStick(stick, {1, 0});  // full right: turns at 6 radians a second
  Step(30);
  EXPECT_LE(t->position().x - before.x, battle->boundX + 1e-3f) << "kept on the floor";
  EXPECT_NEAR(t->forward().x, 1.0f, 1e-3f);
}

TEST_F(BattleTest, HeadStaysOnTheFloorAtEveryEdgeOnceTheWallsAreDown) {
  struct EdgeCase {
    const char* name;
    Vec2 push;
  };
  const EdgeCase cases[] = {{"far end", {0, 1}}, {"near end", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(2);  // the last arena: every wall is down
    ReachGoal();
    Fight();
    for (BossType2* b : Bosses(2)) b->agent->SetEnabled(false);
    const Bounds floor = battle->floor->bounds();
    PushStick(HoldStick(), c.push);
    StepSeconds(12);  // long enough to walk the whole floor
    const Vec3 p = battle->headFinish->transform()->position();
    EXPECT_LT(p.z, floor.max().z);
    EXPECT_GT(p.z, floor.min().z);
    EXPECT_LT(p.x, floor.max().x);
    EXPECT_GT(p.x, floor.min().x);
    EXPECT_EQ(gameplay->state(), State::Goal);
    MakeWorld();
  }
}

TEST_F(BattleTest, TheLastUnitLostEndsTheLevelAndALaterLastKillDoesNotEndItAgain) {
  Build(2);
  Profile::SetLevel(6);
  Profile::SetLevelFinish(3);
  ReachGoal();
  Fight();
  std::vector<BossType2*> bosses = Bosses(2);
  for (size_t i = 0; i + 1 < bosses.size(); ++i) Kill(bosses[i]);
  const int32_t coins = Gameplay::CoinsEarned();
  battle->listCharFinish.front()->Dead();  // the last unit: the battle is lost, the level won
  Step();
  ASSERT_EQ(gameplay->state(), State::Win);
  Kill(bosses.back());  // a bullet still in flight takes the last boss
  StepSeconds(1.5f);
  EXPECT_EQ(gameplay->state(), State::Win);
  EXPECT_EQ(Profile::Level(), 7) << "advanced once";
  EXPECT_EQ(Profile::LevelFinish(), 3) << "the section stays for the next level";
  EXPECT_EQ(Profile::CurrentStage(), 2);
  EXPECT_EQ(Gameplay::CoinsEarned(), coins + Gameplay::kWinCoins + 50) << "one win paid, and the kill";
}

TEST_F(BattleTest, ASavedStageTheSectionDoesNotHaveStartsAtTheFirstArena) {
  for (int32_t saved : {3, 9, -1}) {
    SCOPED_TRACE(saved);
    Build(saved);
    EXPECT_EQ(Profile::CurrentStage(), 0);
    EXPECT_EQ(gameplay->currentStageIndex, 0);
    EXPECT_FALSE(Stage(0)->wall->activeSelf());
    EXPECT_TRUE(Stage(1)->wall->activeSelf());
    EXPECT_FALSE(logs.warnings().empty()) << "the save's stage is reported";
    ReachGoal();
    Fight();
    EXPECT_TRUE(Attacking(0)) << "the fight begins in the first arena";
    MakeWorld();
  }
}

TEST_F(BattleTest, AnEntranceStartsOnlyItsOwnArenaAndOnlyOnce) {
  Build();
  ReachGoal({0});
  Fight();
  // A boss recovering from a kill keeps its hit box off when the chain walks in afterwards.
  BossType2* boss = FirstBossTakesTheLastUnit();
  ASSERT_FALSE(boss->box->enabled());
  WalkThroughEntrance(0);
  EXPECT_FALSE(boss->box->enabled()) << "the arena was attacking already";

  // Once the next arena is open, the cleared one's entrance starts nothing.
  MakeWorld();
  Build();
  ReachGoal({0});
  Fight();
  for (BossType2* b : Bosses(0)) Kill(b);
  ASSERT_EQ(Profile::CurrentStage(), 1);
  WalkThroughEntrance(0);
  EXPECT_FALSE(Attacking(1)) << "the chain is still in the cleared arena";
  WalkThroughEntrance(1);
  EXPECT_TRUE(Attacking(1));
}

TEST_F(BattleTest, GiftUnitsOfAClearedArenaAimAtNoDeadBoss) {
  Build();
  ReachGoal();
  Fight();
  for (BossType2* b : Bosses(0)) Kill(b);
  battle->AddCharFinish(Stage(0)->giftFinish->transform());
  ASSERT_EQ(battle->listCharFinish.size(), 4u);
  for (const auto& unit : battle->listCharFinish) EXPECT_EQ(unit->target.get(), nullptr);
  WalkThroughEntrance(1);
  for (const auto& unit : battle->listCharFinish) {
    ASSERT_NE(unit->target.get(), nullptr);
    EXPECT_FALSE(unit->target->isDead);
  }
}

// ---- Reading the battle ----

TEST_F(BattleTest, TheCameraKeepsTheFightInViewAndThePlatesFaceIt) {
  Build();
  Camera* camera = MainCamera();
  ReachGoal({0, 1, 2, 3, 0});
  Fight();
  for (BossType2* b : Bosses(0)) b->agent->SetEnabled(false);  // they stand; the chain walks
  Joystick* stick = HoldStick();
  MouseDown({10, 10});  // the chain follows the head while the pointer is held
  PushStick(stick, glm::normalize(Vec2(1, 1)));
  StepSeconds(1.0f);
  PushStick(stick, {-1, 0});
  StepSeconds(0.6f);
  PushStick(stick, {0, 0});
  MouseUp({10, 10});  // the chain stands where it trails
  StepSeconds(1.5f);  // the damped camera catches up
  // Above the joystick and the buy button (the lower quarter) and below the top edge.
  const float w = static_cast<float>(input().screenWidth()), h = static_cast<float>(input().screenHeight());
  auto inView = [&](const Vec3& p) {
    Vec3 s = camera->WorldToScreenPoint(p);
    return s.z > 0 && s.x >= 0 && s.x <= w && s.y >= 0.27f * h && s.y <= h;
  };
  for (const auto& ref : battle->listCharFinish) {
    CharFinish3* unit = ref.get();
    EXPECT_TRUE(inView(unit->transform()->position())) << "unit at " << unit->transform()->position().x << ", "
                                                       << unit->transform()->position().z;
    // The shown number plate turns its readable side to the camera, however the unit turned.
    for (Transform* look : unit->skinTheme2->transform()->children()) {
      if (!look->gameObject()->activeSelf()) continue;
      Transform* number = look->Find("Number");
      ASSERT_NE(number, nullptr);
      const Vec3 toCamera = glm::normalize(camera->transform()->position() - number->position());
      EXPECT_GT(glm::dot(-number->forward(), toCamera), 0.95f) << "plate of unit level " << unit->currentLevel;
    }
  }
  BossType2* target = battle->target.get();
  ASSERT_NE(target, nullptr);
  if (glm::distance(target->transform()->position(), battle->headFinish->transform()->position()) <= FightFocus::kBossRange) {
    EXPECT_TRUE(inView(target->transform()->position())) << "the boss the chain fights";
  }
  // The stage's sign reads towards the camera too.
  const Vec3 toCamera = glm::normalize(camera->transform()->position() - Stage(0)->textCountBoss->transform()->position());
  EXPECT_GT(glm::dot(-Stage(0)->textCountBoss->transform()->forward(), toCamera), 0.95f);
}

// ---- The stage gift ----

TEST_F(BattleTest, GiftIsClaimedByATapOnItAndNotByATapThatMisses) {
  struct GiftCase {
    const char* name;
    float cameraHeight;  // above the gift, looking down at it
    size_t unitsAfter;
  };
  for (const GiftCase& c : {GiftCase{"tap on the gift", 12, 4}, GiftCase{"gift out of reach", 60, 1}}) {
    SCOPED_TRACE(c.name);
    Build();
    ReachGoal();
    Fight();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* gift = Stage(0)->giftFinish.get();
    gift->SetActive(true);
    Step();
    cam->transform()->SetPosition(gift->transform()->position() + Vec3(0, c.cameraHeight, 0));
    cam->transform()->SetEulerAngles({90, 0, 0});
    const Vec2 centre{static_cast<float>(input().screenWidth()) / 2, static_cast<float>(input().screenHeight()) / 2};
    MouseDown(centre);
    Step();
    MouseUp(centre);
    Step();
    EXPECT_EQ(battle->listCharFinish.size(), c.unitsAfter);
    EXPECT_EQ(gift->activeSelf(), c.unitsAfter == 1) << "a claimed gift goes";
    MakeWorld();
  }
}

// ---- Type2 ----

TEST_F(BattleTest, Type2SectionIsLostWithTheLastShooterAndWonWhenShotClear) {
  for (bool survive : {false, true}) {
    SCOPED_TRACE(survive ? "shot clear" : "squad lost");
    Profile::SetLevel(3);
    BuildRun(TypeFinish::Type2, 1.0f, "Finish/FinishType2");
    StepUntilReady();
    StartRun();
    gameplay->Goal();
    StepSeconds(0.6f);
    ASSERT_TRUE(gameplay->isGoal);
    EXPECT_TRUE(runner->canFire) << "the squad keeps shooting where it halts";
    if (survive) {
      for (Obtacles* o : finish->GetComponentsInChildren<Obtacles>(false)) o->gameObject()->SetActive(false);
      for (RockController* r : finish->GetComponentsInChildren<RockController>(false)) r->gameObject()->SetActive(false);
      Step();
      EXPECT_EQ(gameplay->state(), State::Win);
    } else {
      for (Char2048* c : Squad()) c->Dead();
      Step(3);
      EXPECT_EQ(gameplay->state(), State::Lose);
      EXPECT_EQ(Count(AnalyticsEvents(), "level_3_FailObstacle"), 1);
    }
    MakeWorld();
  }
}

}  // namespace
}  // namespace sr
