// How steering feels with the shipped tuning: crossing the road, from one steering bound to the
// other, takes a drag of about a third of the screen's width, whatever the screen's size and the
// frame rate.
#include "GameRun.h"

#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sr {
namespace {

class SteeringFeelTest : public test::GameRunTest {};

TEST_F(SteeringFeelTest, CrossingTheRoadTakesADragOfAThirdOfTheScreen) {
  struct FeelCase {
    int width, height;
    float frameDt;
  };
  const FeelCase cases[] = {
      {540, 960, 1.0f / 60}, {1080, 1920, 1.0f / 60}, {540, 960, 1.0f / 30}, {1080, 1920, 1.0f / 30}};
  const float bound = PlayerController::kSteerBound;
  for (const FeelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(std::lround(1 / c.frameDt)) + " frames a second");
    BootOnShippedLevel("Level01", c.width, c.height, c.frameDt);
    ASSERT_TRUE(WaitForLevel());
    const float width = static_cast<float>(c.width);
    Swipe(-0.45f * width);  // starts the run and goes to the left bound
    ASSERT_EQ(Screen()->state(), Gameplay::State::Play);
    ASSERT_NEAR(HeadX(), -bound, 1e-4f);
    Swipe(0.30f * width);  // a little less than a third: not quite across
    EXPECT_LT(HeadX(), bound - 0.5f);
    EXPECT_GT(HeadX(), bound - 2.5f);
    Swipe(-0.45f * width);
    Swipe(0.36f * width);  // a little more: all the way
    EXPECT_NEAR(HeadX(), bound, 1e-4f);
  }
}

}  // namespace
}  // namespace sr
