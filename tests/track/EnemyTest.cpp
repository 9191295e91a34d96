// Track enemies and decorations: the snake soaks up bullets and bursts into pickups; the squad's
// head and tail wear the colour of the player's progress and fall on slopes; the slope texture
// scrolls, spinners spin and billboards face the camera.
#include "ShootingRange.h"

#include "framework/Profile.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/Bullet.h"
#include "run/Collect2048.h"
#include "track/AutoRound.h"
#include "track/HeadTailRun.h"
#include "track/LookAtCam.h"
#include "track/SlopeAnim.h"
#include "track/SnakeEnemy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sr {
namespace {

// ---- Snake ----

struct SnakeCase {
  const char* name;
  int32_t health;
  int32_t amountStack;
  int bulletsToBurst;
};
void PrintTo(const SnakeCase& c, std::ostream* os) { *os << c.name; }

class SnakeTest : public test::ShootingRange, public ::testing::WithParamInterface<SnakeCase> {
 protected:
  static constexpr float kSnakeZ = 10;

  void SetUp() override {
    GameObject* go = Place("Prefabs/Track/Snake", Vec3(1, 0, kSnakeZ));
    ASSERT_NE(go, nullptr);
    level = GameObject::Create("Level");
    level->transform()->SetPosition(Vec3(0, 0, 3));
    go->transform()->SetParent(level->transform(), true);
    snake = go->GetComponent<SnakeEnemy>();
    snake->health = GetParam().health;
    snake->amountStack = GetParam().amountStack;
    Step();
  }
  // Fires one bullet through the snake and steps until it is well past it.
  Bullet* Shoot() {
    Bullet* bullet = FireAt(*snake->gameObject(), 7, 5.0f);
    StepSeconds(0.75f);
    return bullet;
  }
  std::vector<Collect2048*> Pickups() const { return FindObjectsOfType<Collect2048>(true); }

  SnakeEnemy* snake = nullptr;
  GameObject* level = nullptr;
};

TEST_P(SnakeTest, EveryBulletCostsOneHealthFliesOnAndTheBulletAtZeroBurstsIt) {
  const SnakeCase& c = GetParam();
  const Vec3 at = snake->transform()->position();
  for (int shot = 1; shot < c.bulletsToBurst; ++shot) {
    Bullet* bullet = Shoot();
    EXPECT_TRUE(bullet->gameObject()->activeSelf()) << "a snake neither stops nor returns bullets";
    EXPECT_GT(bullet->transform()->position().z, kSnakeZ + 5) << "shot " << shot;
    EXPECT_EQ(snake->health, c.health - shot) << "whatever the damage, one bullet costs one";
    EXPECT_EQ(snake->text->text(), std::to_string(snake->health));
    EXPECT_TRUE(snake->gameObject()->activeSelf());
  }
  EXPECT_TRUE(Pickups().empty());
  EXPECT_TRUE(ShownParticles().empty()) << "no impact particle on a snake";

  Shoot();
  EXPECT_FALSE(snake->gameObject()->activeSelf());
  std::vector<Collect2048*> pickups = Pickups();
  ASSERT_EQ(pickups.size(), static_cast<size_t>(c.amountStack));
  for (size_t i = 0; i < pickups.size(); ++i) {
    // In creation order: a diagonal row one unit apart in x and z, unrotated, in the level.
    Transform* t = pickups[i]->transform();
    float step = static_cast<float>(i);
    EXPECT_NEAR(glm::distance(t->position(), at + Vec3(step, 0, step)), 0.0f, 1e-4f) << "pickup " << i;
    EXPECT_EQ(t->parent(), level->transform());
    EXPECT_NEAR(std::abs(glm::dot(t->rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  }
  Destroy(level);
  Step();
  EXPECT_TRUE(Pickups().empty()) << "pickups nobody took go with their level";
}

INSTANTIATE_TEST_SUITE_P(Snakes, SnakeTest,
                         ::testing::Values(SnakeCase{"HealthThreeBurstsOnTheFourth", 3, 2, 4},
                                           SnakeCase{"HealthZeroBurstsOnTheFirst", 0, 3, 1},
                                           SnakeCase{"NoStackIsJustHidden", 2, 0, 3}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Head and tail ----

struct VariantCase {
  int32_t level;
  int32_t variant;
};
void PrintTo(const VariantCase& c, std::ostream* os) { *os << "level " << c.level << " -> " << c.variant; }

class IndexColorTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(IndexColorTest, ProgressPicksTheColourVariant) {
  EXPECT_EQ(HeadTailRun::IndexColor(GetParam().level), GetParam().variant);
}

INSTANTIATE_TEST_SUITE_P(HeadTail, IndexColorTest,
                         ::testing::Values(VariantCase{1, 0}, VariantCase{2, 0}, VariantCase{3, 1}, VariantCase{5, 1},
                                           VariantCase{6, 2}, VariantCase{9, 2}, VariantCase{10, 3},
                                           VariantCase{14, 3}, VariantCase{15, 4}, VariantCase{19, 4},
                                           VariantCase{20, 0}, VariantCase{57, 0}));

class HeadTailTest : public test::ShootingRange {
 protected:
  static std::vector<bool> Shown(const Transform& group) {
    std::vector<bool> out;
    for (Transform* child : group.children()) out.push_back(child->gameObject()->activeSelf());
    return out;
  }
};

TEST_F(HeadTailTest, HeadAndTailWearTheVariantOfTheProfileLevel) {
  Profile::SetLevel(11);
  GameObject* head = Place("Prefabs/Track/SquadHead", Vec3(0));
  GameObject* tail = Place("Prefabs/Track/SquadTail", Vec3(0, 0, -3));
  Step();
  const std::vector<bool> third = {false, false, false, true, false};
  EXPECT_EQ(Shown(*head->GetComponent<HeadTailRun>()->head), third);
  EXPECT_EQ(Shown(*tail->GetComponent<HeadTailRun>()->tail), third);
}

TEST_F(HeadTailTest, FallsBetweenTheSlopeTriggers) {
  GameObject* slope = Place("Prefabs/Track/Slope", Vec3(0, 0, 10));
  GameObject* head = Place("Prefabs/Track/SquadHead", Vec3(0, 0, 5));
  auto* body = head->GetComponent<Rigidbody>();
  Step();
  ASSERT_TRUE(body->isKinematic());

  const Vec3 start = slope->transform()->Find("SlopeStart")->position();
  head->transform()->SetPosition(Vec3(0, 0, start.z - 0.95f));  // the model's trigger sits ahead of it
  Step(2);
  EXPECT_TRUE(body->useGravity());
  EXPECT_FALSE(body->isKinematic());

  const Vec3 end = slope->transform()->Find("SlopeEnd")->position();
  head->transform()->SetPosition(Vec3(0, 0, end.z - 0.95f));  // carried on before it falls far
  Step(2);
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(body->isKinematic());
}

// ---- Decorations ----

class DecorationTest : public test::WorldTest {};

TEST_F(DecorationTest, TheSlopeTextureScrollsWithGameTime) {
  GameObject* slope = Instantiate(*Resources::Load<Prefab>("Prefabs/Track/Slope"));
  auto* anim = slope->GetComponent<SlopeAnim>();
  ASSERT_NE(anim, nullptr);
  anim->scrollSpeed = 0.25f;
  Time::SetTimeScale(2);
  StepSeconds(0.5f);
  Vec2 offset = anim->rend->material()->GetTextureOffset("_MainTex");
  EXPECT_FLOAT_EQ(offset.x, 0);
  EXPECT_NEAR(offset.y, Time::time() * 0.25f, 1e-5f);
  EXPECT_NEAR(offset.y, 0.25f, 0.02f);  // a second of game time in half a second
}

struct SpinCase {
  const char* name;
  bool isRound;
  float speed;
  Vec3 velocity;
  Vec3 eulerAfterOneSecond;
};
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class SpinnerTest : public test::WorldTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinnerTest, TurnsAboutItsOwnAxesByVelocityTimesSpeedPerSecond) {
  const SpinCase& c = GetParam();
  GameObject* parent = GameObject::Create("Tilted");
  parent->transform()->SetEulerAngles(Vec3(0, 0, 90));  // own axes differ from the world's
  GameObject* go = GameObject::Create("Spinner", parent->transform());
  auto* spinner = go->AddComponent<AutoRound>();
  spinner->isRound = c.isRound;
  spinner->speed = c.speed;
  spinner->velocity = c.velocity;
  Step();  // starts; its first frame turns it too
  StepSeconds(1.0f - 1.0f / 60.0f);
  Quat expected = QuatFromEuler(c.eulerAfterOneSecond);
  EXPECT_NEAR(std::abs(glm::dot(go->transform()->localRotation(), expected)), 1.0f, 1e-4f)
      << "local Euler angles " << go->transform()->localEulerAngles().x << ", "
      << go->transform()->localEulerAngles().y << ", " << go->transform()->localEulerAngles().z;
}

INSTANTIATE_TEST_SUITE_P(
    Decorations, SpinnerTest,
    ::testing::Values(SpinCase{"DefaultAxis", true, 30, Vec3(0, -1, 0), Vec3(0, -30, 0)},
                      SpinCase{"Roll", true, 0.5f, Vec3(90, 0, 0), Vec3(45, 0, 0)},
                      SpinCase{"Off", false, 30, Vec3(0, -1, 0), Vec3(0)}),
    [](const auto& param) { return std::string(param.param.name); });

class BillboardTest : public test::WorldTest, public ::testing::WithParamInterface<Vec3> {};

TEST_P(BillboardTest, ForwardPointsAtTheMainCamera) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->transform()->SetPosition(GetParam());
  GameObject* board = GameObject::Create("Board");
  board->transform()->SetPosition(Vec3(1, 2, 10));
  board->AddComponent<LookAtCam>();
  Step();
  Vec3 toCamera = glm::normalize(GetParam() - board->transform()->position());
  EXPECT_NEAR(glm::dot(board->transform()->forward(), toCamera), 1.0f, 1e-5f);

  camera->transform()->SetPosition(GetParam() + Vec3(5, 0, 0));  // it follows every frame
  Step();
  toCamera = glm::normalize(camera->transform()->position() - board->transform()->position());
  EXPECT_NEAR(glm::dot(board->transform()->forward(), toCamera), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Decorations, BillboardTest,
                         ::testing::Values(Vec3(0, 15, -13), Vec3(-8, 3, 10), Vec3(1, 2, 30)));

}  // namespace
}  // namespace sr
