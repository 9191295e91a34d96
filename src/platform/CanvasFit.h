// Where a portrait game's drawing surface sits in a browser window: the whole window on a phone,
// a portrait column (letterboxed) on a wide desktop window, drawn at the screen's pixel density up
// to a cap (density past 2 costs fill rate that the eye no longer sees on a phone).
#pragma once

namespace sr {

struct CanvasFit {
  int cssWidth = 1, cssHeight = 1;      // the surface's size on the page, in CSS pixels
  int pixelWidth = 1, pixelHeight = 1;  // its drawing buffer, in device pixels
};

inline constexpr double kCanvasMaxAspect = 9.0 / 16.0;  // width over height, the widest shown
inline constexpr double kCanvasMaxPixelRatio = 2.0;

// Fits the surface into a window of `width` × `height` CSS pixels with `pixelRatio` device pixels
// per CSS pixel. Windows narrower than the widest aspect are filled; wider ones get a column of
// that aspect at their full height. Never below one pixel.
CanvasFit FitPortraitCanvas(double width, double height, double pixelRatio);

}  // namespace sr
