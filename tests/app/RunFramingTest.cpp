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
#include "platform/Renderer.h"
#include "platform/World.h"
#include "platform/sdl/DesktopPlatform.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

  // How far the squad's drawn parts reach out of the picture, in pixels (0: all inside).
  static float Overhang(const Camera& camera, const PlayerController& runner) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float worst = 0;
    auto visit = [&](const GameObject* root) {
      if (!root) return;
      for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(false)) {
        const Mesh* mesh = r->drawnMesh();
        if (!mesh) continue;
        const Transform* t = r->transform();
        const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        for (int corner = 0; corner < 8; ++corner) {
          Vec3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
          Vec3 s = camera.WorldToScreenPoint(t->TransformPoint(local));
          if (s.z <= 0) return void(worst = std::max(worst, h));  // behind the camera
          worst = std::max({worst, -s.x, s.x - w, -s.y, s.y - h});
        }
      }
    };
    visit(runner.headRun.get());
    visit(runner.childController ? runner.childController->gameObject() : nullptr);
    return worst;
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
