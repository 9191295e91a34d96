// The frame clocks on real time: a host that was suspended (a browser tab in the background)
// leaves the gap out of the next frame and of the real-time clock.
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace sr {
namespace {

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

TEST(TimeStateTest, ASkippedGapReachesNeitherTheNextStepNorTheRealClock) {
  TimeState time(0);  // real clock
  time.BeginFrame();
  Wait(0.05);
  time.BeginFrame();
  EXPECT_GE(time.unscaledDeltaTime(), 0.05f) << "without a skip the wait is the frame's step";
  double before = time.realtimeSinceStartup();

  Wait(0.3);  // suspended
  time.SkipSuspendedTime();
  time.BeginFrame();
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), TimeState::kTypicalStep);
  EXPECT_NEAR(time.realtimeSinceStartup(), before + TimeState::kTypicalStep, 1e-3);

  Wait(0.05);
  time.BeginFrame();
  EXPECT_GE(time.unscaledDeltaTime(), 0.05f) << "the skip is for one frame only";
  EXPECT_LT(time.unscaledDeltaTime(), 0.3f);
  EXPECT_LT(time.realtimeSinceStartup(), before + 0.3) << "the gap stays out of the real clock";
}

}  // namespace
}  // namespace sr
