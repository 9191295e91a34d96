// The run camera keeps the whole squad, head to tail, in the picture while it rides at either
// steering bound, on a phone (9:16), a tall phone (9:19.5) and a tablet (3:4), on the shipped
// levels and their tracks.
//
// Looking at it: with SR_FRAMING_SHOTS set to a folder, every case also draws off-screen and
// writes <level>-<width>x<height>-<side>.png there (the pictures are for people; the check is
// the projection below).
#include "GameRun.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "platform/sdl/DesktopPlatform.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "screens/HomeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace sr {
namespace {

constexpr int kSquadSize = 5;            // the largest squad before the camera starts widening
constexpr float kSettleSeconds = 1.5f;   // the file and the damped camera catch up with the head
constexpr float kWatchSeconds = 2.0f;    // then the picture is checked every frame this long

struct FramingCase {
  const char* level;
  int width, height;
  friend void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.level << " at " << c.width << "x" << c.height;
  }
};

class RunFramingTest : public test::GameRunTest, public ::testing::WithParamInterface<FramingCase> {
 protected:
  void OnWorldMade() override {
    const char* dir = std::getenv("SR_FRAMING_SHOTS");
    if (!dir || !*dir) return;
    shots_ = dir;
    PlatformOptions options;
    options.headless = true;
    options.width = GetParam().width;
    options.height = GetParam().height;
    options.renderSettings.smoothEdges = true;
    platform_ = DesktopPlatform::Create(options);
    if (platform_) platform_->Attach(world());
  }

  // Calls `corner` with the screen point (pixels, y up; z the depth) of every corner of every
  // mesh the squad draws: its head, shooters and tail.
  template <class Corner>
  static void ProjectSquad(const Camera& camera, const PlayerController& runner, Corner corner) {
    auto visit = [&](const GameObject* root) {
      if (!root) return;
      for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(false)) {
        const Mesh* mesh = r->drawnMesh();
        if (!mesh) continue;
        const Transform* t = r->transform();
        const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        for (int c = 0; c < 8; ++c) {
          Vec3 local((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
          corner(camera.WorldToScreenPoint(t->TransformPoint(local)));
        }
      }
    };
    visit(runner.headRun.get());
    visit(runner.childController ? runner.childController->gameObject() : nullptr);
  }

  // How far the squad's drawn parts reach out of the picture, in pixels (0: all inside).
  static float Overhang(const Camera& camera, const PlayerController& runner) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float worst = 0;
    ProjectSquad(camera, runner, [&](Vec3 s) {
      if (s.z <= 0) worst = std::max(worst, h);  // behind the camera
      else worst = std::max({worst, -s.x, s.x - w, -s.y, s.y - h});
    });
    return worst;
  }

  // The screen rectangle (pixels, y up) around everything the squad draws.
  static Rect SquadOnScreen(const Camera& camera, const PlayerController& runner) {
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    ProjectSquad(camera, runner, [&](Vec3 s) {
      lo = glm::min(lo, Vec2(s));
      hi = glm::max(hi, Vec2(s));
    });
    return Rect::MinMax(lo, hi);
  }

  void Shoot(const std::string& side) {
    if (!platform_) return;
    const FramingCase& c = GetParam();
    std::string file = (std::filesystem::path(shots_) / (std::string(c.level) + "-" + std::to_string(c.width) + "x" +
                                                         std::to_string(c.height) + "-" + side + ".png"))
                           .string();
    std::string error;
    EXPECT_TRUE(platform_->SaveScreenshot(world(), file, &error)) << error;
  }

 private:
  std::string shots_;
  std::unique_ptr<DesktopPlatform> platform_;
};

TEST_P(RunFramingTest, TheWholeSquadStaysInThePictureAtBothSteeringBounds) {
  const FramingCase& c = GetParam();
  BootOnShippedLevel(c.level, c.width, c.height);
  ASSERT_TRUE(WaitForLevel());
  Swipe(20);  // the first drag starts the run
  ASSERT_EQ(Screen()->state(), Gameplay::State::Play);
  PlayerController* runner = Screen()->playerController.get();
  ChildController* squad = runner->childController.get();
  while (static_cast<int>(squad->listChar2048s.size()) < kSquadSize) squad->Stack(0);

  const float reach = static_cast<float>(c.width) * 0.45f;  // well past a crossing of the road
  for (const auto& [side, pixels] : {std::pair{"right", reach}, std::pair{"left", -reach}}) {
    SCOPED_TRACE(side);
    Swipe(pixels);
    ASSERT_NEAR(std::abs(HeadX()), PlayerController::kSteerBound, 1e-4f);
    StepSeconds(kSettleSeconds);
    float worst = 0;
    for (int frame = 0; frame * world().config().fixedFrameDt < kWatchSeconds; ++frame) {
      Step();
      ASSERT_EQ(Screen()->state(), Gameplay::State::Play) << "the run ended before the check";
      worst = std::max(worst, Overhang(*Camera::main(), *runner));
    }
    EXPECT_EQ(worst, 0.0f) << "pixels of the squad out of the picture";
    Shoot(side);
  }
}

// Before the first drag the home overlay writes its hint above the squad and swings its hand
// over it, wherever the camera puts the squad on a screen of this shape.
TEST_P(RunFramingTest, TheStartHintStandsAboveTheSquadAndTheHandSwingsOverIt) {
  const FramingCase& c = GetParam();
  BootOnShippedLevel(c.level, c.width, c.height);
  ASSERT_TRUE(WaitForLevel());
  HomeUI* home = HomeUI::Instance();
  ASSERT_NE(home, nullptr);
  Transform* hint = home->transform()->Find("UpdateUI/Hint");
  GameObject* hand = home->shop.hand.get();
  ASSERT_TRUE(hint && hand);
  const Rect squad = SquadOnScreen(*Camera::main(), *Screen()->playerController);
  const Rect text = RectTransform::Ensure(hint->gameObject())->WorldBounds();
  const Rect finger = RectTransform::Ensure(hand)->WorldBounds();
  EXPECT_GT(text.y, squad.max().y) << "the hint's lower edge against the squad's top, in pixels";
  EXPECT_LT(text.max().y, static_cast<float>(c.height) * 0.75f) << "the hint is far above the squad";
  EXPECT_LT(finger.y, squad.max().y) << "the hand's lower edge against the squad's top";
  EXPECT_GT(finger.max().y, squad.y) << "the hand's upper edge against the squad's foot";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RunFramingTest,
                         ::testing::Values(FramingCase{"Level01", 540, 960}, FramingCase{"Level01", 540, 1170},
                                           FramingCase{"Level01", 720, 960}, FramingCase{"Level02", 540, 960},
                                           FramingCase{"Level02", 540, 1170}, FramingCase{"Level02", 720, 960}),
                         [](const ::testing::TestParamInfo<FramingCase>& param) {
                           return std::string(param.param.level) + "_" + std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace sr
