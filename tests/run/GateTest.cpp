// Gates in a small run: what each kind looks like and does to the squad and the shooter, how a
// level gate holds the shooter off for a second, sliding gates, a kind the tuning forgot, and the
// runner taking every gate on its way at the longest frames.
#include "RunFixture.h"

#include "framework/SoundManager.h"
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/GateController.h"
#include "run/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sr {
namespace {

const Color kUp{0.45f, 0.85f, 1, 1};      // the gate template's pop-up colours
const Color kDown{1, 0.45f, 0.4f, 1};
constexpr float kSquadRate = 5;           // the squad's fire rate before a gate

std::string Caption(TypeGate kind) { return "caption " + EnumName(kind); }

class GateTest : public test::RunTest {
 protected:
  // By default one physics step per frame at normal speed.
  explicit GateTest(float frameSeconds = 0.02f) {
    MakeWorld({}, frameSeconds);
    BuildRun();
    tuning().maxX = 3;
    tuning().moveSpeed = 2;
    for (int32_t k = 0; k <= static_cast<int32_t>(TypeGate::MinusRange); ++k) {
      auto kind = static_cast<TypeGate>(k);
      GateConfig entry;
      entry.typeGate = kind;
      entry.icon = Resources::Load<Sprite>("Sprites/Gates/" + EnumName(kind));
      entry.text = Caption(kind);
      tuning().gateConfigs.push_back(entry);
    }
    MakeSoundManager();
    StepUntilReady();
    squad->fireRate = kSquadRate;
  }

  // A sound manager that knows the gates' clip, so that plays can be counted.
  void MakeSoundManager() {
    GameObject* go = GameObject::Create("Sounds");
    go->SetActive(false);
    go->AddComponent<SoundManager>()->clips = {Resources::Load<AudioClip>("Sounds/green")};
    go->SetActive(true);
  }

  // A gate from its template at a world position, started (set up) by one frame.
  GateController* PlaceGate(TypeGate kind, Vec3 position, bool moving = false) {
    Prefab* prefab = Resources::Load<Prefab>("Prefabs/Gates/" + EnumName(kind));
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    GameObject* go = Instantiate(*prefab, position, Quat(1, 0, 0, 0));
    auto* gate = go->GetComponent<GateController>();
    gate->isMoving = moving;
    Step();
    return gate;
  }

  Char2048* Leader() const { return squad->listChar2048s.front().get(); }
  Text* PopUp() const { return runner->textEffCanvas.get(); }
  static Texture* MainTexture(const Ref<Renderer>& r) { return r->sharedMaterial()->mainTexture(); }
  static Texture* TextureAt(const char* path) { return Resources::Load<Texture>(path); }
};

// ---- Every kind: its look when set up, and what using it does ----

struct GateCase {
  const char* name;
  TypeGate kind;
  int32_t startLevel;
  bool up;                  // the "up" look and pop-up colour, else "down"
  const char* valueLabel;   // shown on the gate and added to the pop-up ("" = hidden)
  int32_t levelAfter;
  bool isX2After;
  bool multiShot, spreadShot;
  float fireRateAfter;
  size_t squadAfter;        // shooters after one frame
  bool triggerAfter;        // the gate's own trigger
  int sounds;               // "green" plays
};

class GateKindTest : public GateTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateKindTest, SetsUpItsLookAndActsOnTheSquadAndTheShooter) {
  const GateCase& c = GetParam();
  GateController* gate = PlaceGate(c.kind, Vec3(40, 0, 40));  // out of the squad's way
  ASSERT_NE(gate, nullptr);
  Char2048* shooter = Leader();
  shooter->currentLevel = c.startLevel;

  EXPECT_EQ(MainTexture(gate->rendererGate), TextureAt(c.up ? "Sprites/UI/ButtonBlue" : "Sprites/UI/ButtonRed"));
  EXPECT_EQ(MainTexture(gate->rendererGlass), TextureAt(c.up ? "Sprites/UI/ButtonBlue" : "Sprites/UI/ButtonRed"));
  EXPECT_EQ(gate->col, c.up ? kUp : kDown);
  EXPECT_EQ(gate->fireRate->gameObject()->activeSelf(), *c.valueLabel != '\0');
  if (*c.valueLabel) {
    EXPECT_EQ(gate->fireRate->text(), c.valueLabel);
  }
  EXPECT_EQ(gate->textSp, c.valueLabel);
  EXPECT_EQ(gate->textEff->text(), Caption(c.kind));
  EXPECT_EQ(gate->spriteRenderer->sprite(), Resources::Load<Sprite>("Sprites/Gates/" + EnumName(c.kind)));

  int soundsBefore = AudioListener::PlayCount("green");
  gate->LogicGate(squad, shooter);
  Step();

  EXPECT_EQ(shooter->currentLevel, c.levelAfter);
  EXPECT_EQ(shooter->isX2, c.isX2After);
  EXPECT_EQ(squad->multiShot, c.multiShot);
  EXPECT_EQ(squad->spreadShot, c.spreadShot);
  EXPECT_FLOAT_EQ(squad->fireRate, c.fireRateAfter);
  EXPECT_EQ(squad->listChar2048s.size(), c.squadAfter);
  if (c.squadAfter > 1) {
    EXPECT_EQ(squad->listChar2048s.back()->currentLevel, 0);
  }
  EXPECT_EQ(gate->boxCollider->enabled(), c.triggerAfter);
  EXPECT_EQ(AudioListener::PlayCount("green") - soundsBefore, c.sounds);

  EXPECT_EQ(MainTexture(gate->rendererGlass), TextureAt("Sprites/UI/ButtonGrey"));
  EXPECT_EQ(MainTexture(gate->rendererGate), TextureAt(c.up ? "Sprites/UI/ButtonBlue" : "Sprites/UI/ButtonRed"));
  ASSERT_NE(PopUp(), nullptr);
  EXPECT_TRUE(PopUp()->gameObject()->activeInHierarchy());
  EXPECT_EQ(PopUp()->text(), Caption(c.kind) + c.valueLabel);
  EXPECT_EQ(PopUp()->color(), c.up ? kUp : kDown);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, GateKindTest,
    ::testing::Values(
        //        name            kind                    lv  up     label lvAfter x2     multi  spread rate squad trig  snd
        GateCase{"Lvx2", TypeGate::Lvx2, 0, true, "", 1, true, false, false, 5, 1, true, 1},
        GateCase{"Lvx2FromThree", TypeGate::Lvx2, 3, true, "", 4, true, false, false, 5, 1, true, 1},
        GateCase{"LvDiv2", TypeGate::LvDiv2, 2, false, "", 1, true, false, false, 5, 1, true, 0},
        GateCase{"LvDiv2AtLevelZero", TypeGate::LvDiv2, 0, false, "", 0, false, false, false, 5, 1, true, 0},
        GateCase{"MultiShot", TypeGate::MultiShot, 0, true, "", 0, false, true, false, 5, 1, true, 1},
        GateCase{"SpreadShot", TypeGate::SpreadShot, 0, true, "", 0, false, false, true, 5, 1, true, 1},
        GateCase{"FireRateUp", TypeGate::FireRateUp, 0, true, "+8", 0, false, false, false, 13, 1, false, 1},
        GateCase{"FireRateDownStopsAtZero", TypeGate::FireRateDown, 0, false, "-8", 0, false, false, false, 0, 1, false,
                 0},
        GateCase{"AddChar", TypeGate::AddChar, 2, true, "", 2, false, false, false, 5, 2, false, 1},
        GateCase{"AddRange", TypeGate::AddRange, 0, true, "+5", 0, false, false, false, 5, 1, true, 0},
        GateCase{"MinusRange", TypeGate::MinusRange, 0, false, "-5", 0, false, false, false, 5, 1, true, 0}),
    [](const ::testing::TestParamInfo<GateCase>& p) { return std::string(p.param.name); });

// ---- Level gates through real contacts ----

TEST_F(GateTest, ALevelGateCountsOncePerSecondWhateverTheShooterPassesThrough) {
  Char2048* shooter = Leader();
  Transform* body = shooter->transform();
  PlaceGate(TypeGate::Lvx2, Vec3(20, 0, 10));
  PlaceGate(TypeGate::Lvx2, Vec3(20, 0, 20));
  PlaceGate(TypeGate::LvDiv2, Vec3(20, 0, 30));
  auto moveTo = [&](float z) {
    body->SetPosition(Vec3(20, 0, z));
    Step(3);  // at half speed, at least one physics step
  };
  Time::SetTimeScale(0.5f);  // the hold-off counts real time

  moveTo(10);  // into the first gate
  EXPECT_EQ(shooter->currentLevel, 1);
  EXPECT_FALSE(shooter->boxTrigger()->enabled());  // paused, so the contact ends
  StepSeconds(0.4f);  // still inside after the shooter's trigger is back
  EXPECT_TRUE(shooter->boxTrigger()->enabled());
  EXPECT_EQ(shooter->currentLevel, 1);
  moveTo(20);  // another level gate within the second
  moveTo(30);
  EXPECT_EQ(shooter->currentLevel, 1);

  moveTo(0);
  StepSeconds(0.6f);  // more than a second since the first gate
  moveTo(30);
  EXPECT_EQ(shooter->currentLevel, 0);
  moveTo(0);
  StepSeconds(1.1f);
  moveTo(10);
  EXPECT_EQ(shooter->currentLevel, 1);
}

TEST_F(GateTest, AGateThatActsOnceIgnoresTheShootersBehindTheFirst) {
  AddShooters({0, 0});
  GateController* gate = PlaceGate(TypeGate::AddChar, Vec3(0, 0, 30));
  for (Char2048* shooter : Squad()) {
    shooter->transform()->SetPosition(Vec3(0, 0, 30));
    Step();
  }
  EXPECT_FALSE(gate->boxCollider->enabled());
  EXPECT_EQ(Squad().size(), 4u);
}

// ---- Sliding ----

TEST_F(GateTest, ASlidingGateReachesTheTurningPointThenSwingsAtConstantSpeed) {
  for (float direction : {1.0f, -1.0f}) {
    SCOPED_TRACE(direction);
    GateController* gate = PlaceGate(TypeGate::MultiShot, Vec3(40, 0, 40));
    gate->transform()->SetLocalPosition(Vec3(0, 0, 40));
    gate->MovingLeftRight(2, direction);
    auto x = [&] { return gate->transform()->localPosition().x; };
    // A frame is 0.04 units of travel; the swing may start a frame after the turning point.
    StepSeconds(0.75f);
    EXPECT_NEAR(x(), 1.5f * direction, 0.1f);
    StepSeconds(0.75f);
    EXPECT_NEAR(x(), 3 * direction, 0.1f);
    StepSeconds(1.5f);
    EXPECT_NEAR(x(), 0, 0.1f);
    StepSeconds(1.5f);
    EXPECT_NEAR(x(), -3 * direction, 0.1f);
    StepSeconds(3);
    EXPECT_NEAR(x(), 3 * direction, 0.1f);
    Destroy(gate->gameObject());
  }
}

TEST_F(GateTest, AMovingGatePicksASpeedUpToMoveSpeedAndEitherSide) {
  bool left = false, right = false;
  float slowest = 1e9f, fastest = 0;
  for (int i = 0; i < 24; ++i) {
    GateController* gate = PlaceGate(TypeGate::Lvx2, Vec3(0, 0, 40), true);
    float start = gate->transform()->localPosition().x;
    StepSeconds(0.5f);
    float moved = gate->transform()->localPosition().x - start;
    float speed = std::fabs(moved) / 0.5f;
    slowest = std::min(slowest, speed);
    fastest = std::max(fastest, speed);
    (moved < 0 ? left : right) = true;
    Destroy(gate->gameObject());
  }
  EXPECT_GE(slowest, 1 - 0.01f);  // units per second, between 1 and moveSpeed
  EXPECT_LE(fastest, 2 + 0.01f);
  EXPECT_GT(fastest - slowest, 0.5f);  // not one fixed speed
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

// ---- A kind missing from the tuning ----

TEST_F(GateTest, AKindWithoutATuningEntryIsLoggedAndGetsNoIconCaptionOrSliding) {
  tuning().gateConfigs.erase(tuning().gateConfigs.begin() + static_cast<int>(TypeGate::SpreadShot));
  logs.Clear();
  GateController* gate = PlaceGate(TypeGate::SpreadShot, Vec3(0, 0, 40), true);
  EXPECT_TRUE(logs.Contains("gateConfigs has no entry for typeGate 'SpreadShot'"));
  EXPECT_FALSE(gate->configured());
  EXPECT_EQ(gate->textEff->text(), "");
  EXPECT_EQ(gate->spriteRenderer->sprite(), nullptr);
  StepSeconds(0.5f);
  EXPECT_EQ(gate->transform()->localPosition().x, 0);
  EXPECT_EQ(MainTexture(gate->rendererGlass), TextureAt("Sprites/UI/ButtonBlue"));  // the look is kept
}

// ---- The longest frames ----

class LongFrameGateTest : public GateTest {
 protected:
  LongFrameGateTest() : GateTest(TimeState::kMaximumDeltaTime) {}
};

TEST_F(LongFrameGateTest, TheRunnerTakesEveryGateOnItsWay) {
  // A frame carries the squad 10/3 units, many times a gate's depth: the gates stand at every
  // 0.4 units of a frame's travel, so that some fall between the places where two frames end.
  constexpr int kGates = 9;
  for (int k = 0; k < kGates; ++k) PlaceGate(TypeGate::FireRateUp, Vec3(0, 0, 20 + 10.4f * static_cast<float>(k)));
  StartRun();
  const float pastLastGate = 20 + 10.4f * kGates + 5;
  while (runner->transform()->position().z < pastLastGate && Time::time() < 60) Step();
  EXPECT_FLOAT_EQ(squad->fireRate, kSquadRate + 8.0f * kGates);
}

}  // namespace
}  // namespace sr
