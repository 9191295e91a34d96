// The squad: adding at the tail, closing up after a death, the sound shooter, the shared fire
// rate, damage multiplier and shot patterns, lining up, and the hand-over without a merge battle.
#include "RunFixture.h"

#include "framework/Profile.h"
#include "platform/CameraRig.h"
#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// Works out at 1.3, so the shooter at index 2 belongs at z = -2.6. The file runs from the leader
// at 0 towards negative z.
constexpr float kSpacing = 0.6f + 0.7f;  // the template's depth + the tuning's gap

class SquadTest : public test::RunTest {
 protected:
  // The speed is zeroed after the run is built, because the tuning is reached through it, and
  // before StepUntilReady, so the frames stepped there already use zero.
  void SetUp() override {
    BuildRun();
    tuning().playerMovingSpeed = 0;
    StepUntilReady();
  }
  // Front-to-back order, so one comparison checks the length of the file, who is in it and where
  // each one stands.
  std::vector<int32_t> Levels() {
    std::vector<int32_t> out;
    for (Char2048* c : Squad()) out.push_back(c->currentLevel);
    return out;
  }
  // Gives the lowest file index whose playSfx is set, or -1 when no shooter has it.
  int SoundShooter() {
    auto file = Squad();
    for (size_t i = 0; i < file.size(); ++i)
      if (file[i]->playSfx) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(SquadTest, NewShootersJoinTheTailAtTheirSlotBehindTheOneInFront) {
  // Off centre on purpose: at x = 0 an inherited position could not be told from a default one.
  Squad()[0]->transform()->SetLocalPosition({2, 0, 0});
  AddShooters({1, 2});
  auto file = Squad();
  ASSERT_EQ(file.size(), 3u);
  for (size_t i = 0; i < file.size(); ++i) {
    EXPECT_EQ(file[i]->id(), static_cast<int>(i));
    EXPECT_EQ(file[i]->prvBullet(), i == 0 ? nullptr : file[i - 1]);
  }
  EXPECT_EQ(Levels(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_NEAR(file[2]->transform()->localPosition().z, -2 * kSpacing, 1e-5f);
  EXPECT_NEAR(file[2]->transform()->localPosition().x, 2, 1e-5f);  // starts at the x of the one in front
  // The value grows by 0.015 per index, so the third shooter gets 0.2 + 0.03 = 0.23.
  EXPECT_NEAR(file[2]->t, 0.2f + 2 * 0.015f, 1e-6f);
}

// The sixth shooter and those after it add 5 each: six give base + 5, eight give base + 15. The
// waits of 1.1 s let a widening finish before the lens is read.
TEST_F(SquadTest, EverySixthShooterAndLaterWidensTheRunCameraUpToItsLimit) {
  VirtualCamera* cam = runner->cm.get();
  const float base = cam->FieldOfView();
  AddShooters({0, 0, 0, 0});  // five in all: no widening
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(cam->FieldOfView(), base);
  AddShooters({0});  // the sixth
  StepSeconds(1.1f);
  EXPECT_NEAR(cam->FieldOfView(), base + 5, 1e-3f);
  // Both must count even though they arrive together. If each started from the lens's present
  // value, the result would be base + 10 instead of base + 15.
  AddShooters({0, 0});  // two more in one frame: two widenings
  StepSeconds(1.1f);
  EXPECT_NEAR(cam->FieldOfView(), base + 15, 1e-3f);
  // Makes sure the + 15 above was reached below the limit, so the last check really shows the
  // clamp at work.
  ASSERT_LT(base + 15, PlayerController::kCameraMaxFieldOfView);
  AddShooters(std::vector<int32_t>(22, 0));  // thirty in all: the lens stops widening at its limit
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(cam->FieldOfView(), PlayerController::kCameraMaxFieldOfView);
}

TEST_F(SquadTest, DeathInTheMiddleClosesTheFileUpWithASlide) {
  AddShooters({1, 2, 3});
  StartRun();
  // Pointers are taken before the death, since every index behind the gap shifts afterwards.
  Char2048* gone = Squad()[1];
  Char2048* formerTwo = Squad()[2];
  Char2048* formerThree = Squad()[3];
  gone->Dead();
  ASSERT_EQ(Levels(), (std::vector<int32_t>{0, 2, 3}));
  // Index and link are already right when Dead() returns, with no frame stepped. Only the position
  // takes time to catch up.
  EXPECT_EQ(formerTwo->id(), 1);
  EXPECT_EQ(formerThree->id(), 2);
  EXPECT_EQ(formerTwo->prvBullet(), Squad()[0]);
  EXPECT_EQ(formerThree->prvBullet(), formerTwo);
  // The depth follows the old index and slides forward 0.2 index a frame, stopping at the slot.
  const float expected[] = {1.8f, 1.6f, 1.4f, 1.2f, 1.0f, 1.0f, 1.0f};
  // The first frame goes from old index 2 to 1.8, which puts z at -2.34. Five frames reach 1.0,
  // and the two extra entries prove that the slide does not overshoot the slot.
  for (float id1 : expected) {
    Step();
    EXPECT_NEAR(formerTwo->id1(), id1, 1e-5f);
    EXPECT_NEAR(formerTwo->transform()->localPosition().z, -id1 * kSpacing, 1e-4f);
  }
  EXPECT_FLOAT_EQ(formerTwo->id1(), 1.0f);
  EXPECT_FLOAT_EQ(formerThree->id1(), 2.0f);
  EXPECT_NEAR(formerThree->transform()->localPosition().z, -2 * kSpacing, 1e-4f);
}

TEST_F(SquadTest, LeaderDeathMakesTheNextOneLeaderAtTheFrontWithItsTriggerOn) {
  AddShooters({1, 2});
  StartRun();
  Char2048* next = Squad()[1];
  // Switched off first, so finding it on later shows that the promotion enabled it.
  next->boxTrigger()->SetEnabled(false);
  next->transform()->SetLocalPosition({1.5f, 0, -kSpacing});
  Squad()[0]->Dead();
  EXPECT_EQ(Squad()[0], next);
  EXPECT_EQ(next->id(), 0);
  EXPECT_EQ(next->prvBullet(), nullptr);
  EXPECT_TRUE(next->boxTrigger()->enabled());
  // One index at 0.2 a frame takes exactly five frames, from z = -1.3 to 0.
  Step(5);
  EXPECT_FLOAT_EQ(next->transform()->localPosition().z, 0.0f);
}

TEST_F(SquadTest, SoundGoesToTheFirstShooterOfTheHighestLevel) {
  // The levels are now 0, 3, 2, 3. The tie between the two 3s goes to the one nearer the front.
  AddShooters({3, 2, 3});
  EXPECT_EQ(SoundShooter(), 1);
  Squad()[1]->Dead();
  Step();
  EXPECT_EQ(SoundShooter(), 2);  // the other 3, now at index 2
}

TEST_F(SquadTest, SoundStaysPutAfterTheGoal) {
  AddShooters({1});
  ASSERT_EQ(SoundShooter(), 1);
  // Set before the level 5 joins. Without the goal that shooter, at index 2, would take over the
  // sound.
  gameplay->isGoal = true;
  AddShooters({5});
  EXPECT_EQ(SoundShooter(), 1);
}

TEST_F(SquadTest, FireRateNeverDropsBelowZeroAndReachesEveryShooter) {
  AddShooters({1});
  squad->fireRate = 5;
  // Starting from 5, -8 stops at 0 and the next +8 gives 8. Had -3 been kept underneath, it would
  // give 5.
  const std::pair<int32_t, float> steps[] = {{-8, 0.0f}, {8, 8.0f}, {-3, 5.0f}, {-100, 0.0f}};
  for (auto [change, rate] : steps) {
    SCOPED_TRACE("change " + std::to_string(change));
    squad->UpdateFireRate(change);
    EXPECT_FLOAT_EQ(squad->fireRate, rate);
    for (Char2048* c : Squad()) {
      EXPECT_FLOAT_EQ(c->fireRate, rate);
      // lastTimeSpawn is the time between shots, the inverse of the summed rates, so it has to be
      // recomputed with each change. At rate 0 it is 1 / baseFireRate.
      EXPECT_FLOAT_EQ(c->lastTimeSpawn, 1.0f / (c->baseFireRate + rate));
    }
  }
}

TEST_F(SquadTest, UpgradesFollowTheTuningAndTheBoughtLevels) {
  struct UpgradeCase {
    int32_t fireRateLevel, dmgLevel;
    float fireRate;
    int32_t coeffDmg;
  };
  // Rate is 2 plus 0.5 per level above the first, so level 3 gives 3.0. Damage is 1 plus 2 per
  // level above the first, so level 4 gives 7.
  const UpgradeCase cases[] = {{1, 1, 2.0f, 1}, {3, 4, 3.0f, 7}, {5, 2, 4.0f, 3}};
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE("levels " + std::to_string(c.fireRateLevel) + "/" + std::to_string(c.dmgLevel));
    squad->UpdateFireRate(8);  // a gate earlier in the run: dropped by the upgrade
    Profile::SetLevelFireRate(c.fireRateLevel);
    Profile::SetLevelDmg(c.dmgLevel);
    squad->UpgradeFirerate();
    squad->UpgradeDmg();
    EXPECT_FLOAT_EQ(squad->fireRate, c.fireRate);
    EXPECT_EQ(squad->coeffDmg, c.coeffDmg);
    EXPECT_FLOAT_EQ(Squad()[0]->lastTimeSpawn, 1.0f / (1.0f + c.fireRate));
  }
  // The loop has already upgraded damage three times, so the system is emptied to count a single
  // burst.
  squad->updateEff->Clear();
  squad->UpgradeDmg();
  EXPECT_EQ(squad->updateEff->particleCount(), 10);  // the upgrade's burst
}

TEST_F(SquadTest, ShotPatternsReachTheShootersNowAndLater) {
  AddShooters({0});
  squad->UpdateMultiShot(true);
  squad->UpdateSpreadShot(true);
  for (Char2048* c : Squad()) {
    EXPECT_TRUE(c->multiShot);
    EXPECT_TRUE(c->spreadShot);
  }
  // Joins after both switches were set, so it can only get them from what the squad remembers.
  AddShooters({1});
  EXPECT_TRUE(Squad().back()->multiShot);
  EXPECT_TRUE(Squad().back()->spreadShot);
}

TEST_F(SquadTest, LiningUpPlacesTheShootersSideBySideAndCallsBack) {
  AddShooters({0, 0, 0});
  int calls = 0;
  std::vector<float> zBefore;
  // Each shooter moves 5 forward from its own depth, so the starting depths are needed for the
  // comparison.
  for (Char2048* c : Squad()) zBefore.push_back(c->transform()->localPosition().z);
  gameplay->isGoal = true;  // the file no longer follows
  squad->SetupToPos([&] { ++calls; });
  StepSeconds(0.6f);
  auto file = Squad();
  for (size_t i = 0; i < file.size(); ++i) {
    Vec3 p = file[i]->transform()->localPosition();
    // Index 2 is the centre whatever the count: four shooters stand at x = -3, -1.5, 0 and 1.5.
    EXPECT_NEAR(p.x, (static_cast<float>(i) - 2.0f) * 1.5f, 1e-4f) << i;
    EXPECT_NEAR(p.z, zBefore[i] + 5, 1e-4f) << i;
  }
  // The shooters are in place by 0.6 s but the callback comes later, once, before 1.1 s have
  // passed.
  EXPECT_EQ(calls, 0);
  StepSeconds(0.5f);
  EXPECT_EQ(calls, 1);
}

TEST_F(SquadTest, HandOverWithoutTheMergeBattleStandsTheShootersDown) {
  AddShooters({0, 1});
  // Drops messages from the setup, so the one found below was logged by the hand-over.
  logs.Clear();
  squad->SetupToFinish3();
  for (Char2048* c : Squad()) EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_EQ(Squad().size(), 3u);  // they stay in the list
  EXPECT_TRUE(logs.Contains("no active Finish3Controller"));
}

}  // namespace
}  // namespace sr
