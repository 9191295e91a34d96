// The 2D drawing API of the interface: coloured and textured quads, triangle fans, fills and
// text in screen pixels (origin at the bottom-left corner, y up, like Input), alpha blended.
//
// Draw order is submission order. A clip rectangle (scissor) limits drawing; clips nest by
// intersection. An optional 2D transform (SetTransform) maps the positions given to every call,
// so a scaled or rotated widget draws its picture and text through it; clip rectangles are never
// transformed. Everything submitted in one overlay pass is uploaded and drawn once, batched by
// texture and clip. A UiBatch exists only inside RenderSystem's overlay passes (see
// RenderSystem::AddOverlayPass); the pointers given to it need to live until the pass returns.
#pragma once

#include "platform/Font.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace sr {

namespace gl {
class StateChangeWaits;
}

class Sprite;
class Texture;
class TextCache;

// An axis-aligned rectangle in screen pixels: x, y of the bottom-left corner, then the size.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  PixelRect Intersect(const PixelRect& o) const;
};

struct UiVertex {
  Vec2 position{0};  // pixels (before the current transform)
  Vec2 uv{0};        // 0..1, v up
  Color color = Color::White();
};

SR_ENUM(UiFillMethod, Horizontal, Vertical, Radial360)
SR_ENUM(VerticalAlignment, Top, Middle, Bottom)

// How a picture is painted: its texture (null: plain colour), its texture rectangle, tint and
// grey-scale look.
struct UiPaint {
  const Texture* texture = nullptr;
  Vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1
  Color color = Color::White();
  bool grey = false;
  static UiPaint Of(const Sprite& sprite, Color color = Color::White(), bool grey = false);
};

class UiBatch {
 public:
  // `waits`: where the frame counts its changes of draw state (none: never waits).
  explicit UiBatch(TextCache& text, gl::StateChangeWaits* waits = nullptr);
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  int width() const { return width_; }    // target pixels
  int height() const { return height_; }

  // ---- State ----
  void PushClip(const PixelRect& rect);  // intersects with the current clip
  void PopClip();
  PixelRect currentClip() const;
  // 2D affine transform of positions (a column-major 3×3 in a Mat4's upper-left xy/w part:
  // only the x, y rows and the translation column are used). Identity by default.
  void SetTransform(const Mat4& transform);
  void ResetTransform();

  // ---- Pictures ----
  void DrawRect(const PixelRect& rect, const Color& color);
  void DrawImage(const PixelRect& rect, const UiPaint& paint);
  // Nine-slice: corners keep their size (the sprite's border in pixels × borderScale).
  void DrawSliced(const PixelRect& rect, const Sprite& sprite, const Color& color, bool grey = false,
                  float borderScale = 1.0f);
  // Part of the picture by fill amount 0..1. Horizontal/Vertical: from the left/bottom edge
  // (origin 0) or the right/top edge (origin 1). Radial360: a sweep around the centre starting
  // at the bottom (origin 0), right (1), top (2) or left (3), clockwise or not.
  void DrawFilled(const PixelRect& rect, const UiPaint& paint, UiFillMethod method, float amount, int origin = 0,
                  bool clockwise = true);
  // Any quad: corners bottom-left, top-left, top-right, bottom-right.
  void DrawQuad(const Vec2 corners[4], const UiPaint& paint);
  // General path: triangles of `indices` into `vertices`.
  void DrawTriangles(std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
                     const Texture* texture = nullptr, bool grey = false);

  // ---- Text ----
  // Draws `text` inside `box` with the alignments (it may overflow the box; it is not wrapped).
  // pixelSize: the height of the font in pixels at transform scale 1; outline: width in pixels
  // of a dark rim around the glyphs (0 = none; see Font::Render).
  void DrawText(std::string_view text, const Font& font, int pixelSize, const Color& color, const PixelRect& box,
                TextAlignment horizontal = TextAlignment::Center, VerticalAlignment vertical = VerticalAlignment::Middle,
                int outline = 0);
  // Size in pixels of `text` at `pixelSize`.
  Vec2 MeasureText(std::string_view text, const Font& font, int pixelSize) const;

  // ---- Render system ----
  // Starts a pass over a target of the given size (clears the clip and transform).
  void Begin(int width, int height);
  // Uploads and draws everything submitted since Begin, then clears the lists.
  void Flush();
  size_t drawCalls() const { return drawCalls_; }

 private:
  struct Gpu;
  struct Command {
    const Texture* texture;
    PixelRect clip;
    uint32_t firstIndex, indexCount;
  };
  struct GpuVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    float grey;
  };
  void Append(std::span<const UiVertex> vertices, std::span<const uint32_t> indices, const Texture* texture, bool grey);
  void AppendQuad(const Vec2 corners[4], const Vec4& uv, const Color& color, const Texture* texture, bool grey);

  int width_ = 0, height_ = 0;
  TextCache& text_;
  std::vector<PixelRect> clips_;
  Mat4 transform_{1};
  bool hasTransform_ = false;
  std::vector<GpuVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  size_t drawCalls_ = 0;
  std::unique_ptr<Gpu> gpu_;
  gl::StateChangeWaits* waits_;
};

}  // namespace sr
