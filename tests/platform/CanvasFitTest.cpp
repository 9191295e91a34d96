// The browser page's drawing surface: filled on phones, letterboxed on wide windows, sharp at
// the screen's density up to the cap, and never empty.
#include "platform/CanvasFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sr {
namespace {

struct FitCase {
  const char* name;
  double width, height, ratio;
  CanvasFit expected;
};

TEST(CanvasFitTest, FitsThePortraitSurfaceIntoTheWindow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FitCase cases[] = {
      {"phone in portrait: the whole screen", 390, 844, 3, {390, 844, 780, 1688}},
      {"phone at the widest aspect shown", 540, 960, 1, {540, 960, 540, 960}},
      {"wide desktop window: a column", 1920, 1080, 1, {607, 1080, 607, 1080}},
      {"phone in landscape: a column", 844, 390, 2, {219, 390, 438, 780}},
      {"density of 1.5 is kept", 400, 800, 1.5, {400, 800, 600, 1200}},
      {"density below 1 counts as 1", 400, 800, 0.5, {400, 800, 400, 800}},
      {"a window being laid out", 0, 0, nan, {1, 1, 1, 1}},
      {"a negative or unknown size", -5, nan, 2, {1, 1, 2, 2}},
  };
  for (const FitCase& c : cases) {
    CanvasFit fit = FitPortraitCanvas(c.width, c.height, c.ratio);
    EXPECT_EQ(fit.cssWidth, c.expected.cssWidth) << c.name;
    EXPECT_EQ(fit.cssHeight, c.expected.cssHeight) << c.name;
    EXPECT_EQ(fit.pixelWidth, c.expected.pixelWidth) << c.name;
    EXPECT_EQ(fit.pixelHeight, c.expected.pixelHeight) << c.name;
  }
}

}  // namespace
}  // namespace sr
