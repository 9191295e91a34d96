#include "platform/CanvasFit.h"

#include <algorithm>
#include <cmath>

namespace sr {

CanvasFit FitPortraitCanvas(double width, double height, double pixelRatio) {
  // A window being laid out can report nothing (or garbage) for a moment.
  auto sane = [](double v, double fallback) { return std::isfinite(v) && v > 0 ? v : fallback; };
  width = sane(width, 1);
  height = sane(height, 1);
  double ratio = std::clamp(sane(pixelRatio, 1), 1.0, kCanvasMaxPixelRatio);
  double cssWidth = std::min(width, height * kCanvasMaxAspect);
  CanvasFit fit;
  fit.cssWidth = std::max(1, static_cast<int>(std::floor(cssWidth)));
  fit.cssHeight = std::max(1, static_cast<int>(std::floor(height)));
  fit.pixelWidth = std::max(1, static_cast<int>(std::lround(fit.cssWidth * ratio)));
  fit.pixelHeight = std::max(1, static_cast<int>(std::lround(fit.cssHeight * ratio)));
  return fit;
}

}  // namespace sr
